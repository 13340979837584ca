#pragma once
// The settings object: every user setting of the program, kept in one process-wide object
// and stored as "Logbuch.CFG" in the data folder (object file format, readable layout).
//
// A new object carries the construction defaults (create()); loading a file keeps the
// file's values and repairs empty ones (setup() runs from deserialize()). Two settings are
// fixed: every load replaces GOOGLEMAPSURL and AIRSPACEFILTER.
//
// The three passwords never go into the settings file: serialize() excludes them and they
// live in the desktop's keychain (secrets_store.h). writeToFile() hands them to the store;
// loadSecrets() fetches them after a load (processConfig() does it). A copy for a settings
// dialog is made with copy(), which keeps them.

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

#include "foundation/value.h"
#include "persistence/persistent.h"

namespace vs {

class Config : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Config)

    // Fields in the order the settings file lists them. Declared types of the settings
    // table: "unsigned" = quint32, "word" = quint16, "short" = qint16, "single" = float.
    QString version;                // program version that last wrote the file
    QVariantList farben;            // the user's map colours: {key symbol, r, g, b} items
    QString utcOffset;              // "hh:mm" suggestion for IGC imports; empty = automatic
    qint16 utcOffsetMode = 0;       // sign of utcOffset
    QString utcOffsetVario;         // the same for IGC files from instrument downloads
    qint16 utcOffsetModeVario = 0;  // sign of utcOffsetVario
    bool noPing = false;            // the online state never pings
    QString comPort;                // serial port of older versions ("Com1" new)
    int baudRate = 0;               // 9600 new
    bool igcMitBaro = false;        // kept only
    QString vario;                  // instrument last chosen
    QVariantList origin;            // {x, y} of the main window
    QVariantList size;              // {width, height} of the main window ({1010, 700} new)
    QVariantList originScreen;      // {width, height} of the screen the origin was taken on
    bool maximized = false;
    QString flgPath;            // last legacy logbook import
    QString logbuchPath;        // the logbook file
    QString igcPath;            // folder of the IGC/GPX import dialogs
    QString igcCode;            // pilot code of IGC short names ("XXXX" new)
    int baroCalcInterval = 0;   // climb-rate smoothing from GPS altitudes (2 repair)
    QVariantList browseLayout;  // kept only
    int statMode = 0;           // editor info area mode (1 new)
    quint32 glaettung = 0;      // barogram display smoothing (4 new)
    bool autoUpdateCheck = false;
    QString igcArea;
    QString igcStart;
    QString igcLand;
    QString igcPilot;
    QString igcWing;
    QString igcHarness;
    QString igcClimate;
    QString igcStartArt;
    QString igcOlcId;
    QString igcOlcClass;
    QString igcOlcContest;
    QString igcCountryCode;
    bool igcThermikFlug = false;
    bool igcTandem = false;
    bool igcWalkAndFly = false;
    bool igcUploadComments = false;
    bool igcAutoImport = false;
    bool downloadAutoImport = false;
    bool autoThermik = false;
    bool varioAutoCommit = false;
    bool varioAutoImport = false;
    QString varioCountryCode;  // kept only
    bool varioAutoOptimize = false;
    QString igcUploadUrl;  // first contest server's form (repair)
    QString igcUploadUser;
    QString igcUploadPassword;  // keychain only, never in the file
    QString igcUploadName;
    QString igcUploadVorname;
    QDate igcUploadGebDat;
    int igcUploadClass = 0;
    int igcUploadCertification = 0;
    quint16 igcUploadBrandId = 0;
    QString igcUploadUrlXContest;  // second contest server's interface (repair)
    QString igcUploadUserXContest;
    QString igcUploadPasswordXContest;  // keychain only, never in the file
    int igcUploadClassXContest = 0;
    int igcUploadCertificationXContest = 0;
    quint32 igcUploadTarget = 0;
    int syncModeFlights = 0;
    int syncModeLocations = 0;
    bool syncImages = false;
    bool syncProgramFiles = false;
    bool syncOverlays = false;
    QString googleMapsUrl;         // fixed: map-search prefix ending in "/maps?q="
    // The web map's tile address ({z}/{x}/{y}, optional {s}) and the credit shown with it.
    QString mapTilesUrl;
    QString mapTilesAttribution;
    float xcFaktorNormal = 0.0f;   // 1.5 repair
    float xcFaktorDreieck = 0.0f;  // 1.75 repair
    float xcFaktorFai = 0.0f;      // 2.0 repair
    bool flagSuspendEmptyCacheWarning = false;
    QString deviceInfoString;
    QVariantList layout;           // flight list columns, standard flight class
    QVariantList layoutFlightJar;  // the same, JAR-style flight class
    // Thermal thresholds (class THERMALLIMITS); setup() creates empty ones through the class
    // registry once that class is registered.
    std::shared_ptr<SerializableBusinessObject> thermalLimitsErmittlung;
    std::shared_ptr<SerializableBusinessObject> thermalLimitsAnzeige;
    bool thermalLimits = false;
    bool autoZoom = false;
    bool fastStart = false;
    bool noCheckImageSizes = false;
    QString proxyUrl;  // IP address; empty or "0.0.0.0" = no proxy
    quint16 proxyPort = 0;
    QString proxyUserName;
    QString proxyUserPassword;  // keychain only, never in the file
    bool baroMap = false;
    bool timeZoneSelectSz = false;
    quint32 timeZoneSelect = 0;
    quint32 locationListWidth = 0;  // 200 repair
    quint32 directInputDelay = 0;   // ms, 2500 repair
    int baroVarioLimit = 0;         // 25 repair, with the six below as a group
    int baroLevelDiffStart = 0;     // 9
    int baroLevelDiffLand = 0;      // 9
    int baroDistanceDiffStart = 0;  // 15
    int baroDistanceDiffLand = 0;   // 30
    int baroSecondsDiffStart = 0;   // 30
    int baroSecondsDiffLand = 0;    // 30
    QString airspaceFilter;         // fixed: "CTR,R,P,Q,A,B,C,D"
    QString rozurizizStandardUrl;
    qint16 lastLocationExportMode = 0;
    bool fastComPortCheck = false;  // kept only
    bool ownMaps = false;
    bool ownMapsBuild = false;
    bool autoSort = false;
    double homeBreite = 0.0;  // the pilot's home, degrees; 0 and 0 = none
    double homeLaenge = 0.0;
    bool locationsAsKml = false;
    bool multipleFlights = false;
    quint32 maxElements = 0;  // 500 repair
    bool googleMapsShowClimb = false;
    bool magneticWindow = false;
    quint32 magneticRange = 0;  // 90 repair
    bool autoRestoreAtStart = false;
    QVariantList layouts;
    QVariantList messageBoxes;  // remembered answers of suppressible questions
    Symbol language;            // empty = German
    quint32 countStart = 0;
    QString lastSyncFolder;
    bool flymasterWaypointsAsLanding = false;
    QVariantList overlays;
    bool suppressOverlays = false;
    bool autoHgtDownload = false;
    bool elevationByCgiar = false;
    bool tablet = false;
    bool huge = false;      // "Fonts 140%": large display at start
    QString labelAcroFlug;  // the six labels: kept only
    QString labelGleitFlug;
    QString labelMotorFlug;
    QString labelTopLandung;
    QString labelSicherheitsFlug;
    QString labelDynamikFlug;
    QString lastCsvExport;
    bool dropboxSqlite = false;
    int untergrenzeMeter = 0;
    QString additionalPortNamesProlific;
    QString additionalPortNamesFdti;
    QString additionalDrivesToTest;
    // The pilot's own account at the geographic web service (altitude and country of
    // places); none is built in, and without one no query is sent.
    QString geoNamesUser;
    // Imports of place files complete altitudes and countries on the web.
    bool geoNamesOnImport = false;

    // A new settings object: construction defaults (INIT), then setup().
    static std::shared_ptr<Config> create();

    // INIT: the construction defaults of a new object, then setup().
    void init();
    // _SETUP: fills empty settings with their defaults and resets the fixed ones.
    void setup();
    // Runs setup() after the reader filled the fields.
    void deserialize() override;
    // Keeps the three passwords out of the file.
    std::optional<QVariantList> serialize() const override;
    // The settings file: the data folder + "Logbuch.CFG".
    QString fullPath() const;
    // Writes the settings file to fullPath() (the arguments are not used) after setting
    // version and handing the passwords to the secrets store. TRUE when written.
    bool writeToFile(const QString& file = QString(), bool oneLine = false) override;
    // Forgets every remembered answer of suppressible questions and writes the file.
    void resetPersistentBoxes();
    std::optional<QString> asString() const override;  // the class name
    // Dumps and field lists for traces show a set password as "***".
    std::optional<QString> toStringDump(bool shortArrays) const override;
    QList<std::pair<QString, QVariant>> readableFields() const override;

    // The passwords from the secrets store (empty ones where the store has none).
    void loadSecrets();
    // A deep copy that keeps the passwords (the settings dialog edits one).
    std::shared_ptr<Config> copy() const;
    // The one step that copies the settings into every library below the application core
    // that keeps its own copy: coreSettings(), elevationSettings(), the HTTP entry's proxy,
    // placesSettings(), barogramSettings(), xcSettings(), logbuchSettings(), driverSettings()
    // and flightTextSettings(). A new copy of a setting is filled here and nowhere else.
    void publishSettings() const;

private:
    void maskSecrets();
    // Hands changed passwords to the secrets store.
    void storeSecrets();
    // The passwords as the store holds them (by field name), to write only changed ones.
    QHash<QString, QString> storedSecrets_;
};

// The version text that writeToFile() stamps into the file; start-up sets it (default:
// the build's version text).
void setConfigVersionText(const QString& version);

// The process-wide settings object (never null: a new one with defaults until one is set).
std::shared_ptr<Config> currentConfig();
// Makes the object the current one and puts it in force (settingsChanged()).
void setCurrentConfig(std::shared_ptr<Config> config);

// Puts the current settings in force at once and everywhere: publishes them to the libraries
// (Config::publishSettings()), then tells the open windows (settingsNotifier()). Every window
// that changes a field of the current object calls it after the change.
void settingsChanged();

// Tells the open windows that the settings changed; the libraries have the new values then.
// A window that shows or keeps a setting connects to changed() with itself as context. After
// the settings dialog's OK the current object is a new one: keep none, fetch currentConfig().
class SettingsNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};
SettingsNotifier& settingsNotifier();

// APP:_PROCESSCONFIG: creates the settings object, loads "Logbuch.CFG" when it exists and
// makes it the current one; answers the logbook path (empty after an error, which is shown
// under the title "Start"). logbookName is the name given on the command line ("/LB"), empty
// when none. An unreadable settings file is first copied aside under a dated name
// ("Logbuch.CFG.unreadable-yyyyMMdd-hhmmss") so that no later write destroys it.
// The passwords come from the secrets store. The current object is replaced even after an
// error (by one with the defaults). The caller then sets the magnetic range from
// magneticRange and ORs huge into the large-display flag. Start-up loads the settings twice:
// with reported, an unreadable file is copied aside and reported only when reported does not
// already name it, and reported then names it.
QString processConfig(const QString& logbookName, QString* reported = nullptr);

// Number of the text that names the kept copy of an unreadable settings file ("%1").
inline constexpr int kKeptSettingsText = 90011;

// Registers the application core's persistent classes (app_classes.cpp).
void registerAppClasses();

}  // namespace vs
