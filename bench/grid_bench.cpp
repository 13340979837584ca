// The flight list over a large logbook: filters it by a text that one flight in ten holds,
// orders it by two columns with two caption clicks, and scrolls it from the first row to
// the last a page at a time; prints one line:
//
//   flights= setup_ms= filter_ms= sort_ms= scroll_ms= sort1_ms= sort2_ms= pages= filtered=
//
//   grid_bench [flights]     (default 10,000)
//
// Every time includes the grid's repaint of what it then shows (offscreen, 1200 x 800).
// Ordering and scrolling run over all flights; sort_ms is the slower of the two clicks.
// The filter is the filter box's search over area, take-off, pilot, glider, passenger,
// harness, kind letters and date; the orders are the area's and the duration's.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/config.h"
#include "app/language.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/flight.h"
#include "logbook/flight_columns.h"
#include "logbook/logbuch.h"
#include "ui/menus/pictures.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/flightlist/list_filters.h"

namespace {

const char* const kAreas[] = {"Wank", "Brauneck", "Tegelberg", "Kössen", "Emberger Alm",
                              "Greifenburg", "Bassano", "Lijak", "Sopot", "Monte Grappa"};
const char* const kPilots[] = {"Anna Berger", "Jonas Maier", "Lea Huber", "Paul Koch"};
const char* const kWings[] = {"Delta 4", "Mentor 7", "Rush 6", "Chili 5", "Alpina 4"};

vs::FlightPtr makeFlight(int i) {
    auto f = vs::Flight::create();
    const QDate date = QDate(2000, 1, 1).addDays(i % 9000);
    const int start = 9 * 60 + (i * 7) % 420;
    const int minutes = 10 + (i * 13) % 300;
    const auto hhmm = [](int m) {
        return QStringLiteral("%1:%2").arg(m / 60 % 24, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    };
    f->setFlightDate(date);
    f->setTimeStart(hhmm(start));
    f->setTimeLand(hhmm(start + minutes));
    // One flight in ten flies from the tenth area, the only text that holds "GRAPPA".
    f->setArea(QString::fromUtf8(kAreas[i % 10]));
    f->setPilot(QString::fromLatin1(kPilots[i % 4]));
    f->setWing(QString::fromLatin1(kWings[i % 5]));
    f->setTandem(i % 17 == 0);
    f->setId(date.toString(QStringLiteral("yyyyMMdd")) + QString::number(i) + QStringLiteral("-bench"));
    return f;
}

void paint(vs::FlightGridView* view) {
    view->viewport()->repaint();
    view->frozenView()->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10000;

    QTemporaryDir folder;
    vs::setProgramFolder(folder.path() + QStringLiteral("/"));
    QDir().mkpath(vs::dataDir());
    vs::setLanguageFileLookup([](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
    vs::setLanguage(QStringLiteral("ENGLISH"));
    vs::registerLogbookClasses();
    vs::setCurrentConfig(vs::Config::create());
    auto logbook = vs::Logbuch::create();
    vs::setMainLogbuch(logbook);
    logbook->setActualPath(vs::dataDir() + QStringLiteral("Flugbuch.XML"));
    for (int i = 0; i < count; ++i) logbook->addFlight(makeFlight(i), false, 0, true, false);
    vs::flightBrowserUpdateLayout({});
    vs::installMenuResources();

    vs::FlightListHost host;
    vs::FlightListWindow list(&host);
    list.resize(1200, 800);
    list.show();
    QApplication::processEvents();
    vs::FlightGridView* view = list.view();
    vs::FlightBrowser& browser = list.browser();

    QElapsedTimer timer;
    timer.start();
    list.setup();
    paint(view);
    const qint64 setupMs = timer.elapsed();

    timer.restart();
    const vs::BoxFilter filter = vs::boxFilter(QStringLiteral("GRAPPA"));
    browser.setFilter(filter.filter);
    browser.recalculate();
    browser.refreshBuffer();
    paint(view);
    const qint64 filterMs = timer.elapsed();
    const int shown = browser.visibleCount();

    int area = -1;
    int duration = -1;
    for (int c = 0; c < browser.columns().size(); ++c) {
        if (browser.columns()[c].field.symbol == QLatin1String("AREA")) area = c;
        if (browser.columns()[c].field.symbol == QLatin1String("DURATION")) duration = c;
    }
    // Ordering and scrolling go over every flight: the filter goes first (not timed).
    browser.clearFilter();
    browser.recalculate();
    browser.refreshBuffer();
    paint(view);
    timer.restart();
    list.captionClick(area);
    paint(view);
    const qint64 sortFirstMs = timer.elapsed();
    timer.restart();
    list.captionClick(duration);
    paint(view);
    const qint64 sortSecondMs = timer.elapsed();

    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    int pages = 0;
    timer.restart();
    while (true) {
        paint(view);
        ++pages;
        if (bar->value() >= bar->maximum()) break;
        bar->setValue(bar->value() + bar->pageStep());
    }
    const qint64 scrollMs = timer.elapsed();

    std::printf("flights=%d setup_ms=%lld filter_ms=%lld sort_ms=%lld scroll_ms=%lld sort1_ms=%lld sort2_ms=%lld "
                "pages=%d filtered=%d\n",
                count, static_cast<long long>(setupMs), static_cast<long long>(filterMs),
                static_cast<long long>(std::max(sortFirstMs, sortSecondMs)), static_cast<long long>(scrollMs),
                static_cast<long long>(sortFirstMs), static_cast<long long>(sortSecondMs), pages, shown);
    vs::setMainLogbuch(nullptr);
    vs::setCurrentConfig(nullptr);
    return 0;
}
