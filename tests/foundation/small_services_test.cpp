#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>
#include <vector>

#include "foundation/error.h"
#include "foundation/shell.h"
#include "foundation/small_services.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace vs {
namespace {

struct Pt {
    double breite;
    double laenge;
};

TEST(SmallServicesSegment, PointOnSegment) {
    struct Case {
        Pt p, a, b;
        bool on;
    };
    const Case cases[] = {
        {{0, 5}, {0, 0}, {0, 10}, true},    {{0, 11}, {0, 0}, {0, 10}, false},
        {{0.2, 5}, {0, 0}, {0, 10}, false}, {{5, 5.04}, {0, 0}, {10, 10}, true},
        {{5, 6}, {0, 0}, {10, 10}, false},  {{5, 0}, {0, 0}, {10, 0}, true},
        {{5, 5}, {10, 10}, {0, 0}, true},  // either order
    };
    for (const Case& c : cases)
        EXPECT_EQ(onlineBtwn(c.p, c.a, c.b), c.on) << c.p.breite << "," << c.p.laenge;

    const std::vector<Pt> polygon{{0, 0}, {0, 10}, {10, 10}};
    EXPECT_EQ(getSection(Pt{5, 10}, polygon), 2);
    EXPECT_EQ(getSection(Pt{0, 3}, polygon), 1);
    EXPECT_EQ(getSection(Pt{50, 50}, polygon), 0);
    EXPECT_EQ(getSection(Pt{0, 3}, std::vector<Pt>{{0, 0}}), 0);
}

// Records what the choice dialog offered.
class RecordingUi : public test::ScriptedUi {
public:
    QList<int> preselections;
    QString prompt;
    int choose(const QString& p, const QStringList& entries, int pre) override {
        prompt = p;
        preselections << pre;
        EXPECT_EQ(entries.size(), 5);
        return ScriptedUi::choose(p, entries, pre);
    }
};

class SmallServicesMail : public ::testing::Test {
protected:
    void SetUp() override {
        setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        setClipboardWriter([this](const QString& text) { clipboard << text; });
    }
    void TearDown() override {
        setUrlOpener({});
        setClipboardWriter({});
    }
    QList<QUrl> opened;
    QStringList clipboard;
};

TEST_F(SmallServicesMail, CopiesThenOpensAnEncodedAddress) {
    RecordingUi ui;
    ui.choices = {3, 2, 4, 1};
    const QString body = QStringLiteral("a & b\r\nd");
    const QString subject = QStringLiteral(" Flight #3: 50% done? yes&no ");
    sendMail(QStringLiteral("Send"), QStringLiteral(" pilot@example.org "), subject, body);

    EXPECT_EQ(ui.prompt, QStringLiteral("Send"));
    EXPECT_EQ(ui.preselections, (QList<int>{1, 3, 2, 4}));
    EXPECT_EQ(clipboard, (QStringList{subject, QStringLiteral(" pilot@example.org "), body}));
    ASSERT_EQ(opened.size(), 1);
    const QUrl url = opened.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QString text = QString::fromLatin1(url.toEncoded());
    EXPECT_TRUE(text.startsWith(QStringLiteral("mailto:pilot@example.org?subject=")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("&body=a%20%26%20b%0D%0Ad"), Qt::CaseInsensitive))
        << text.toStdString();
    // Every value survives the trip: "#", "%", "?" and "&" included.
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              subject.trimmed());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    EXPECT_EQ(url.fragment(), QString());
}

TEST_F(SmallServicesMail, CancelOrCloseDoesNothing) {
    RecordingUi ui;
    ui.choices = {0};
    sendMail(QString(), QStringLiteral("a@b.c"), QString(), QString());
    ui.choices = {5};
    sendMail(QString(), QStringLiteral("a@b.c"), QString(), QString());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(clipboard.isEmpty());
}

class OptimizedIgc : public Object {
public:
    explicit OptimizedIgc(QString name) : name_(std::move(name)) {}
    QString className() const override { return name_; }

private:
    QString name_;
};

class SmallServicesOptimizer : public ::testing::Test {
protected:
    void SetUp() override {
        setTraceSwitch(true);
        setTraceSink([this](const QString& line) { trace += line + QLatin1Char('\n'); });
    }
    void TearDown() override {
        setTraceSink({});
        setTraceSwitch(false);
        setOptimizerLibrary({});
        setOptimizedIgcReader({});
    }
    QString trace;
};

TEST_F(SmallServicesOptimizer, NoLibraryNoResult) {
    EXPECT_EQ(optimizeBuffer(QStringLiteral("B...")), nullptr);
    EXPECT_TRUE(trace.contains(QStringLiteral(" ...OPTIMIZATION ERROR!")));
}

TEST_F(SmallServicesOptimizer, ResultsAndFailures) {
    int mode = 0;
    QString answer;
    setOptimizerLibrary([&](const QString& input, int m) {
        mode = m;
        if (input == QLatin1String("boom")) throw Error(QStringLiteral("optimiser failed"));
        return answer;
    });
    setOptimizedIgcReader([](const QString& text) -> ObjectPtr {
        if (text == QLatin1String("bad")) throw Error(QStringLiteral("cannot read"));
        return std::make_shared<OptimizedIgc>(text);
    });

    EXPECT_EQ(optimizeBuffer(QStringLiteral("B...")), nullptr);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(trace.contains(QStringLiteral(" ...NO RESULT!")));

    answer = QStringLiteral("OPTIMIZEDIGC");
    const ObjectPtr result = optimizeBuffer(QStringLiteral("B..."));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->className(), QStringLiteral("OPTIMIZEDIGC"));

    trace.clear();
    answer = QStringLiteral("SOMETHINGELSE");
    EXPECT_EQ(optimizeBuffer(QStringLiteral("B...")), nullptr);
    EXPECT_TRUE(trace.contains(QStringLiteral(" ...deserialize error")));

    trace.clear();
    answer = QStringLiteral("bad");
    EXPECT_EQ(optimizeBuffer(QStringLiteral("B...")), nullptr);
    EXPECT_TRUE(trace.contains(QStringLiteral(" ...deserialize error")));

    trace.clear();
    EXPECT_EQ(optimizeBuffer(QStringLiteral("boom")), nullptr);
    EXPECT_TRUE(trace.contains(QStringLiteral(" ...OPTIMIZATION ERROR!")));
}

}  // namespace
}  // namespace vs
