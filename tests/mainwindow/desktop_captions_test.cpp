// On a desktop with a real window manager (Xvfb with openbox), what a pilot reads in the windows
// beside the list while he works: the totals and statistics windows name the list's count and
// filter, a notice left open speaks the language he switched to, and the system report names
// the instrument read last in his language. With VS_SHOTS naming a folder, the screen is saved
// in each language.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

#include "dialogs/settings/statistics_window.h"
#include "foundation/texts.h"
#include "geo/tile_lists.h"
#include "ui/html_dialog.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/list_filters.h"
#include "desktop_fixture.h"
#include "real_desktop.h"

namespace vs {
namespace {

class DesktopCaptions : public test::DesktopFixture {};

TEST_F(DesktopCaptions, TitlesFollowTheListAndAnOpenNoticeTheLanguage) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    for (const QDate& d : {QDate(2019, 5, 1), QDate(2019, 5, 2), QDate(2019, 7, 5), QDate(2023, 6, 1), QDate(2023, 6, 2)})
        addFlight(d);
    window->refreshBrowser();
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    // The statistics of flights by the year.
    auto* periods = editorPane()->editor()->control<QComboBox>(QStringLiteral("CMBYEAR"));
    ASSERT_TRUE(periods);
    periods->setCurrentIndex(periods->findText(pdbTxt(10047)));
    ASSERT_TRUE(window->runCommand("SHOWDLGTOTALMODAL"));
    ASSERT_TRUE(window->runCommand("SHOWDLGSTATMODAL"));
    QPointer<QWidget> totals = group().getWindow(QStringLiteral("DLGTOTALMODAL"));
    QPointer<QWidget> statistics = group().getWindow(QStringLiteral("DLGSTATMODAL"));
    ASSERT_TRUE(totals && statistics);
    ASSERT_TRUE(test::framedByManager(totals) && test::framedByManager(statistics));
    // The terrain heights are missing: the notice comes and the pilot leaves it open.
    resetTileLists();
    noteMissingTerrainData();
    QPointer<QMessageBox> notice;
    ASSERT_TRUE(test::desktopWaitFor([&notice] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !box->isModal()) notice = box;
        return notice && test::framedByManager(notice);
    }));

    const struct {
        const char* language;
        const char* notice;
        const char* totals;
        const char* lastInstrument;
    } cases[] = {
        {"GERMAN", "Geländehöhen fehlen", "Summen von 3/5 Flügen; ", "Vario/GPS (zuletzt erfolgreich gelesen):"},
        {"ENGLISH", "Terrain heights missing", "Totals of 3/5 flights; ", "Vario/GPS (last successful read):"},
        {"FRENCH", "Altitudes du terrain manquantes", "Totaux sur 3/5 vols; ", "Vario/GPS (dernière lecture réussie) :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(window->runCommand(QStringLiteral("Switch2") + QLatin1String(c.language)));
        // The list made anew starts unfiltered; the pilot filters it again.
        ASSERT_NO_FATAL_FAILURE(filterList("2019"));
        const QString title = QString::fromUtf8(c.totals) + currentFilterCaption();
        EXPECT_TRUE(test::desktopWaitFor([&] { return totals && totals->windowTitle() == title; }))
            << (totals ? totals->windowTitle().toStdString() : "closed") << " | " << title.toStdString();
        const QString ofFlights = "; " + pdbTxt(10060) + " 3/5 " + pdbTxt(18480) + "; " + currentFilterCaption();
        EXPECT_TRUE(test::desktopWaitFor([&] { return statistics && statistics->windowTitle().endsWith(ofFlights); }))
            << (statistics ? statistics->windowTitle().toStdString() : "closed");
        EXPECT_TRUE(test::desktopWaitFor([&] { return notice && notice->windowTitle() == QString::fromUtf8(c.notice); }))
            << (notice ? notice->windowTitle().toStdString() : "closed");
        ASSERT_TRUE(notice && notice->isVisible()) << "the notice stays open";
        EXPECT_EQ(notice->text(), pdbTxt(94961));
        EXPECT_EQ(notice->checkBox() ? notice->checkBox()->text() : QString(), pdbTxt(99180));
        test::grabScreen(QStringLiteral("captions_") + currentLanguage().toLower());

        // ? › System information over them.
        currentConfig()->deviceInfoString = QStringLiteral("Flytec 6030 / 4711");
        ASSERT_TRUE(window->runCommand("ShowSysInfo"));
        DlgHtml* report = nullptr;
        for (DlgHtml* d : window->findChildren<DlgHtml*>())
            if (d->isVisible()) report = d;
        ASSERT_TRUE(report);
        ASSERT_TRUE(test::framedByManager(report));
        QFile page(report->shownPath());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(page.readAll())
                        .contains(QString::fromUtf8(c.lastInstrument).toHtmlEscaped().replace(' ', "&nbsp;")));
        test::grabScreen(QStringLiteral("system_info_") + currentLanguage().toLower());
        delete report;
    }
    delete notice.data();
    window->runCommand("Switch2ENGLISH");
}

}  // namespace
}  // namespace vs
