// The track map of the ticked flights: the options dialog (thermal limits, map content),
// then the one map window, to which later calls add flights or which they only bring to
// the front.

#include <QFileInfo>
#include <QRegularExpression>

#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/places/places_entry.h"
#include "dialogs/settings/thermal_limits_combi.h"
#include "foundation/core_settings.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "ui/dialog_window.h"
#include "ui/tool_window_place.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_places.h"
#include "logbook/flight_text.h"
#include "places/location.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"
#include "document/igc_flight.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "mainwindow/thermal_place_list.h"

namespace vs {

namespace {

constexpr int kFlightLimit = 12;

ThermalMatcher matcherOf(const std::shared_ptr<ThermalLimits>& limits) {
    if (!limits) return {};
    return [limits](const SerializableBusinessObject& t) {
        const auto* thermal = dynamic_cast<const Thermal*>(&t);
        return thermal && thermal->matchLimits(limits.get());
    };
}

// What draws the web map: OpenStreetMap for its tiles, else the tile server's name.
QString webMapName() {
    // The address holds place holders ("{s}.tile..."), so it is cut by hand, not parsed.
    QString host = coreSettings().mapTilesUrl.section(QStringLiteral("://"), 1).section(QLatin1Char('/'), 0, 0);
    host.remove(QRegularExpression(QStringLiteral("^\\{s\\}\\.")));
    if (host.isEmpty() || host.endsWith(QLatin1String("openstreetmap.org"), Qt::CaseInsensitive))
        return QStringLiteral("OpenStreetMap");
    return host;
}

}  // namespace

int mapTrackPoints(int modus, bool thermalsOnlyChosen, int flights) {
    if (thermalsOnlyChosen) return 10;
    if (modus == 5) return 0;
    if (flights > 9 || flights == 0) return 75;
    if (flights > 6) return 100;
    if (flights >= 2) return 200;
    return 500;
}

void SdiLogbuch::showMap(bool ask, bool focus) { showMap(ask, focus, false); }

void SdiLogbuch::reopenMap() {
    if (!DlgTracks::instance()) showMap(false, false, true);
}

void SdiLogbuch::showMap(bool ask, bool focus, bool reopening) {
    VS_SCOPE("SDILOGBUCH:_SHOWMAP");
    DlgTracks* open = DlgTracks::instance();
    QList<FlightPtr> flights;
    FlightPtr preview;
    const QList<FlightPtr> ticked = visibleAndCheckedFlights();
    for (qsizetype i = ticked.size() - 1; i >= 0; --i) {
        const FlightPtr& f = ticked[i];
        preview = f;
        if (f && !f->igc().isEmpty() && QFileInfo(igcFullPath(*f)).isFile()) flights.prepend(f);
    }
    if (ask && !flights.isEmpty() && (open || !zulJaNeinBox(pdbTxt(12221), pdbTxt(12180))))
        flights.clear();
    if (flights.size() >= kFlightLimit && !open && !reopening &&
        !zulWarningJaNeinBox(pdbTxt1(12179, QString::number(flights.size())), pdbTxt(12180)))
        return;
    const std::shared_ptr<Config> config = currentConfig();
    std::shared_ptr<ThermalLimits> limits;
    int modus = 1;
    bool thermalsOnly = false;
    bool allTasks = false;
    bool validation = false;
    if (!open) {
        auto shown = std::dynamic_pointer_cast<ThermalLimits>(config->thermalLimitsAnzeige);
        limits = shown ? shown->copy() : std::make_shared<ThermalLimits>();
        DlgThermalLimitsCombi dialog(this);
        dialog.setWindowTitle(pdbTxt1(flights.size() == 1 ? 98092 : 98093, QString::number(flights.size())) +
                              QStringLiteral(" (") + (config->ownMaps ? pdbTxt(12300) : webMapName()) +
                              QLatin1Char(')'));
        dialog.setThermalLimits(limits);
        if (preview) {
            updateBarogram(*preview, false);
            dialog.setBaro(flightBaro(*preview));
        }
        dialog.setFlightCount(static_cast<int>(flights.size()));
        dialog.setUntergrenzeMeter(config->untergrenzeMeter);
        dialog.setDoThermalLimits(config->thermalLimits);
        bool accepted = true;
        if (!config->autoThermik && !reopening)
            accepted = dialog.exec() == QDialog::Accepted && dialog.thermalLimits();
        if (!accepted) return;
        modus = dialog.modus();
        thermalsOnly = modus == 6;
        if (modus != 5) {
            if (dialog.thermalLimits()) limits = dialog.thermalLimits()->copy();
            config->thermalLimitsAnzeige = limits->copy();
            config->thermalLimits = dialog.doThermalLimits();
            config->untergrenzeMeter = dialog.untergrenzeMeter();
            config->writeToFile();
            if (!dialog.doThermalLimits()) limits->setSuppress(true);
        }
        allTasks = dialog.allTaskObjects();
        validation = dialog.forceValidation();
    } else {
        modus = open->modus();
    }
    const int points = mapTrackPoints(modus, thermalsOnly, static_cast<int>(flights.size()));
    const auto detection = std::dynamic_pointer_cast<ThermalLimits>(config->thermalLimitsErmittlung);
    // Suppressed limits let no thermal in: the map has none, and its caption says so.
    if ((detection && detection->suppress()) || (limits && limits->suppress()) || points == 0)
        limits = nullptr;

    QList<FlightPtr> kept;
    QList<std::shared_ptr<SerializableBusinessObject>> thermals;
    int dropped = 0;
    // Named to the pilot, so that no ticked flight goes missing without a word.
    QList<FlightPtr> farAway;
    QList<FlightPtr> overLimit;
    if (!flights.isEmpty()) {
        const FlightPtr reference = flights.first();
        const std::shared_ptr<Location> home = startLocation(*reference);
        const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
        for (qsizetype i = flights.size() - 1; i >= 0; --i) {
            const FlightPtr& f = flights[i];
            if (modus != 5) {
                const std::shared_ptr<Location> start = startLocation(*f);
                if (home && start && start->distanceFrom(*home) > 500) {
                    ++dropped;
                    farAway.prepend(f);
                    continue;
                }
                if (f != current && kept.size() >= 10 && modus != 6) {
                    ++dropped;
                    overLimit.prepend(f);
                    continue;
                }
                if (limits) {
                    // An imported flight keeps no barogram: without it read again, its
                    // thermals would be missing.
                    updateBarogram(*f, false);
                    thermals += getThermals(*f, matcherOf(limits));
                }
            }
            kept.prepend(f);
        }
    }
    const auto tellLeftOut = [&] {
        if (open || reopening || dropped == 0) return;
        // Built again in the pilot's language should he switch it while the notice is open.
        const auto texts = [dropped, first = flights.first(), farAway, overLimit] {
            QString text = dropped == 1 ? pdbTxt(97424) : pdbTxt1(98780, QString::number(dropped));
            const auto list = [&text](const QString& heading, const QList<FlightPtr>& left) {
                if (left.isEmpty()) return;
                text += QStringLiteral("\n\n") + heading;
                for (const FlightPtr& f : left) text += QStringLiteral("\n") + shortInfoText(*f);
            };
            list(pdbTxt1(98781, shortInfoText(*first)), farAway);
            list(pdbTxt(98782), overLimit);
            return std::pair(text, pdbTxt(12180));
        };
        ui().noticeFollowingLanguage(texts, {});
    };
    if (thermalsOnly) {
        tellLeftOut();
        // No map: the thermals go as places into a places dialog of their own.
        if (thermals.isEmpty()) {
            zulErrorBox(pdbTxt(12183), pdbTxt(12184));
            return;
        }
        // "Thermals of 1 flight", "Thermals of 3 flights"
        const QString caption = kept.size() == 1 ? pdbTxt(97423) : pdbTxt1(12182, QString::number(kept.size()));
        const QList<std::shared_ptr<Location>> places = thermalPlaces(thermals);
        if (thermalPlacesViewer_)
            thermalPlacesViewer_(caption, places);
        else
            showLocationsOf(this, nullptr, caption, places);
        return;
    }
    // What the map window asks of the main window: the online state for its downloads, the
    // import's IGC reader and the optimiser for reference flights, the list's current flight.
    DlgTracks::setOnlineState([this] { return online(); });
    DlgTracks::setClosingState([this] { return closing(); });
    DlgTracks::setReferenceIgcReader([](const QString& path) {
        QString report;
        return importFromIgc(path, nullptr, {}, report, nullptr, true);
    });
    DlgTracks::setReferenceOptimizer([](Flight& flight, const QString& source) {
        return optimize(flight, true, nullptr, 0, source) == 1;
    });
    DlgTracks::setCurrentFlightLookup(
        [this]() -> FlightPtr { return browser_ ? browser_->currentFlight() : nullptr; },
        [this] {
            if (browser_) browser_->refreshCurrent();
        });
    // The overlays the pilot enabled are read before the map shows; those that cannot be
    // read are dropped then.
    if (mapOverlayPreparation_) mapOverlayPreparation_();
    DlgTracks* window = open;
    if (!window) {
        const int mapWidth = (centre_ ? centre_->width() : QMainWindow::width()) / 2;
        window = DlgTracks::open(nullptr, mapWidth, height());
        window->setWindowTitle(pdbTxt1(12185, QString::number(kept.size()) + QStringLiteral(" (=") +
                                                  QString::number(flights.size()) + QLatin1Char('-') +
                                                  QString::number(dropped) + QLatin1Char(')')));
        // Beside this window, else below its menu and tool bars.
        placeToolWindow(window, this);
        window->map().ownMaps = config->ownMaps;
        window->map().thermalLimits = matcherOf(limits);
        window->map().allTaskObjects = allTasks;
        window->map().forceViolations = validation;
        window->setModus(modus);
    }
    window->addFlightSet(kept, true, points, open != nullptr, window->modus() == 5);
    window->show();
    tellLeftOut();
    // Following the list must leave the keyboard in the list.
    if ((!open && !reopening) || focus) bringToFront(window, true);
}

}  // namespace vs
