// The track-point editor: line texts, the unsafe marks at their limits, switching points on
// and off (saved only on OK), the split's limits and parts, and the keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "app/language.h"
#include "dialogs/instrument/track_point_editor.h"
#include "foundation/texts.h"
#include "ui/menus/menu_object.h"
#include "tracks/tracks_classes.h"
#include "grab.h"

namespace vs {
namespace {

// Points one degree of latitude = 111 km apart in the flat distance; small steps here.
RawFlightPtr flightWith(const QList<std::tuple<QString, double, double, int>>& points) {
    auto f = RawFlight::create();
    f->setFlightDate(QDate(2024, 6, 15));
    f->setTimeStart(QStringLiteral("10:00"));
    f->setTimeLand(QStringLiteral("11:00"));
    for (const auto& [time, lat, lon, alt] : points) {
        auto p = std::make_shared<GarminTrackPoint>();
        p->trackTime = time;
        p->breite = lat;
        p->laenge = lon;
        p->hoehe = alt;
        p->valid = true;
        f->addGarminTrackPoint(p);
    }
    return f;
}

constexpr double kKm = 1.0 / 111.0;  // one km of latitude in the flat distance

TEST(TrackPointEditor, LinesAndUnsafeMarksAtTheirLimits) {
    auto f = flightWith({{"08:00:00", -47.0, -11.0, 1000},
                         {"08:00:10", -47.0 - 0.999 * kKm, -11.0, 1099},       // 0.999 km, 99 m, but 360 km/h
                         {"08:00:10", -47.0 - 0.999 * kKm, -11.0, 1099},       // same time: blanks, speed 0
                         {"08:01:10", -47.0 - 1.998 * kKm, -11.0, 1099},       // just under 1 km in 60 s
                         {"08:01:20", -47.0 - 1.998 * kKm, -11.0, 1199},       // 100 m
                         {"08:02:20", -47.0 - 4.6 * kKm, -11.0, 1199}});       // 2.6 km
    TrackPointList list;
    list.fill(f);
    ASSERT_EQ(list.items().size(), 6);
    const QString first = list.items()[0].line;
    EXPECT_TRUE(first.startsWith("    1. 10:00:00  (00:00:00) 47.00000")) << first.toStdString();
    EXPECT_TRUE(first.contains(QString::fromUtf8("°S")));
    EXPECT_TRUE(first.contains(QString::fromUtf8(" 11.00000°W 1000m |") + pdbTxt(98162))) << first.toStdString();
    EXPECT_FALSE(list.items()[0].point.displayRed());
    // 0.999 km in 10 s is 360 km/h: marked for its speed.
    EXPECT_TRUE(list.items()[1].point.displayRed());
    EXPECT_TRUE(list.items()[1].line.endsWith("  999m   99m   9.9 m/s 360 km/h")) << list.items()[1].line.toStdString();
    EXPECT_TRUE(list.items()[2].line.endsWith(QString(15, ' ')));
    EXPECT_FALSE(list.items()[2].point.displayRed());
    EXPECT_FALSE(list.items()[3].point.displayRed());  // under 1 km, 60 km/h
    EXPECT_TRUE(list.items()[4].point.displayRed());   // 100 m
    EXPECT_TRUE(list.items()[5].point.displayRed());   // 2.6 km
}

TEST(TrackPointEditor, SwitchesAreSavedOnlyOnOk) {
    QList<std::tuple<QString, double, double, int>> pts;
    for (int i = 0; i < 5; ++i) pts.append({QStringLiteral("08:00:%1").arg(i * 10, 2, 10, QChar('0')), 47.0 + i * 0.0001, 11.0, 1000});
    auto f = flightWith(pts);
    {
        DlgTrackPoints dialog;
        dialog.fill(f);
        dialog.listWidget()->item(1)->setSelected(true);
        dialog.listWidget()->item(2)->setSelected(true);
        dialog.pshDisablePoints();
        dialog.show();
        test::grabIfAsked(dialog, QStringLiteral("track_points"));
        EXPECT_EQ(dialog.listWidget()->currentRow(), 3);  // after the last switched one
        EXPECT_FALSE(dialog.list().items()[1].point.valid);
        dialog.pshCancel();
    }
    for (const auto& p : f->trackPoints()) EXPECT_TRUE(p->valid);
    {
        DlgTrackPoints dialog;
        dialog.fill(f);
        dialog.listWidget()->setCurrentRow(4, QItemSelectionModel::NoUpdate);
        dialog.listWidget()->clearSelection();
        // Delete on the last item: it stays current; then the key walks nothing further.
        QTest::keyRelease(dialog.listWidget(), Qt::Key_Delete);
        EXPECT_EQ(dialog.listWidget()->currentRow(), 4);
        dialog.listWidget()->item(0)->setSelected(true);
        QTest::keyRelease(dialog.listWidget(), Qt::Key_Minus);
        dialog.pshOk();
    }
    EXPECT_FALSE(f->trackPoints()[0]->valid);
    EXPECT_TRUE(f->trackPoints()[4]->valid);  // no selection: the current point is not switched
}

TEST(TrackPointEditor, TheListsMenuIsTheLanguagesTrackPointMenu) {
    const TextTable saved = currentTexts();
    resetLanguages();
    setLanguageFileLookup([](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
    ASSERT_TRUE(setLanguage(QStringLiteral("ENGLISH")));
    QList<std::tuple<QString, double, double, int>> pts;
    for (int i = 0; i < 4; ++i) pts.append({QStringLiteral("08:00:%1").arg(i * 10, 2, 10, QChar('0')), 47.0 + i * 0.0001, 11.0, 1000});
    auto f = flightWith(pts);
    {
        DlgTrackPoints dialog;
        dialog.fill(f);
        ASSERT_TRUE(dialog.menu());
        EXPECT_EQ(dialog.listWidget()->contextMenuPolicy(), Qt::CustomContextMenu);
        QStringList captions;
        QAction* disable = nullptr;
        for (QAction* a : dialog.menu()->popupMenu()->actions()) {
            if (a->isSeparator()) continue;
            captions << a->text().section(QLatin1Char('\t'), 0, 0);
            if (a->objectName().compare(QLatin1String("pshDisablePoints"), Qt::CaseInsensitive) == 0) disable = a;
        }
        EXPECT_EQ(captions, (QStringList{pdbTxt(40201), pdbTxt(40202), pdbTxt(40203)}));
        ASSERT_TRUE(disable);
        dialog.listWidget()->item(1)->setSelected(true);
        disable->trigger();
        EXPECT_FALSE(dialog.list().items()[1].point.valid);
        EXPECT_TRUE(dialog.list().items()[2].point.valid);
        dialog.pshCancel();
    }
    resetLanguages();
    setCurrentTexts(saved);
}

TEST(TrackPointEditor, SplitKeepsTwoPointsAndGivesTheRestAtLeastThree) {
    registerTracksClasses();  // the split copies the flight through the class registry
    QList<std::tuple<QString, double, double, int>> pts;
    for (int i = 0; i < 10; ++i) pts.append({QStringLiteral("08:0%1:00").arg(i), 47.0 + i * 0.0001, 11.0, 1000});
    auto f = flightWith(pts);
    TrackPointList list;
    list.fill(f);
    for (int n : {0, 1, 2, 9, 10}) EXPECT_FALSE(list.split(n)) << n;
    list.enablePoints({5}, false, 1);
    const RawFlightPtr part = list.split(3);
    ASSERT_TRUE(part);
    EXPECT_EQ(f->trackPoints().size(), 2);
    ASSERT_EQ(part->trackPoints().size(), 8);
    EXPECT_FALSE(part->trackPoints()[2]->valid);  // the switch was saved by the split
    EXPECT_EQ(f->timeLand(), "10:01");
    EXPECT_EQ(part->timeStart(), "10:02");
    EXPECT_EQ(part->flightDate(), f->flightDate());
}

}  // namespace
}  // namespace vs
