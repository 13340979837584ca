#include <gtest/gtest.h>

#include <QIconEngine>
#include <QPainter>

#include "foundation/formats.h"
#include "foundation/icons_choice.h"
#include "foundation/named_globals.h"
#include "foundation/value.h"
#include "test_support.h"

namespace vs {
namespace {

// An icon that draws nothing; enough to tell icons apart without a screen.
class BlankEngine : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QIconEngine* clone() const override { return new BlankEngine; }
};

class IconsCache : public ::testing::Test {
protected:
    void SetUp() override {
        addGlobal(QStringLiteral("ICONS"), QVariantList{});
        setIconLoader([this](const QString& name, const QSize& size) {
            loads << name + QLatin1Char('@') + QString::number(size.height());
            return name.startsWith(QLatin1String("ico"), Qt::CaseInsensitive)
                       ? QIcon(new BlankEngine)
                       : QIcon();
        });
    }
    void TearDown() override {
        setIconLoader({});
        funGlobal(GlobalAction::Kill, QStringLiteral("ICONS"));
    }
    QStringList loads;
};

TEST_F(IconsCache, SameIconForTheSameNameAndHeight) {
    const QIcon a = holeIcon(QStringLiteral("icoOnline"));
    EXPECT_FALSE(a.isNull());
    EXPECT_EQ(holeIcon(QStringLiteral("ICOONLINE")).cacheKey(), a.cacheKey());

    const QIcon sized = holeIcon(QStringLiteral("icoOnline"), QSize(16, 16));
    EXPECT_NE(sized.cacheKey(), a.cacheKey());
    EXPECT_EQ(holeIcon(QStringLiteral("icoOnline"), QSize(32, 16)).cacheKey(), sized.cacheKey());
    EXPECT_NE(holeIcon(QStringLiteral("icoOnline"), QSize(16, 24)).cacheKey(), sized.cacheKey());
    EXPECT_EQ(loads, (QStringList{"icoOnline@-1", "icoOnline@16", "icoOnline@24"}));

    const QVariantList cache = getGlobal(QStringLiteral("ICONS")).toList();
    ASSERT_EQ(cache.size(), 3);
    EXPECT_EQ(cache[1].toList()[0].value<Symbol>().name, QStringLiteral("ICOONLINE_16"));
}

TEST_F(IconsCache, UnknownNamesAreNotKept) {
    EXPECT_TRUE(holeIcon(QStringLiteral("noSuchIcon")).isNull());
    EXPECT_TRUE(holeIcon(QStringLiteral("noSuchIcon")).isNull());
    EXPECT_EQ(loads.size(), 2);
    EXPECT_TRUE(getGlobal(QStringLiteral("ICONS")).toList().isEmpty());
}

TEST(IconsDefault, NoResourcesNoIcon) {
    EXPECT_TRUE(holeIcon(QStringLiteral("icoNotThere")).isNull());
}

// Records the preselected entries of the choice dialog.
class PreselectionRecordingUi : public test::ScriptedUi {
public:
    QList<int> preselections;
    QStringList offered;
    int choose(const QString& p, const QStringList& entries, int pre) override {
        preselections << pre;
        offered = entries;
        return ScriptedUi::choose(p, entries, pre);
    }
};

TEST(ChoiceImageSize, RemembersTheLastChoiceButNotACancel) {
    PreselectionRecordingUi ui;
    ui.choices = {2, 0, 1, 3, 4, 0};
    EXPECT_EQ(getImageDimension(), QSize(800, 600));
    EXPECT_EQ(getImageDimension(), std::nullopt);  // cancelled
    EXPECT_EQ(getImageDimension(), QSize(640, 480));
    EXPECT_EQ(getImageDimension(), QSize(1024, 768));
    EXPECT_EQ(getImageDimension(), std::nullopt);  // the fourth entry: no reduction
    EXPECT_EQ(getImageDimension(), std::nullopt);
    EXPECT_EQ(ui.preselections, (QList<int>{4, 2, 2, 1, 3, 4}));
    EXPECT_EQ(ui.offered.size(), 4);
}

class ChoiceCountry : public ::testing::Test {
protected:
    void SetUp() override { saved = countryCodeTable(); }
    void TearDown() override {
        setCountryCodeTable(saved);
        setCountryCodePicker({});
    }
    QList<CountryCodeRow> saved;
};

TEST_F(ChoiceCountry, ChosenFromTheTable) {
    setCountryCodeTable({{QStringLiteral("DE"), QStringLiteral("D")},
                         {QStringLiteral("CH"), QStringLiteral("CH")},
                         {QStringLiteral("AT"), QStringLiteral("A")}});
    PreselectionRecordingUi ui;
    ui.choices = {3, 0};
    EXPECT_EQ(getCountryCode(QStringLiteral("CH"), QStringLiteral("Country")), QStringLiteral("A"));
    EXPECT_EQ(ui.preselections, QList<int>{2});
    EXPECT_EQ(ui.offered, (QStringList{"D (DE)", "CH (CH)", "A (AT)"}));
    EXPECT_EQ(getCountryCode(QStringLiteral("CH")), QString());  // cancelled
}

TEST_F(ChoiceCountry, TypedWhileThereIsNoTableAndTrimmed) {
    setCountryCodeTable({});
    test::ScriptedUi ui;
    ui.texts = {QStringLiteral("  F ")};
    EXPECT_EQ(getCountryCode(QStringLiteral("D")), QStringLiteral("F"));
    EXPECT_EQ(getCountryCode(QStringLiteral("D")), QString());  // cancelled

    setCountryCodePicker([](const QString& code, const QString&) -> std::optional<QString> {
        return QStringLiteral(" ") + code + QStringLiteral("  ");
    });
    EXPECT_EQ(getCountryCode(QStringLiteral("I")), QStringLiteral("I"));
}

}  // namespace
}  // namespace vs
