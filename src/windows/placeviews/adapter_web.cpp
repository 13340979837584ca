// Place data from outside sources: altitudes and country codes of the bound list's places,
// and the towns of the visible map area from the world-cities file.

#include <QFile>
#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/zip_archive.h"
#include "online/http.h"
#include "ui/persistent_box.h"
#include "windows/placeviews/cities_file.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_downloads.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {

constexpr int kTextAltitudeQuestion = 14128;
constexpr int kTextOnlyMissing = 14129;
constexpr int kTextAll = 14130;
constexpr int kTextAltitudesDone = 14131;
constexpr int kTextAltitudesCaption = 14132;
constexpr int kTextNoAltitudeMissing = 97211;
constexpr int kTextNoPlaceTakesAltitude = 97212;
constexpr int kTextAltitudesRefused = 97213;
constexpr int kTextNoAltitudeFound = 97214;
constexpr int kTextAltitudesUnchanged = 97215;
constexpr int kTextNoVisibleArea = 97218;
constexpr int kTextCitiesUnreadable = 97219;
constexpr int kTextNoCities = 97220;
constexpr int kTextCitiesCaption = 98085;
constexpr int kTextCountryQuestion = 14139;
constexpr int kTextCountryProgressMissing = 14140;
constexpr int kTextCountryProgressAll = 14141;
constexpr int kTextCountriesDone = 14142;
constexpr int kTextCountriesCaption = 14143;
// The choice of the country codes: the altitudes' "only where missing" in words that fit codes.
constexpr int kTextCodesOnlyMissing = 97711;
constexpr int kTextNoCodeMissing = 97707;
constexpr int kTextNoPlaceTakesCode = 97708;
constexpr int kTextCodesNoAnswer = 97709;
constexpr int kTextCodesRefused = 97710;
constexpr int kTextCodesUnchanged = 97712;

// A place whose data the web services may fill in.
bool queried(const LocationPtr& p) {
    return p && !p->invalid && !p->isAirspace();
}

}  // namespace

void LocationListAdapter::refreshAltitudes() {
    VS_SCOPE("LOCATIONLISTADAPTER:REFRESHALTITUDES");
    if (!list_) return;
    const int choice = ui().choose(pdbTxt(kTextAltitudeQuestion), {pdbTxt(kTextOnlyMissing), pdbTxt(kTextAll)}, 1);
    if (choice != 1 && choice != 2) return;
    int asked = 0;
    int found = 0;
    int count = 0;
    bool refused = false;
    for (const LocationPtr& p : list_->locations) {
        if (!queried(p) || (choice == 1 && p->hoehe != 0)) continue;
        ++asked;
        const qint32 altitude = p->retrieveAltitude(true, refused);
        if (altitude == 0) continue;
        ++found;
        if (altitude == p->hoehe) continue;
        VS_TRACE(QString::number(p->hoehe) + QStringLiteral(" := ") + QString::number(altitude));
        p->hoehe = altitude;
        ++count;
    }
    loadAll();
    if (count == 0) {
        // Nothing changed: the pilot hears why.
        const QString caption = pdbTxt(kTextAltitudesCaption);
        if (asked == 0)
            zulMessageBox(pdbTxt(choice == 1 ? kTextNoAltitudeMissing : kTextNoPlaceTakesAltitude), caption);
        else if (found == 0)
            zulMessageBox(pdbTxt1(refused ? kTextAltitudesRefused : kTextNoAltitudeFound, QString::number(asked)),
                          caption);
        else
            zulMessageBox(pdbTxt1(kTextAltitudesUnchanged, QString::number(found)), caption);
        return;
    }
    list_->setChangeLocations(true);
    persistentBox(pdbTxt1(kTextAltitudesDone, QString::number(count)), pdbTxt(kTextAltitudesCaption),
                  QStringLiteral("UPDATE_ALTI_DONE"), 0);
}

void LocationListAdapter::refreshCountryCodes() {
    VS_SCOPE("LOCATIONLISTADAPTER:REFRESHCOUNTRYCODES");
    if (!list_) return;
    const int choice =
        ui().choose(pdbTxt(kTextCountryQuestion), {pdbTxt(kTextCodesOnlyMissing), pdbTxt(kTextAll)}, 1);
    if (choice != 1 && choice != 2) return;
    std::unique_ptr<Progress> progress = ui().startProgress(
        {QString(), {pdbTxt(choice == 1 ? kTextCountryProgressMissing : kTextCountryProgressAll)}, list_->count()});
    int asked = 0;
    int found = 0;
    int count = 0;
    bool refused = false;
    for (const LocationPtr& p : list_->locations) {
        progress->update(p ? p->waypointNameLong() : QString());
        if (!queried(p) || (choice == 1 && !p->countryCode.isEmpty())) continue;
        ++asked;
        const QString code = p->retrieveCountryCode(refused);
        if (code.isEmpty()) continue;
        ++found;
        if (code == p->countryCode) continue;
        VS_TRACE(p->countryCode + QStringLiteral(" := ") + code);
        p->countryCode = code;
        ++count;
    }
    loadAll();
    progress->end();
    if (count == 0) {
        // Nothing changed: the pilot hears why.
        const QString caption = pdbTxt(kTextCountriesCaption);
        if (asked == 0)
            zulMessageBox(pdbTxt(choice == 1 ? kTextNoCodeMissing : kTextNoPlaceTakesCode), caption);
        else if (found == 0)
            zulMessageBox(pdbTxt1(refused ? kTextCodesRefused : kTextCodesNoAnswer, QString::number(asked)), caption);
        else
            zulMessageBox(pdbTxt1(kTextCodesUnchanged, QString::number(found)), caption);
        return;
    }
    list_->setChangeLocations(true);
    persistentBox(pdbTxt1(kTextCountriesDone, QString::number(count)), pdbTxt(kTextCountriesCaption),
                  QStringLiteral("UPDATE_COUNTRY_DONE"), 0);
}

void LocationListAdapter::collectCities() {
    VS_SCOPE("LOCATIONLISTADAPTER:COLLECTCITIES");
    const QString textFile = dataDir() + QStringLiteral("cities1000.txt");
    const QString zipFile = dataDir() + QStringLiteral("cities1000.zip");
    const std::optional<GeoRectangle> area = owner() ? owner()->visibleRectangle() : std::nullopt;
    if (!area || !area->valid()) {
        zulMessageBox(pdbTxt(kTextNoVisibleArea), pdbTxt(kTextCitiesCaption));
        return;
    }
    const QString notFound = pdbTxt1(98082, textFile);
    if (!QFileInfo::exists(textFile)) {
        if (!QFileInfo::exists(zipFile) && placeViewsOnline() &&
            zulJaNeinBox(notFound + QStringLiteral("\r\n\r\n") + pdbTxt(98083), pdbTxt(98084))) {
            // The archive replaces nothing until it arrived whole.
            const HttpReply reply =
                downloadWithLimit(placeViewsSettings().citiesAddress, zipFile, placeViewsSettings().maxCitiesBytes);
            if (reply.ok()) VS_TRACE(zipFile + QStringLiteral(" success"));
            else VS_TRACE(QStringLiteral("download error ") + reply.error);
        }
        if (QFileInfo::exists(zipFile) && unzipSingleFile(zipFile, textFile)) VS_TRACE(zipFile + QStringLiteral(" unzipped"));
    }
    if (!QFileInfo::exists(textFile)) {
        zulMessageBox(notFound, pdbTxt(98084));
        return;
    }
    QFile file(textFile);
    if (!file.open(QIODevice::ReadOnly)) {
        zulMessageBox(pdbTxt1(kTextCitiesUnreadable, textFile), pdbTxt(kTextCitiesCaption));
        return;
    }
    std::unique_ptr<Progress> progress = ui().startProgress({QString(), {pdbTxt(98085)}, kMaxCities});
    const QList<CityRecord> cities = readCities(
        file, *area, kMaxCities, [&](const CityRecord& c) { progress->update(c.displayName()); },
        [](const CityRecord& c) {
            VS_TRACE(QStringLiteral("ignore ") + c.displayName() + QLatin1Char(';') + c.latitudeText + QLatin1Char('/') +
                     c.longitudeText);
        });
    file.close();
    auto towns = LocationList::create();
    bool refused = false;
    for (const CityRecord& c : cities) {
        auto place = std::make_shared<Location>();
        place->breite = c.breite;
        place->laenge = c.laenge;
        place->hoehe = static_cast<qint32>(c.elevation);
        place->name = c.displayName();
        place->retrieveCountry(refused);
        place->mapSymbol = QStringLiteral("O");
        towns->addLocationDirect(place, true);
    }
    progress->end();
    if (towns->count() == 0) {
        zulMessageBox(pdbTxt1(kTextNoCities, stripDir(textFile, true)), pdbTxt(kTextCitiesCaption));
        return;
    }
    setLocationList(towns);
    DisplayRows rows = getLocationData(towns->locations);
    towns->getOverlays(false);
    setOverlays(towns->overlays());
    fillUsing(rows);
    setCurrentItemNo(0);
    if (implementor_) implementor_->updateFlightList();
    markAll();
    if (owner()) {
        if (owner()->listInfo()) owner()->setListInfo(pdbTxt(98086));
        owner()->showSelectedLocations();
        owner()->refreshMenu();
    }
}

}  // namespace vs
