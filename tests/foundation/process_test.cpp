#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "foundation/error.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "foundation/trace.h"
#include "foundation/value.h"

namespace vs {
namespace {

// A tool window as the registry sees it: refreshes and closes on request.
class ToolWindow : public QObject {
    Q_OBJECT
  public:
    int refreshed = 0;
    int closed = 0;
    int remoteClosed = 0;
    std::function<void()> onRefresh;
    std::function<void()> onRemoteClose;

    Q_INVOKABLE void refreshContents() {
        ++refreshed;
        if (onRefresh) onRefresh();
    }
  public slots:
    void close() { ++closed; }
    void remoteClose() {
        ++remoteClosed;
        if (onRemoteClose) onRemoteClose();
    }
};

// An object of the program's value world that is also reachable by method name.
class ObjectWindow : public QObject, public Object {
    Q_OBJECT
  public:
    int refreshed = 0;
    QString className() const override { return QStringLiteral("OBJECTWINDOW"); }
    Q_INVOKABLE void refreshContents() { ++refreshed; }
};

// A draw object: no methods, only a lifetime.
class DrawObject : public Object {
  public:
    explicit DrawObject(std::function<void()> onRelease = {}) : onRelease_(std::move(onRelease)) {}
    ~DrawObject() override {
        if (onRelease_) onRelease_();
    }
    QString className() const override { return QStringLiteral("DRAWOBJECT"); }

  private:
    std::function<void()> onRelease_;
};

class NamedGlobalsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        axitGlobal();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(NamedGlobalsTest, StoreReadAndReplace) {
    EXPECT_FALSE(isGlobal(QStringLiteral("ICONS")));
    EXPECT_FALSE(getGlobal(QStringLiteral("ICONS")).isValid());
    addGlobal(QStringLiteral("ICONS"), QVariantList{});
    EXPECT_TRUE(isGlobal(QStringLiteral("icons")));
    EXPECT_EQ(getGlobal(QStringLiteral("Icons")).metaType().id(), QMetaType::QVariantList);

    // Storing under a new name appends and answers the value stored.
    EXPECT_EQ(setGlobal(QStringLiteral("MISSING"), 1), QVariant(1));
    EXPECT_TRUE(isGlobal(QStringLiteral("MISSING")));

    auto draw = std::make_shared<DrawObject>();
    std::weak_ptr<DrawObject> watch = draw;
    const Object* raw = draw.get();
    addGlobal(QStringLiteral("PEN"), makeObject(std::move(draw)));
    // Replacing answers the previous value; once the caller lets it go, it is released.
    EXPECT_EQ(toObject(setGlobal(QStringLiteral("pen"), 5)).get(), raw);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(getGlobal(QStringLiteral("PEN")), QVariant(5));
    addGlobal(QStringLiteral("PEN"), 6);
    EXPECT_EQ(getGlobal(QStringLiteral("PEN")), QVariant(6));
}

TEST_F(NamedGlobalsTest, ADestroyedWindowAnswersNothing) {
    auto* window = new ToolWindow;
    addGlobal(QStringLiteral("PLACESDIALOG"), window);
    EXPECT_EQ(qvariant_cast<QObject*>(getGlobal(QStringLiteral("PLACESDIALOG"))), window);
    delete window;
    EXPECT_FALSE(getGlobal(QStringLiteral("PLACESDIALOG")).isValid());
    runGlobal(QStringLiteral("REFRESHCONTENTS"));  // skips it
}

TEST_F(NamedGlobalsTest, RunReachesEveryObjectWithTheMethod) {
    ToolWindow first;
    ToolWindow second;
    auto both = std::make_shared<ObjectWindow>();
    addGlobal(QStringLiteral("STATISTICS"), &first);
    addGlobal(QStringLiteral("TRACKS"), &second);
    addGlobal(QStringLiteral("BAROGRAM"), makeObject(both));
    addGlobal(QStringLiteral("PEN"), makeObject(std::make_shared<DrawObject>()));
    addGlobal(QStringLiteral("ICONS"), QVariantList{1, 2});
    addGlobal(QStringLiteral("GONE"), static_cast<QObject*>(nullptr));

    runGlobal(QStringLiteral("REFRESHCONTENTS"));
    EXPECT_EQ(first.refreshed, 1);
    EXPECT_EQ(second.refreshed, 1);
    EXPECT_EQ(both->refreshed, 1);

    runGlobal(QStringLiteral("NOSUCHMETHOD"));
    runGlobal(QStringLiteral("CLOSE"));
    EXPECT_EQ(first.closed, 1);
}

TEST_F(NamedGlobalsTest, RunSurvivesMethodsThatChangeTheRegistryOrFail) {
    ToolWindow first;
    auto second = std::make_shared<ObjectWindow>();
    std::weak_ptr<ObjectWindow> watch = second;
    addGlobal(QStringLiteral("FIRST"), &first);
    addGlobal(QStringLiteral("SECOND"), makeObject(std::move(second)));
    first.onRefresh = [] {
        killGlobal(QStringLiteral("SECOND"));
        addGlobal(QStringLiteral("THIRD"), 3);
    };
    runGlobal(QStringLiteral("REFRESHCONTENTS"));
    EXPECT_TRUE(watch.expired());  // removed before its turn: not called, no crash
    EXPECT_TRUE(isGlobal(QStringLiteral("THIRD")));

    // Errors of a called method are neither traced nor reported.
    QStringList traced;
    setTraceSwitch(true);
    setTraceSink([&traced](const QString& l) { traced << l; });
    first.onRefresh = [] { throw Error(QStringLiteral("refresh failed")); };
    runGlobal(QStringLiteral("REFRESHCONTENTS"));
    setTraceSink(nullptr);
    setTraceSwitch(false);
    EXPECT_EQ(first.refreshed, 2);
    EXPECT_TRUE(traced.isEmpty()) << traced.join('\n').toStdString();
    EXPECT_EQ(errorHandlerDepth(), 0);
}

TEST_F(NamedGlobalsTest, KillRemovesTheEntryButLeavesWindowsAlive) {
    auto* dialog = new ToolWindow;
    QPointer<ToolWindow> watchDialog = dialog;
    bool released = false;
    addGlobal(QStringLiteral("PLACES"), dialog);
    addGlobal(QStringLiteral("BRUSH"),
              makeObject(std::make_shared<DrawObject>([&released] { released = true; })));

    killGlobal(QStringLiteral("NOTREGISTERED"));
    killGlobal(QStringLiteral("brush"));
    EXPECT_TRUE(released);
    EXPECT_FALSE(isGlobal(QStringLiteral("BRUSH")));

    // A dialog that renames its entry keeps living.
    killGlobal(QStringLiteral("PLACES"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(isGlobal(QStringLiteral("PLACES")));
    ASSERT_FALSE(watchDialog.isNull());
    EXPECT_EQ(dialog->closed, 0);
    delete dialog;
}

TEST_F(NamedGlobalsTest, AxitClosesThenReleasesEverything) {
    auto* window = new ToolWindow;
    QPointer<ToolWindow> watchWindow = window;
    bool released = false;
    bool iconsThereWhileClosing = false;
    window->onRemoteClose = [&] { iconsThereWhileClosing = isGlobal(QStringLiteral("ICONS")); };
    addGlobal(QStringLiteral("ICONS"), QVariantList{});
    addGlobal(QStringLiteral("MAIN"), window);
    addGlobal(QStringLiteral("FONT"),
              makeObject(std::make_shared<DrawObject>([&released] { released = true; })));

    axitGlobal();
    EXPECT_EQ(window->remoteClosed, 1);
    EXPECT_EQ(window->closed, 0);  // destroyed, not closed
    EXPECT_TRUE(iconsThereWhileClosing);
    EXPECT_TRUE(released);
    EXPECT_FALSE(isGlobal(QStringLiteral("ICONS")));
    EXPECT_FALSE(isGlobal(QStringLiteral("MAIN")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchWindow.isNull());
}

TEST(CommandLineWordsTest, SplitAtBlanksOnly) {
    struct Case {
        const char* line;
        QStringList words;
    } cases[] = {
        {"/opt/lb/volatiscriptor  /V /ENG", {"/opt/lb/volatiscriptor", "/V", "/ENG"}},
        {"/opt/my programs/lb /PF", {"/opt/my", "programs/lb", "/PF"}},
        {"lb \"/V x\"", {"lb", "\"/V", "x\""}},  // quotes have no meaning
        {"lb", {"lb"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandLineWords(QString::fromLatin1(c.line)), c.words) << c.line;
    EXPECT_EQ(appParam().first(), QCoreApplication::arguments().first().section(' ', 0, 0));
}

TEST(ToDwordTest, NegativeIsZero) {
    EXPECT_EQ(toDword(-5), 0u);
    EXPECT_EQ(toDword(std::numeric_limits<qint32>::min()), 0u);
    EXPECT_EQ(toDword(0), 0u);
    EXPECT_EQ(toDword(5), 5u);
    EXPECT_EQ(toDword(std::numeric_limits<qint32>::max()), 2147483647u);
}

TEST(CtrlPressedTest, KeyOrToggleButton) {
    EXPECT_FALSE(ctrlPressed());  // no key query, no button
    bool held = false;
    setCtrlKeyQuery([&held] { return held; });
    EXPECT_FALSE(ctrlPressed());
    held = true;
    EXPECT_TRUE(ctrlPressed());
    held = false;
    setCtrlToggleChecked(true);
    EXPECT_TRUE(ctrlPressed());
    setCtrlToggleChecked(false);
    setCtrlKeyQuery(nullptr);
    EXPECT_FALSE(ctrlPressed());
}

// The process's resident share of the machine's memory: a share that a large logbook can
// push past any threshold, which the allocator's fill of its own heap never measured.
TEST(DynMemUsedPercentTest, ResidentShareOfThePhysicalMemory) {
    constexpr qint64 kGiB = 1024LL * 1024 * 1024;
    const struct {
        qint64 resident, physical;
        int percent;
    } cases[] = {{6 * kGiB, 10 * kGiB, 60}, {6 * kGiB + 1, 10 * kGiB, 60}, {7 * kGiB, 10 * kGiB, 70},
                 {0, 10 * kGiB, 0},         {kGiB, 0, 0},                  {12 * kGiB, 10 * kGiB, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(memUsedPercent(c.resident, c.physical), c.percent) << c.resident << "/" << c.physical;

    // The process's own figures, as the kernel reports them in kB.
    auto kb = [](const QString& file, const QString& key) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return qint64(0);
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key.toLatin1() + ':'))
                return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
        return qint64(0);
    };
    const qint64 physical = kb("/proc/meminfo", "MemTotal");
    if (physical <= 0) GTEST_SKIP() << "no /proc/meminfo";
    const int before = memUsedPercent(kb("/proc/self/status", "VmRSS"), physical);
    const int percent = dynMemUsedPercent();
    const int after = memUsedPercent(kb("/proc/self/status", "VmRSS"), physical);
    EXPECT_GE(percent, std::min(before, after) - 1);
    EXPECT_LE(percent, std::max(before, after) + 1);
}

class ZulQuitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setProcessEnd([this](int code) {
            events << QStringLiteral("end %1").arg(code);
            globalsLeftAtEnd =
                isGlobal(QStringLiteral("UPDATER")) || isGlobal(QStringLiteral("MAIN"));
        });
    }
    void TearDown() override {
        setProcessEnd(nullptr);
        setTraceSink(nullptr);
        setTraceSwitch(false);
        axitGlobal();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    QStringList events;
    bool globalsLeftAtEnd = true;
};

TEST_F(ZulQuitTest, ReleasesGlobalsThenStartsTheProgramThenEnds) {
    const QString marker = file("released");
    const QString out = file("out");
    auto* window = new ToolWindow;
    QPointer<ToolWindow> watchWindow = window;
    addGlobal(QStringLiteral("MAIN"), window);
    addGlobal(QStringLiteral("UPDATER"), makeObject(std::make_shared<DrawObject>([&] {
                  events << QStringLiteral("released");
                  QFile f(marker);
                  f.open(QIODevice::WriteOnly);
              })));

    // The child writes its file only when the globals were released before it started.
    zulQuit(0, QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("test -e \"$0\" && echo started > \"$1\""),
             marker, out});

    EXPECT_EQ(events, (QStringList{QStringLiteral("released"), QStringLiteral("end 0")}));
    EXPECT_FALSE(globalsLeftAtEnd);
    EXPECT_EQ(window->remoteClosed, 1);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchWindow.isNull());
}

TEST_F(ZulQuitTest, CommandTextIsSplitHonouringQuotes) {
    QStringList traced;
    setTraceSink([&traced](const QString& l) { traced << l; });
    const QString out = file("from text");
    const QString command = QStringLiteral("/bin/sh -c \"echo started > '%1'\"").arg(out);
    zulQuit(99, command);  // 99 switches the trace on first
    EXPECT_TRUE(traceSwitch());
    EXPECT_EQ(events, QStringList{QStringLiteral("end 0")});
    EXPECT_TRUE(traced.join('\n').contains(QStringLiteral("/bin/sh -c echo started")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
}

TEST_F(ZulQuitTest, EmptyCommandStartsNothingAndStillEnds) {
    addGlobal(QStringLiteral("UPDATER"), 1);
    zulQuit();
    EXPECT_EQ(events, QStringList{QStringLiteral("end 0")});
    EXPECT_FALSE(globalsLeftAtEnd);
}

}  // namespace
}  // namespace vs

#include "process_test.moc"
