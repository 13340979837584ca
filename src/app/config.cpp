/*
 * Keeps the program's settings: describes their fields for reading and writing, fills in defaults,
 * and hands the values to the modules that use them. processConfig() reads the file, adds the
 * passwords from the secrets store and makes the result current; setCurrentConfig() then publishes
 * it and tells listeners. Modules work on published copies, so a changed setting reaches them only
 * through settingsChanged() or another publishing call. Passwords take a separate path: they are
 * left out of the file, masked in dumps and carried over by hand when the settings are copied.
 */
#include "app/config.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <type_traits>

#include "app/secrets_store.h"
#include "foundation/call_stack.h"
#include "foundation/core_settings.h"
#include "foundation/error.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "geo/elevation.h"
#include "instruments/drivers/driver_settings.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "online/http.h"
#include "persistence/damaged_file.h"
#include "persistence/object_reader.h"
#include "places/places_settings.h"
#include "tracks/barogram.h"
#include "tracks/xc_settings.h"

namespace vs {

namespace {

const QString kSettingsFileName = QStringLiteral("Logbuch.CFG");
const QString kDefaultMapsUrl = QStringLiteral("https://www.google.com/maps?q=");
const QString kAirspaceFilter = QStringLiteral("CTR,R,P,Q,A,B,C,D");

// The settings fields that hold passwords; the names double as keychain keys.
struct SecretField {
    const char* name;
    QString Config::*member;
};
// Drives everything special about passwords: leaving them out of the file, masking, loading,
// storing and copying. A new password field without an entry here would be written to the settings
// file like other text. The names must match those in staticClassInfo(), and a renamed one no
// longer finds the password stored under its old key.
constexpr SecretField kSecretFields[] = {
    {"IGCUPLOADPASSWORD", &Config::igcUploadPassword},
    {"IGCUPLOADPASSWORDXCONTEST", &Config::igcUploadPasswordXContest},
    {"PROXYUSERPASSWORD", &Config::proxyUserPassword},
};

using Builder = ClassBuilder<Config>;

// Builds the accessors of one field from a pointer to member; the conversion depends on the
// member's type. Both casts are unchecked, so the field may be used on Config objects only. The
// setter keeps its own copy of the name to pass on with the value.
template <class T>
FieldInfo plainField(const char* name, T Config::*member) {
    FieldInfo f;
    f.name = QString::fromLatin1(name);
    f.get = [member](const PersistentObject& o) {
        return Builder::toVariant(static_cast<const Config&>(o).*member);
    };
    f.set = [member, n = f.name](PersistentObject& o, const QVariant& v) {
        Builder::fromVariant(v, static_cast<Config&>(o).*member, n);
    };
    return f;
}

// Fields of the declared types "unsigned", "word", "short" and "single": stored as whole or
// floating numbers, refused when the stored number does not fit the type.
template <class T>
FieldInfo numberField(const char* name, T Config::*member) {
    FieldInfo f;
    f.name = QString::fromLatin1(name);
    f.get = [member](const PersistentObject& o) -> QVariant {
        const T value = static_cast<const Config&>(o).*member;
        // Widened directly, the single value 1.6 would become about 1.6000000238; seven
        // significant digits lead back to 1.6.
        if constexpr (std::is_floating_point_v<T>)
            // The shortest text of the single value, so 1.6 is stored as 1.6.
            return QString::number(value, 'g', 7).toDouble();
        else
            return static_cast<qint64>(value);
    };
    f.set = [member, n = f.name](PersistentObject& o, const QVariant& v) {
        T& out = static_cast<Config&>(o).*member;
        const Kind kind = kindOf(v);
        // A floating field also accepts a whole number, such as 2 for 2.0. A whole-number field
        // does not accept a floating one, even 2.0.
        if constexpr (std::is_floating_point_v<T>) {
            if (kind != Kind::Float && kind != Kind::Integer)
                throw Error(n + QStringLiteral(": not a number"));
            // Tested as a double before the cast, because converting a value outside the range of
            // T is undefined. Infinity and NaN are refused as well.
            const double x = v.toDouble();
            if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<T>::max())
                throw Error(n + QStringLiteral(": number out of range"));
            out = static_cast<T>(x);
        } else {
            if (kind != Kind::Integer) throw Error(n + QStringLiteral(": value of the wrong kind"));
            // Compared in 64 bits before narrowing: for a 16-bit unsigned T, 65536 is refused,
            // where the cast alone would make it 0. T must itself fit into qint64; the maximum of
            // a 64-bit unsigned type would turn into -1 here.
            const qint64 x = v.toLongLong();
            if (x < static_cast<qint64>(std::numeric_limits<T>::min()) ||
                x > static_cast<qint64>(std::numeric_limits<T>::max()))
                throw Error(n + QStringLiteral(": number out of range"));
            out = static_cast<T>(x);
        }
    };
    return f;
}

// Goes through the registry by name, so the class has to be registered before the first Config is
// set up.
std::shared_ptr<SerializableBusinessObject> newThermalLimits() {
    return ClassRegistry::instance().createBare(QStringLiteral("THERMALLIMITS"));
}

// Starts with the build's macro text; setConfigVersionText() replaces it, and writeToFile() stamps
// it into the settings.
QString& versionTextStore() {
    static QString text = QStringLiteral(VS_VERSION_TEXT);
    return text;
}

// Empty until currentConfig() or setCurrentConfig() first fills it; read it through
// currentConfig(), which never answers null.
std::shared_ptr<Config>& currentStore() {
    static std::shared_ptr<Config> config;
    return config;
}

// Copies the unreadable file beside itself under a dated name; answers that name (empty
// when the copy failed).
QString keepAside(const QString& path) {
    const QString kept = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::copy() does not overwrite. A copy that already exists under this second's name
    // therefore counts as kept instead of as a failure.
    if (QFileInfo::exists(kept) || QFile::copy(path, kept)) return kept;
    return {};
}

}  // namespace

// Built once, at the first call. The names are the keys under which values are stored, so renaming
// one cuts it off from settings already saved, and a member without an entry here is not described
// for reading or writing. Members whose range must be checked use numberField, the others
// plainField.
const ClassInfo& Config::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c = Builder("CONFIG");
        c.fields = {
            plainField("VERSION", &Config::version),
            plainField("FARBEN", &Config::farben),
            plainField("UTCOFFSET", &Config::utcOffset),
            numberField("UTCOFFSETMODE", &Config::utcOffsetMode),
            plainField("UTCOFFSETVARIO", &Config::utcOffsetVario),
            numberField("UTCOFFSETMODEVARIO", &Config::utcOffsetModeVario),
            plainField("NOPING", &Config::noPing),
            plainField("COMPORT", &Config::comPort),
            plainField("BAUDRATE", &Config::baudRate),
            plainField("IGCMITBARO", &Config::igcMitBaro),
            plainField("VARIO", &Config::vario),
            plainField("ORIGIN", &Config::origin),
            plainField("SIZE", &Config::size),
            plainField("ORIGINSCREEN", &Config::originScreen),
            plainField("MAXIMIZED", &Config::maximized),
            plainField("FLGPATH", &Config::flgPath),
            plainField("LOGBUCHPATH", &Config::logbuchPath),
            plainField("IGCPATH", &Config::igcPath),
            plainField("IGCCODE", &Config::igcCode),
            plainField("BAROCALCINTERVAL", &Config::baroCalcInterval),
            plainField("BROWSELAYOUT", &Config::browseLayout),
            plainField("STATMODE", &Config::statMode),
            numberField("GLAETTUNG", &Config::glaettung),
            plainField("AUTOUPDATECHECK", &Config::autoUpdateCheck),
            plainField("IGCAREA", &Config::igcArea),
            plainField("IGCSTART", &Config::igcStart),
            plainField("IGCLAND", &Config::igcLand),
            plainField("IGCPILOT", &Config::igcPilot),
            plainField("IGCWING", &Config::igcWing),
            plainField("IGCHARNESS", &Config::igcHarness),
            plainField("IGCCLIMATE", &Config::igcClimate),
            plainField("IGCSTARTART", &Config::igcStartArt),
            plainField("IGCOLCID", &Config::igcOlcId),
            plainField("IGCOLCCLASS", &Config::igcOlcClass),
            plainField("IGCOLCCONTEST", &Config::igcOlcContest),
            plainField("IGCCOUNTRYCODE", &Config::igcCountryCode),
            plainField("IGCTHERMIKFLUG", &Config::igcThermikFlug),
            plainField("IGCTANDEM", &Config::igcTandem),
            plainField("IGCWALKANDFLY", &Config::igcWalkAndFly),
            plainField("IGCUPLOADCOMMENTS", &Config::igcUploadComments),
            plainField("IGCAUTOIMPORT", &Config::igcAutoImport),
            plainField("DOWNLOADAUTOIMPORT", &Config::downloadAutoImport),
            plainField("AUTOTHERMIK", &Config::autoThermik),
            plainField("VARIOAUTOCOMMIT", &Config::varioAutoCommit),
            plainField("VARIOAUTOIMPORT", &Config::varioAutoImport),
            plainField("VARIOCOUNTRYCODE", &Config::varioCountryCode),
            plainField("VARIOAUTOOPTIMIZE", &Config::varioAutoOptimize),
            plainField("IGCUPLOADURL", &Config::igcUploadUrl),
            plainField("IGCUPLOADUSER", &Config::igcUploadUser),
            plainField("IGCUPLOADPASSWORD", &Config::igcUploadPassword),
            plainField("IGCUPLOADNAME", &Config::igcUploadName),
            plainField("IGCUPLOADVORNAME", &Config::igcUploadVorname),
            plainField("IGCUPLOADGEBDAT", &Config::igcUploadGebDat),
            plainField("IGCUPLOADCLASS", &Config::igcUploadClass),
            plainField("IGCUPLOADCERTIFICATION", &Config::igcUploadCertification),
            numberField("IGCUPLOADBRANDID", &Config::igcUploadBrandId),
            plainField("IGCUPLOADURLXCONTEST", &Config::igcUploadUrlXContest),
            plainField("IGCUPLOADUSERXCONTEST", &Config::igcUploadUserXContest),
            plainField("IGCUPLOADPASSWORDXCONTEST", &Config::igcUploadPasswordXContest),
            plainField("IGCUPLOADCLASSXCONTEST", &Config::igcUploadClassXContest),
            plainField("IGCUPLOADCERTIFICATIONXCONTEST", &Config::igcUploadCertificationXContest),
            numberField("IGCUPLOADTARGET", &Config::igcUploadTarget),
            plainField("SYNCMODEFLIGHTS", &Config::syncModeFlights),
            plainField("SYNCMODELOCATIONS", &Config::syncModeLocations),
            plainField("SYNCIMAGES", &Config::syncImages),
            plainField("SYNCPROGRAMFILES", &Config::syncProgramFiles),
            plainField("SYNCOVERLAYS", &Config::syncOverlays),
            plainField("GOOGLEMAPSURL", &Config::googleMapsUrl),
            plainField("MAPTILESURL", &Config::mapTilesUrl),
            plainField("MAPTILESATTRIBUTION", &Config::mapTilesAttribution),
            numberField("XCFAKTORNORMAL", &Config::xcFaktorNormal),
            numberField("XCFAKTORDREIECK", &Config::xcFaktorDreieck),
            numberField("XCFAKTORFAI", &Config::xcFaktorFai),
            plainField("FLAG_SUSPENDEMPTYCACHEWARNING", &Config::flagSuspendEmptyCacheWarning),
            plainField("DEVICEINFOSTRING", &Config::deviceInfoString),
            plainField("LAYOUT", &Config::layout),
            plainField("LAYOUTFLIGHTJAR", &Config::layoutFlightJar),
            plainField("THERMALLIMITSERMITTLUNG", &Config::thermalLimitsErmittlung),
            plainField("THERMALLIMITSANZEIGE", &Config::thermalLimitsAnzeige),
            plainField("THERMALLIMITS", &Config::thermalLimits),
            plainField("AUTOZOOM", &Config::autoZoom),
            plainField("FASTSTART", &Config::fastStart),
            plainField("NOCHECKIMAGESIZES", &Config::noCheckImageSizes),
            plainField("PROXYURL", &Config::proxyUrl),
            numberField("PROXYPORT", &Config::proxyPort),
            plainField("PROXYUSERNAME", &Config::proxyUserName),
            plainField("PROXYUSERPASSWORD", &Config::proxyUserPassword),
            plainField("BAROMAP", &Config::baroMap),
            plainField("TIMEZONESELECTSZ", &Config::timeZoneSelectSz),
            numberField("TIMEZONESELECT", &Config::timeZoneSelect),
            numberField("LOCATIONLISTWIDTH", &Config::locationListWidth),
            numberField("DIRECTINPUTDELAY", &Config::directInputDelay),
            plainField("BAROVARIOLIMIT", &Config::baroVarioLimit),
            plainField("BAROLEVELDIFFSTART", &Config::baroLevelDiffStart),
            plainField("BAROLEVELDIFFLAND", &Config::baroLevelDiffLand),
            plainField("BARODISTANCEDIFFSTART", &Config::baroDistanceDiffStart),
            plainField("BARODISTANCEDIFFLAND", &Config::baroDistanceDiffLand),
            plainField("BAROSECONDSDIFFSTART", &Config::baroSecondsDiffStart),
            plainField("BAROSECONDSDIFFLAND", &Config::baroSecondsDiffLand),
            plainField("AIRSPACEFILTER", &Config::airspaceFilter),
            plainField("ROZURIZIZSTANDARDURL", &Config::rozurizizStandardUrl),
            numberField("LASTLOCATIONEXPORTMODE", &Config::lastLocationExportMode),
            plainField("FASTCOMPORTCHECK", &Config::fastComPortCheck),
            plainField("OWNMAPS", &Config::ownMaps),
            plainField("OWNMAPSBUILD", &Config::ownMapsBuild),
            plainField("AUTOSORT", &Config::autoSort),
            plainField("HOMEBREITE", &Config::homeBreite),
            plainField("HOMELAENGE", &Config::homeLaenge),
            plainField("LOCATIONSASKML", &Config::locationsAsKml),
            plainField("MULTIPLEFLIGHTS", &Config::multipleFlights),
            numberField("MAXELEMENTS", &Config::maxElements),
            plainField("GOOGLEMAPSSHOWCLIMB", &Config::googleMapsShowClimb),
            plainField("MAGNETICWINDOW", &Config::magneticWindow),
            numberField("MAGNETICRANGE", &Config::magneticRange),
            plainField("AUTORESTOREATSTART", &Config::autoRestoreAtStart),
            plainField("LAYOUTS", &Config::layouts),
            plainField("MESSAGEBOXES", &Config::messageBoxes),
            plainField("LANGUAGE", &Config::language),
            numberField("COUNTSTART", &Config::countStart),
            plainField("LASTSYNCFOLDER", &Config::lastSyncFolder),
            plainField("FLYMASTERWAYPOINTSASLANDING", &Config::flymasterWaypointsAsLanding),
            plainField("OVERLAYS", &Config::overlays),
            plainField("SUPPRESSOVERLAYS", &Config::suppressOverlays),
            plainField("AUTOHGTDOWNLOAD", &Config::autoHgtDownload),
            plainField("ELEVATIONBYCGIAR", &Config::elevationByCgiar),
            plainField("TABLET", &Config::tablet),
            plainField("HUGE", &Config::huge),
            plainField("LABELACROFLUG", &Config::labelAcroFlug),
            plainField("LABELGLEITFLUG", &Config::labelGleitFlug),
            plainField("LABELMOTORFLUG", &Config::labelMotorFlug),
            plainField("LABELTOPLANDUNG", &Config::labelTopLandung),
            plainField("LABELSICHERHEITSFLUG", &Config::labelSicherheitsFlug),
            plainField("LABELDYNAMIKFLUG", &Config::labelDynamikFlug),
            plainField("LASTCSVEXPORT", &Config::lastCsvExport),
            plainField("DROPBOXSQLITE", &Config::dropboxSqlite),
            plainField("UNTERGRENZEMETER", &Config::untergrenzeMeter),
            plainField("ADDITIONALPORTNAMES_PROLIFIC", &Config::additionalPortNamesProlific),
            plainField("ADDITIONALPORTNAMES_FDTI", &Config::additionalPortNamesFdti),
            plainField("ADDITIONALDRIVESTOTEST", &Config::additionalDrivesToTest),
            plainField("GEONAMESUSER", &Config::geoNamesUser),
            plainField("GEONAMESONIMPORT", &Config::geoNamesOnImport),
        };
        return c;
    }();
    return info;
}

// The way to get complete settings: the bare constructor runs neither init() nor setup() and
// leaves, for instance, the thermal limits null.
std::shared_ptr<Config> Config::create() {
    auto config = std::make_shared<Config>();
    config->init();
    return config;
}

// Holds the values that only new settings get. They are not in setup(), so settings that were read
// keep a saved zero or empty text in these fields. setup() comes last and fills the rest.
void Config::init() {
    comPort = QStringLiteral("Com1");
    baudRate = 9600;
    statMode = 1;
    glaettung = 4;
    igcCode = QStringLiteral("XXXX");
    size = QVariantList{1010, 700};
    setup();
}

// Runs for new settings and for those that were read. Zero, empty or null means not set, so such a
// value cannot be kept in these fields: a saved maxElements of 0 comes back as 500. Running it
// again changes nothing that is already filled in.
void Config::setup() {
    if (baroCalcInterval == 0) baroCalcInterval = 2;
    // Assigned without a test, unlike the tile address below: a value from the file does not
    // survive.
    googleMapsUrl = kDefaultMapsUrl;
    if (mapTilesUrl.isEmpty()) mapTilesUrl = QString::fromLatin1(kDefaultMapTilesUrl);
    if (mapTilesAttribution.isEmpty())
        mapTilesAttribution = QString::fromLatin1(kDefaultMapTilesAttribution);
    // The contest servers' upload addresses have no default: the program names no server of
    // its own, and an upload without an address says so.
    if (!thermalLimitsAnzeige) thermalLimitsAnzeige = newThermalLimits();
    // Only an exact zero counts as not set; any other factor, however small, is kept.
    if (xcFaktorNormal == 0.0f) xcFaktorNormal = 1.5f;
    if (xcFaktorDreieck == 0.0f) xcFaktorDreieck = 1.75f;
    if (xcFaktorFai == 0.0f) xcFaktorFai = 2.0f;
    if (!thermalLimitsErmittlung) thermalLimitsErmittlung = newThermalLimits();
    // farben and messageBoxes: an absent array already reads as an empty one.
    if (baroVarioLimit == 0) {
        // The barogram limits belong together: all or none take their defaults.
        baroLevelDiffStart = 9;
        baroLevelDiffLand = 9;
        baroDistanceDiffStart = 15;
        baroDistanceDiffLand = 30;
        baroSecondsDiffStart = 30;
        baroSecondsDiffLand = 30;
        // Now that this limit is not zero, a later setup() leaves the six values above alone, even
        // where one of them is 0.
        baroVarioLimit = 25;
    }
    if (locationListWidth == 0) locationListWidth = 200;
    if (directInputDelay == 0) directInputDelay = 2500;
    if (maxElements == 0) maxElements = 500;
    if (magneticRange == 0) magneticRange = 90;
    // Also assigned every time, so a filter from the file is replaced.
    airspaceFilter = kAirspaceFilter;
    // The home is kept in degrees; a home that the place views once stored in their own
    // unit (1/100000 degree) lies beyond the degree range and is converted.
    if (std::fabs(homeBreite) > 90 || std::fabs(homeLaenge) > 180) {
        // Both values are divided even if only one is out of range, since they share a unit:
        // 4712345 and 1134567 become 47.12345 and 11.34567. The results lie within the degree
        // range, so a second run does not divide again.
        homeBreite /= 100000.0;
        homeLaenge /= 100000.0;
    }
}

// Leaves out init(), which would overwrite values that were read with those for new settings.
void Config::deserialize() {
    setup();
}

// Lists the password fields to be left out of the written text, each as a one-element array
// holding the field's symbol. Their values go through storeSecrets() instead.
std::optional<QVariantList> Config::serialize() const {
    QVariantList excluded;
    for (const SecretField& s : kSecretFields)
        excluded.append(QVariant(QVariantList{makeSymbol(QString::fromLatin1(s.name))}));
    return excluded;
}

QString Config::fullPath() const {
    return dataDir() + kSettingsFileName;
}

// Both arguments are ignored: the settings go to fullPath() whatever the caller passes. The answer
// tells only whether the file was written, not whether the passwords reached the store.
bool Config::writeToFile(const QString&, bool) {
    VS_SCOPE("CONFIG:WRITETOFILE");
    version = versionTextStore();
    const QString path = fullPath();
    mkDirDeep(stripDir(path, false));
    // Comes before the file is written: a password that was still in an older file is offered to
    // the store before the new file leaves it out.
    storeSecrets();
    // The home position needs more than the run's two decimals (0.01 degree is about 1 km);
    // five, as place lists are written with.
    const int decimals = decimalCount();
    setDecimalCount(5);
    const bool written = SerializableBusinessObject::writeToFile(path, false);
    // The decimal count is shared by the whole run, so the caller's value is put back.
    setDecimalCount(decimals);
    return written;
}

// Clears both the run's remembered answers and the saved ones, and writes at once; with only one
// of them cleared, the two would disagree.
void Config::resetPersistentBoxes() {
    VS_SCOPE("CONFIG:RESETPERSISTENTBOXES");
    persistentBoxReset();
    messageBoxes.clear();
    writeToFile();
}

// Gives the class name alone, so no setting, and no password, gets into a text made this way.
std::optional<QString> Config::asString() const {
    return className();
}

// Masks a copy, so the live passwords stay usable. The call names the base class because a plain
// call would come back to this method and never end.
std::optional<QString> Config::toStringDump(bool shortArrays) const {
    Config masked(*this);
    masked.maskSecrets();
    return masked.SerializableBusinessObject::toStringDump(shortArrays);
}

// Masked in the same way as the dump, for code that lists the fields one by one.
QList<std::pair<QString, QVariant>> Config::readableFields() const {
    Config masked(*this);
    masked.maskSecrets();
    return masked.SerializableBusinessObject::readableFields();
}

// Overwrites the passwords of this object, so it may be called on throwaway copies only: on the
// live settings, the next storeSecrets() would save the asterisks as the password. Empty values
// stay empty, which lets a dump show whether a password is set.
void Config::maskSecrets() {
    for (const SecretField& s : kSecretFields) {
        QString& value = this->*s.member;
        if (!value.isEmpty()) value = QStringLiteral("***");
    }
}

// A password in the store wins over one read from the file. storedSecrets_ records what the store
// is known to hold, and storeSecrets() compares against it later.
void Config::loadSecrets() {
    VS_SCOPE("CONFIG:LOADSECRETS");
    for (const SecretField& s : kSecretFields) {
        const QString key = QString::fromLatin1(s.name);
        if (const std::optional<QString> stored = secretsStore().read(key)) {
            this->*s.member = *stored;
            storedSecrets_.insert(key, *stored);
        } else {
            // A password still in an older settings file moves to the store at the next write.
            storedSecrets_.remove(key);
        }
    }
}

// Writes only what differs from the store's known content, so saving other settings does not touch
// the store.
void Config::storeSecrets() {
    for (const SecretField& s : kSecretFields) {
        const QString key = QString::fromLatin1(s.name);
        const QString& value = this->*s.member;
        const auto known = storedSecrets_.constFind(key);
        // With a known entry, an equal value is skipped; without one, an empty value is. A
        // password the user has emptied differs from its known entry, so the empty text is written
        // over the old one.
        if (known != storedSecrets_.constEnd() ? *known == value : value.isEmpty()) continue;
        // Recorded only after a successful write; a failed one is tried again at the next save.
        if (secretsStore().write(key, value)) storedSecrets_.insert(key, value);
    }
}

// Gives an independent object for editing; nothing changes for the run until it is passed to
// setCurrentConfig().
std::shared_ptr<Config> Config::copy() const {
    VS_SCOPE("CONFIG:COPY");
    auto clone = std::dynamic_pointer_cast<Config>(safeClone(selfPtr()));
    if (!clone) {
        // The text round trip failed: a plain copy still serves the dialog.
        clone = std::make_shared<Config>(*this);
    }
    // The text form leaves the passwords out, so they are copied here. The raw pointer is needed
    // because shared_ptr has no operator for pointers to members.
    for (const SecretField& s : kSecretFields) clone.get()->*s.member = this->*s.member;
    // Without this the clone would take every set password for a new one and write it to the store
    // again.
    clone->storedSecrets_ = storedSecrets_;
    return clone;
}

// Copies in one direction only: nothing is read back from the modules. Fields of their structures
// that are not named here, such as the version texts, keep their values. A setting used by another
// module takes effect there only if it has a line here.
void Config::publishSettings() const {
    CoreSettings& core = coreSettings();
    core.googleMapsUrl = googleMapsUrl;
    core.mapTilesUrl = mapTilesUrl;
    core.mapTilesAttribution = mapTilesAttribution;
    core.noPing = noPing;
    core.additionalDrivesToTest = additionalDrivesToTest;
    core.syncProgramFiles = syncProgramFiles;
    ElevationSettings& elevation = elevationSettings();
    elevation.elevationByCgiar = elevationByCgiar;
    elevation.autoHgtDownload = autoHgtDownload;
    // Filled by position: address, port, user, password. The password must already have been
    // loaded from the store.
    setProxySettings({proxyUrl, proxyPort, proxyUserName, proxyUserPassword});
    PlacesSettings& places = placesSettings();
    places.locationsAsKml = locationsAsKml;
    places.googleMapsShowClimb = googleMapsShowClimb;
    places.geoNamesUser = geoNamesUser;
    places.webLookupsOnImport = geoNamesOnImport;
    BarogramSettings& baro = barogramSettings();
    baro.baroLevelDiffStart = baroLevelDiffStart;
    baro.baroLevelDiffLand = baroLevelDiffLand;
    baro.baroDistanceDiffStart = baroDistanceDiffStart;
    baro.baroDistanceDiffLand = baroDistanceDiffLand;
    baro.baroSecondsDiffStart = baroSecondsDiffStart;
    baro.baroSecondsDiffLand = baroSecondsDiffLand;
    baro.baroVarioLimit = baroVarioLimit;
    baro.baroCalcInterval = baroCalcInterval;
    baro.glaettung = glaettung;
    // Also by position: normal, triangle, FAI. Swapped factors would still compile, since all
    // three are plain numbers.
    setXcSettings({xcFaktorNormal, xcFaktorDreieck, xcFaktorFai});
    LogbuchSettings& logbook = logbuchSettings();
    logbook.countStart = countStart;
    logbook.noCheckImageSizes = noCheckImageSizes;
    DriverSettings& drivers = driverSettings();
    drivers.igcCode = igcCode;
    drivers.additionalPortNamesProlific = additionalPortNamesProlific;
    drivers.additionalPortNamesFdti = additionalPortNamesFdti;
    drivers.flymasterWaypointsAsLanding = flymasterWaypointsAsLanding;
    flightTextSettings().syncImages = syncImages;
}

// One object for the whole process, created at the first call; listeners connect to it, not to a
// Config, so replacing the settings does not cut them off.
SettingsNotifier& settingsNotifier() {
    static SettingsNotifier notifier;
    return notifier;
}

// Publishes before it signals, so that a listener already finds the new values in the modules'
// structures.
void settingsChanged() {
    currentConfig()->publishSettings();
    emit settingsNotifier().changed();
}

void setConfigVersionText(const QString& version) {
    versionTextStore() = version;
}

// Never null: the first call without settings creates defaults and publishes them, but sends no
// signal. The local name is a reference to the store, so the assignment also keeps the new object.
std::shared_ptr<Config> currentConfig() {
    std::shared_ptr<Config>& config = currentStore();
    if (!config) {
        config = Config::create();
        config->publishSettings();
    }
    return config;
}

// Null stands for default settings. Code that still holds the previous pointer keeps the old
// object, so ask currentConfig() anew after a change.
void setCurrentConfig(std::shared_ptr<Config> config) {
    currentStore() = config ? std::move(config) : Config::create();
    settingsChanged();
}

// Finds the logbook's path and makes the settings current, also when reading fails: the run then
// continues with defaults and an empty path. The caller can pass a string that remembers a file
// already reported; with null, every call copies and reports it again.
QString processConfig(const QString& logbookName, QString* reported) {
    VS_SCOPE("APP:_PROCESSCONFIG");
    // Must come before Config::create(), whose setup asks the registry for the thermal limits.
    registerAppClasses();
    std::shared_ptr<Config> config = Config::create();
    QString logbookPath;
    QString kept;
    bool reportedBefore = false;
    const bool ok = protect([&] {
        const QString path = config->fullPath();
        if (QFileInfo(path).isFile()) {
            // Null stands both for a file without a readable object and for one that holds an
            // object of another class.
            auto loaded = std::dynamic_pointer_cast<Config>(readUserObjectFile(path, 1));
            if (!loaded) {
                reportedBefore = reported && *reported == path;
                if (!reportedBefore) {
                    kept = keepAside(path);
                    if (reported) *reported = path;
                }
                VS_TRACE(QStringLiteral("settings file unreadable, kept as"), kept);
                // Thrown before config is replaced, so the defaults created above remain in use.
                throw Error(QStringLiteral("The settings file holds no settings: ") + path);
            }
            config = loaded;
        }
        if (logbookName.isEmpty()) {
            logbookPath = config->logbuchPath;
        } else {
            // A folder in the given name is dropped: tours/Alps.xml is looked for as Alps.xml in
            // the data folder.
            logbookPath = dataDir() + ohneExt(stripDir(logbookName, true)) + QStringLiteral(".xml");
            // The program writes its logbooks as ".XML"; letter case counts here.
            if (!QFileInfo(logbookPath).isFile())
                logbookPath = ohneExt(logbookPath) + QStringLiteral(".XML");
        }
        // If the file is not at its path, one of the same name in the data folder is taken, which
        // helps when the folder has moved. Otherwise the saved path is answered even if nothing is
        // there, and the caller reports the missing file.
        if (!QFileInfo(logbookPath).isFile()) {
            const QString inData = dataDir() + stripDir(logbookPath, true);
            logbookPath = QFileInfo(inData).isFile() ? inData : config->logbuchPath;
        }
    });
    // An empty path here means that the failure came before a path was found, so the settings are
    // reported; otherwise the box names the logbook.
    if (!ok) {
        if (!config) config = Config::create();
        if (reportedBefore) {
            // Said once already in this run, with the copy kept then.
        } else if (logbookPath.isEmpty()) {
            QString text = pdbTxt(12614);
            if (!kept.isEmpty()) text += QStringLiteral("\r\n") + pdbTxt1(kKeptSettingsText, kept);
            zulErrorBox(text, QStringLiteral("Start"));
        } else {
            zulErrorBox(pdbTxt1(12615, logbookPath), QStringLiteral("Start"));
        }
        // With an empty path the caller starts with an empty logbook and opens no file.
        logbookPath.clear();
    }
    // Has to precede the next line, which publishes the proxy password along with the other
    // settings.
    config->loadSecrets();
    setCurrentConfig(config);
    return logbookPath;
}

}  // namespace vs
