#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <optional>

#include "foundation/texts.h"
#include "ui/named_colours.h"
#include "ui/small_controls.h"
#include "ui/time_edit.h"
#include "ui/ui_settings.h"

namespace vs {
namespace {

class Editor : public QWidget, public AutoUpdateOwner {
    Q_OBJECT
public:
    Q_INVOKABLE void fieldPut(const QString& field, int value) { reports.append({field, value}); }
    std::optional<QVariant> recordedValue(const QString& field) const override {
        if (field != QLatin1String("TimeStart")) return std::nullopt;
        return QVariant(QStringLiteral("12:05"));
    }
    std::optional<QVariant> fieldValue(const QString& field) const override {
        if (field != QLatin1String("TimeStart") && field != QLatin1String("TimeLand"))
            return std::nullopt;
        return current;
    }
    void restoreField(const QString& field, const QVariant& value, QWidget*) override {
        restored.append({field, value.toString()});
        current = value;
    }
    QList<QPair<QString, int>> reports;
    QList<QPair<QString, QString>> restored;
    QVariant current = QStringLiteral("12:00");
};

class TimeEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage(QStringLiteral("GER"));
        SleTime::setTimeZoneList({{QStringLiteral("Mitteleuropa"), 1},
                                  {QStringLiteral("Westeuropa"), 0},
                                  {QStringLiteral("Kabul"), 4.5},
                                  {QStringLiteral("Neufundland"), -3.5}});
        time = new SleTime(&editor);
        editor.show();
    }
    void TearDown() override { SleTime::setTimeZoneList({}); }
    Editor editor;
    SleTime* time = nullptr;
};

TEST_F(TimeEditTest, TextIsBroughtIntoRange) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"25:00", "23:00"}, Case{"23:70", "23:59"}, Case{" 7:00", "23:00"},
                          Case{"07:5 ", "07:50"}, Case{"  :  ", "00:00"}}) {
        EXPECT_EQ(SleTime::normalised(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
    time->setSelectedTime(QString());
    EXPECT_EQ(time->text(), QStringLiteral("00:00"));
    time->setSelectedTime(QStringLiteral("12:345"));
    EXPECT_EQ(time->text(), QStringLiteral("12:34"));
    EXPECT_EQ(time->selectedTime(), QStringLiteral("12:34:00"));
}

TEST_F(TimeEditTest, TypingNormalisesAndTheCaretStepsOverTheColon) {
    time->setFocus();
    time->setCursorPosition(0);
    QTest::keyClick(time, Qt::Key_2);
    EXPECT_EQ(time->text(), QStringLiteral("20:00"));
    EXPECT_EQ(time->cursorPosition(), 1);
    QTest::keyClick(time, Qt::Key_5);
    EXPECT_EQ(time->text(), QStringLiteral("23:00"));
    EXPECT_EQ(time->cursorPosition(), 3);
    QTest::keyClick(time, Qt::Key_7);
    EXPECT_EQ(time->text(), QStringLiteral("23:59"));
    EXPECT_EQ(time->cursorPosition(), 4);
}

TEST_F(TimeEditTest, OffsetsFromTimeZones) {
    time->setNegativErlaubt(true);
    time->setTimeZone(-3.5, false);
    EXPECT_EQ(time->text(), QStringLiteral("03:30"));
    EXPECT_TRUE(time->negativ());
    EXPECT_TRUE(time->active());
    EXPECT_EQ(time->textColour(), QColor(Qt::red));
    EXPECT_TRUE(time->toolTip().contains(QStringLiteral("- Neufundland")));

    time->setTimeZone(-3.5, true);
    EXPECT_EQ(time->text(), QStringLiteral("02:30"));
    EXPECT_TRUE(time->negativ());
    time->setTimeZone(5.75, true);
    EXPECT_EQ(time->text(), QStringLiteral("06:45"));
    EXPECT_FALSE(time->negativ());
    EXPECT_EQ(time->textColour(), colorDarkGreenText());

    time->setTimeZone(99, false);
    EXPECT_FALSE(time->active());
    EXPECT_EQ(time->text(), QStringLiteral("00:00"));
    EXPECT_EQ(time->textColour(), time->palette().color(QPalette::Base));
    EXPECT_EQ(time->toolTip(), pdbTxt(14002));
    EXPECT_EQ(editor.reports.last(), (QPair<QString, int>{QStringLiteral("UTCOFFSETMODE"), 0}));
    time->setTimeZone(-99, false);
    EXPECT_TRUE(time->active());
    EXPECT_FALSE(time->negativ());
    EXPECT_EQ(editor.reports.last().second, 1);
}

TEST_F(TimeEditTest, ToolTipListsTheZonesOfTheOffsetAndOfItsSummerTime) {
    time->setNegativErlaubt(true);
    time->setTimeZone(1, false);
    EXPECT_EQ(time->toolTip(), pdbTxt(14000) + QStringLiteral("\n- Mitteleuropa\n\n") +
                                   pdbTxt(14001) + QStringLiteral("\n- Westeuropa"));
}

TEST_F(TimeEditTest, OnlyMinusAndSpaceChangeTheOffsetState) {
    time->setNegativErlaubt(true);
    time->setTimeZone(2, false);
    time->setFocus();
    QTest::keyClick(time, Qt::Key_Minus);
    EXPECT_TRUE(time->negativ());
    QTest::keyClick(time, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(time->negativ());
    QTest::keyClick(time, Qt::Key_Insert);
    EXPECT_FALSE(time->negativ());
    QTest::keyClick(time, Qt::Key_M);
    EXPECT_FALSE(time->negativ());
    EXPECT_EQ(time->text(), QStringLiteral("02:00"));
    QTest::keyClick(time, Qt::Key_Space);
    EXPECT_FALSE(time->active());
    QTest::keyClick(time, Qt::Key_Space);
    EXPECT_TRUE(time->active());

    // Without offset mode minus and space are swallowed and change nothing.
    SleTime plain(&editor);
    plain.setFocus();
    plain.setCursorPosition(0);
    QTest::keyClick(&plain, Qt::Key_Minus);
    QTest::keyClick(&plain, Qt::Key_Space);
    EXPECT_EQ(plain.text(), QStringLiteral("00:00"));
    EXPECT_FALSE(plain.negativ());
    EXPECT_FALSE(plain.active());
}

TEST_F(TimeEditTest, RightClickOpensTheTimeZoneList) {
    MemoryUiSettings settings;
    setUiSettings(&settings);
    time->setNegativErlaubt(true);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<DlgTimeZone*>(w);
            if (!d || !d->isVisible()) continue;
            d->list()->setCurrentItem(
                d->list()->findItems(QStringLiteral("Kabul"), Qt::MatchExactly).first());
            d->summerBox()->setChecked(true);
            QTest::keyClick(d->list(), Qt::Key_Return);
        }
    });
    QTest::mouseClick(time, Qt::RightButton);
    EXPECT_EQ(time->text(), QStringLiteral("05:30"));
    EXPECT_GT(settings.zoneEntry, 0);
    EXPECT_TRUE(settings.zoneSummer);

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DlgTimeZone*>(w); d && d->isVisible())
                QTest::keyClick(d->list(), Qt::Key_Escape);
    });
    QTest::mouseClick(time, Qt::RightButton);
    EXPECT_EQ(time->text(), QStringLiteral("05:30"));
    setUiSettings(nullptr);
}

TEST_F(TimeEditTest, DoubleClickRestoresTheRecordedValue) {
    auto* start = new SleAutoUpdate(&editor);
    start->setObjectName(QStringLiteral("odcTimeStart"));
    auto* land = new SleAutoUpdate(&editor);
    land->setObjectName(QStringLiteral("odcTimeLand"));
    QTest::mouseDClick(land, Qt::LeftButton);
    EXPECT_TRUE(editor.restored.isEmpty());
    QTest::mouseDClick(start, Qt::LeftButton);
    ASSERT_EQ(editor.restored.size(), 1);
    EXPECT_EQ(editor.restored[0], (QPair<QString, QString>{QStringLiteral("TimeStart"), QStringLiteral("12:05")}));
    QTest::mouseDClick(start, Qt::LeftButton);
    EXPECT_EQ(editor.restored.size(), 1);
    EXPECT_TRUE(start->autoUpdate());
}

}  // namespace
}  // namespace vs

#include "time_edit_test.moc"
