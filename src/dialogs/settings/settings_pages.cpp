/*
 * Supplies the contents of the settings dialog as data: pages made of groups, groups made of
 * fields, each field with its stored name, text number, German caption, kind and range. f() makes
 * one field, buildSettingsPages() lists them page by page, and settingsPages() keeps the finished
 * table for its callers. settingsFieldsKeptElsewhere() names settings fields that have no row in
 * that table.
 */
#include "dialogs/settings/settings_pages.h"

#include <QStringList>

namespace vs {

namespace {
using K = SettingsField;

// The defaults make the short form a check row: f("AUTOSORT", 93935, "...") gives kind Check with
// min and max 0. Text, password and read-only rows leave the range at 0 and 0 too, where it states
// no limit. Integer, Number and Slider rows must give their own. The limits are doubles because
// the XC factors start at 0.1.
SettingsField f(const char* field, int text, const char* caption, K::Kind kind = K::Check,
                double min = 0, double max = 0) {
    // Captions hold umlauts as two UTF-8 bytes each, so fromLatin1 would turn the "ä" of
    // "Glättungsfaktor" into two characters. The stored names are plain ASCII, for which both
    // conversions give the same result.
    return {QString::fromLatin1(field), text, QString::fromUtf8(caption), kind, min, max};
}

// A page is {name, text number, title, groups}, a group {text number, title, fields}. A group with
// 0 and {} has no title; one with 0 and a wording, such as "DHV-XC", has a title without a text
// number. The position in the list sets the order, not the text number: 93915 stands before 93910
// on the first page.
QList<SettingsPage> buildSettingsPages() {
    QList<SettingsPage> pages;
    // The prefix LB_ marks a field of the logbook, not of the settings object; that is why the
    // plain name COUNTSTART can stand in settingsFieldsKeptElsewhere() while the first flight
    // number is still edited here. Both smoothing factors start at 1, which keeps 0 out.
    pages.append(
        {QStringLiteral("otpAllgemeines"),
         93901,
         QStringLiteral("Allgemeines"),
         {{0,
           {},
           {f("BAROCALCINTERVAL", 93908,
              "Glättungsfaktor für Steigratenermittlung aus GPS-Höhen (Std.=2)", K::Integer, 1, 20),
            f("GLAETTUNG", 93909, "Glättungsfaktor für Barogrammdarstellung", K::Integer, 1, 5),
            f("LB_COUNTSTART", 93915, "Flugzählung beginnend bei", K::Integer, 0, 100000),
            f("AUTOUPDATECHECK", 93910, "Automatische Suche nach Updates beim Programmstart"),
            f("FASTSTART", 93912, "Beschleunigter Start (Kartenvorschau aus, kein Online-Test)"),
            f("FLAG_SUSPENDEMPTYCACHEWARNING", 93911,
              "Keine Benachrichtigung über automatische Speicherbereinigungen")}},
          {94037,
           QStringLiteral("Karten und Höhen"),
           {f("OWNMAPS", 93913, "Offline-Höhenkarten bevorzugen"),
            f("OWNMAPSBUILD", 93914, "Eigene Höhenkarten bei Bedarf erstellen"),
            f("AUTOHGTDOWNLOAD", 93917, "Höhendaten ohne Nachfrage herunterladen"),
            f("ELEVATIONBYCGIAR", 93918, "CGIAR-Höhenkacheln verwenden"),
            f("SUPPRESSOVERLAYS", 93916, "Overlays unterdrücken")}}}});
    // Some captions state their range, so the wording, its translations and the limits must change
    // together: "Magnetreichweite (30-250)" goes with 30 and 250, and MAXELEMENTS,
    // LOCATIONLISTWIDTH and DIRECTINPUTDELAY work the same way. The home position is in signed
    // degrees, latitude -90 to 90 and longitude -180 to 180. These limits do not catch swapped
    // values: 11.5 and 47.5 pass either way round.
    pages.append(
        {QStringLiteral("otpAnzeige"),
         93902,
         QStringLiteral("Anzeige"),
         {{94036,
           QStringLiteral("Fenster"),
           {f("MAGNETICWINDOW", 93929, "Magnetmodus für Fenster"),
            f("MAGNETICRANGE", 93930, "Magnetreichweite (30-250)", K::Integer, 30, 250),
            f("AUTORESTOREATSTART", 93934, "Gespeichertes Fensterlayout beim Start laden"),
            f("TABLET", 93926, "Tablet-Unterstützung -> wirkt erst nach Neustart"),
            f("HUGE", 93933, "Fonts 140%"),
            f("NOCHECKIMAGESIZES", 93921,
              "Platzbedarf angefügter Bilder in Flugliste unterdrücken (schneller)"),
            f("BAROMAP", 93922, "Barogramme im Flugfenster mit Flugvorschau"),
            f("MULTIPLEFLIGHTS", 93931, "Alle markierten Flüge im Infobereich anzeigen"),
            f("GOOGLEMAPSSHOWCLIMB", 93928, "Flug farbcodieren"),
            f("MAXELEMENTS", 93927, "Max.Kartenelemente (50-1000)", K::Integer, 50, 1000),
            f("ROZURIZIZSTANDARDURL", 93925, "XC-Planner URL (leer=Standard)", K::Text)}},
          {94038,
           QStringLiteral("Ortslisten"),
           {f("LOCATIONLISTWIDTH", 93923, "Breite Ortsliste (200-400)", K::Integer, 200, 400),
            f("DIRECTINPUTDELAY", 93924, "Direkteingabe (1500-5000 ms)", K::Integer, 1500, 5000),
            f("AUTOSORT", 93935, "Ortsliste automatisch sortieren"),
            f("LOCATIONSASKML", 93932, "Ortslisten immer auch als KML mit speichern"),
            f("HOMEBREITE", 93936, "Heimatposition Breite (Grad)", K::Number, -90, 90),
            f("HOMELAENGE", 93937, "Heimatposition Länge (Grad)", K::Number, -180, 180)}}}});
    // VARIO and DEVICEINFOSTRING are ReadOnly, so this page only shows them; the caption of VARIO
    // sends the pilot to the vario dialog for the choice. The token and drive rows are free text,
    // and the table sets no limit on what they hold.
    pages.append(
        {QStringLiteral("otpVario"),
         93903,
         QStringLiteral("Vario/GPS"),
         {{0,
           {},
           {f("VARIO", 93938, "Vario (Einstellung nur im Vario-Dialog sinnvoll)", K::ReadOnly),
            f("DEVICEINFOSTRING", 93939, "Geräteinformation", K::ReadOnly),
            f("VARIOAUTOCOMMIT", 93944, "Vario-Dialog: direkt übernehmen"),
            f("FLYMASTERWAYPOINTSASLANDING", 93940,
              "Wegpunkte als Landefelder (für Schnellzugriff am Gerät)"),
            f("ADDITIONALPORTNAMES_PROLIFIC", 93941, "COM-Tokens FlyTec etc.:", K::Text),
            f("ADDITIONALPORTNAMES_FDTI", 93942, "COM-Tokens FlyMaster:", K::Text),
            f("ADDITIONALDRIVESTOTEST", 93943, "Dateisysteme: opt.Mappings", K::Text)}}}});
    // Both contest groups share the text numbers 93945, 93946, 93947, 93951 and 93952, so a
    // changed translation shows in both; the ending XCONTEST of the stored names keeps the two
    // accounts apart. IGCUPLOADTARGET stands under XContest but chooses between the two services,
    // 0 for DHV-XC and 1 for XContest. The optimisation factors start at 0.1, so a factor of 0 is
    // out of range.
    pages.append(
        {QStringLiteral("otpXc"),
         93904,
         QStringLiteral("XC/OLC"),
         {{0,
           QStringLiteral("DHV-XC"),
           {f("IGCUPLOADURL", 93945, "Upload-URL", K::ReadOnly),
            f("IGCUPLOADUSER", 93946, "Anmeldename", K::Text),
            f("IGCUPLOADPASSWORD", 93947, "Passwort", K::Password),
            f("IGCUPLOADVORNAME", 93948, "Vorname", K::Text),
            f("IGCUPLOADNAME", 93949, "Name", K::Text),
            f("IGCUPLOADGEBDAT", 93950, "Geb.", K::Date),
            f("IGCUPLOADCLASS", 93951, "Klasse", K::Integer, 0, 99),
            f("IGCUPLOADCERTIFICATION", 93952, "Kategorie/Zert.", K::Integer, 0, 99),
            f("IGCUPLOADBRANDID", 93953, "Hersteller-Nr.", K::Integer, 0, 65535),
            f("IGCUPLOADCOMMENTS", 93954, "Kommentare mit hochladen")}},
          {0,
           QStringLiteral("XContest"),
           {f("IGCUPLOADURLXCONTEST", 93945, "Upload-URL", K::ReadOnly),
            f("IGCUPLOADUSERXCONTEST", 93946, "Anmeldename", K::Text),
            f("IGCUPLOADPASSWORDXCONTEST", 93947, "Passwort", K::Password),
            f("IGCUPLOADCLASSXCONTEST", 93951, "Klasse", K::Integer, 0, 99),
            f("IGCUPLOADCERTIFICATIONXCONTEST", 93952, "Kategorie/Zert.", K::Integer, 0, 99),
            f("IGCUPLOADTARGET", 93955, "Ziel beim Hochladen aller Flüge (0=DHV-XC, 1=XContest)",
              K::Integer, 0, 1)}},
          {93956,
           QStringLiteral("XC-Optimierungsfaktoren (nur für lokale Berechnung; Serverregeln haben "
                          "Vorrang. DHV-Standard in Klammern)"),
           {f("XCFAKTORNORMAL", 93957, "Freie Strecke (1,5)", K::Number, 0.1, 10),
            f("XCFAKTORDREIECK", 93958, "Flaches Dreieck (1,75)", K::Number, 0.1, 10),
            f("XCFAKTORFAI", 93959, "FAI-Dreieck (2,0)", K::Number, 0.1, 10)}}}});
    // An empty offset and 00:00 are different answers: empty means automatic, 00:00 takes the UTC
    // time of the IGC file as local time. Code that handles the UtcOffset kind must therefore keep
    // "nothing entered" apart from zero. In the last group, the captions starting with "..."
    // finish the sentence of the group title, so a tick there means "do not ask", and such a row
    // loses its sense in another group.
    pages.append(
        {QStringLiteral("otpIgc"),
         93905,
         QStringLiteral("IGC-Erstellung/Import"),
         {{93960,
           QStringLiteral("Versatz Ortszeit/IGC (leer=auto, rot=Abzug, grün=Zuschlag, 00:00 -> "
                          "IGC-Zeit(UTC) wird zu Ortszeit)"),
           {f("UTCOFFSET", 93961, "Vorschlagswert f. IGC-Import", K::UtcOffset),
            f("UTCOFFSETVARIO", 93962, "Vorschlagswert f. IGC-Erzeugung", K::UtcOffset)}},
          {93963,
           QStringLiteral("Vorschlagswerte"),
           {f("IGCAREA", 93964, "Fluggebiet", K::Text), f("IGCSTART", 93965, "Startplatz", K::Text),
            f("IGCLAND", 93966, "Landeplatz", K::Text), f("IGCPILOT", 93967, "Pilot", K::Text),
            f("IGCWING", 93968, "Fluggerät", K::Text), f("IGCHARNESS", 93969, "Gurtzeug", K::Text),
            f("IGCCLIMATE", 93970, "Wetter", K::Text), f("IGCSTARTART", 93971, "Startart", K::Text),
            f("IGCCOUNTRYCODE", 93972, "Land", K::Text), f("IGCTHERMIKFLUG", 93973, "Thermikflug"),
            f("IGCTANDEM", 93974, "Tandem"), f("IGCWALKANDFLY", 93975, "Walk & Fly")}},
          {93976,
           QStringLiteral("IGC-Dateien aus Downloads"),
           {f("IGCCODE", 93977, "Pilotenkürzel", K::Text),
            f("IGCOLCID", 93978, "IGC-Code (erforderlich)", K::Text),
            f("IGCOLCCLASS", 93979, "Class", K::Text),
            f("IGCOLCCONTEST", 93980, "Contest", K::Text)}},
          {93981,
           QStringLiteral("Nicht nach Vorschlagswerten fragen für:"),
           {f("IGCAUTOIMPORT", 93982, "...importierte Flüge (Dateien)"),
            f("DOWNLOADAUTOIMPORT", 93983, "...importierte Flüge (Direktdownload)"),
            f("AUTOTHERMIK", 93984, "...Thermik (Tracks)"),
            f("VARIOAUTOIMPORT", 93985, "...neu aus Vario gelesene Flüge (Auto)"),
            f("VARIOAUTOOPTIMIZE", 93986, "XC-Optimierung ohne Nachfrage")}}}});
    // Each START row has a LAND twin with the same limits: 0 to 100 m for height, 0 to 200 m for
    // distance and 0 to 300 seconds for the margin. Changing one side alone makes take-off and
    // landing detection adjustable over different ranges. BAROVARIOLIMIT starts at 1, so the climb
    // rate limit cannot be set to 0.
    pages.append(
        {QStringLiteral("otpBarogramme"),
         93906,
         QStringLiteral("Barogramme"),
         {{0,
           {},
           {f("BAROVARIOLIMIT", 93988,
              "Grenzwert für ausgeblendete Trackpunkte ohne GPS-Höhe (Steigrate m/s) ", K::Slider,
              1, 100),
            f("BAROLEVELDIFFSTART", 93989,
              "Grenze für durchschnittliche Höhenänderung für Erkennung des Flugbeginns (m)",
              K::Slider, 0, 100),
            f("BAROLEVELDIFFLAND", 93990,
              "Grenze für durchschnittliche Höhenänderung für Erkennung des Flugendes (m)",
              K::Slider, 0, 100),
            f("BARODISTANCEDIFFSTART", 93991,
              "Grenze für durchschnittliche Ortsänderung für Erkennung des Flugbeginns (m)",
              K::Slider, 0, 200),
            f("BARODISTANCEDIFFLAND", 93992,
              "Grenze für durchschnittliche Ortsänderung für Erkennung des Flugendes (m)",
              K::Slider, 0, 200),
            f("BAROSECONDSDIFFSTART", 93993,
              "Puffer vor erstem Höhen-/Ortssprung am Start (Sekunden)", K::Slider, 0, 300),
            f("BAROSECONDSDIFFLAND", 93994,
              "Puffer nach letztem Höhen-/Ortssprung vor Aufzeichnungsende (Sekunden)", K::Slider,
              0, 300)}}}});
    // PROXYURL has a kind of its own because OK checks the proxy address, while PROXYPORT is held
    // to the 16-bit range 0 to 65535. GEONAMESONIMPORT has an effect only together with an account
    // in GEONAMESUSER, as the hint on the online page says. In MAPTILESURL the parts {z}, {x} and
    // {y} stand for the zoom level, column and row of a tile.
    pages.append(
        {QStringLiteral("otpInternet"),
         93907,
         QStringLiteral("Internet"),
         {{0,
           {},
           {f("NOPING", 93995, "Internet-Test abschalten (für Proxy-Betrieb)"),
            f("DROPBOXSQLITE", 94001, "Dropbox-Export / SQLite")}},
          {93996,
           QStringLiteral(
               "Proxy-Einstellungen für Online-Update und IGC-Direktdownload (optional)"),
           {f("PROXYURL", 93997, "Proxy-URL", K::IpAddress),
            f("PROXYPORT", 93998, "Proxy-Port (Default=80)", K::Integer, 0, 65535),
            f("PROXYUSERNAME", 93999, "Proxy-Account (optional)", K::Text),
            f("PROXYUSERPASSWORD", 94000, "Proxy-Password (optional)", K::Password)}},
          {0,
           {},
           {f("GEONAMESUSER", 94002, "Konto beim Geodienst (Höhe und Land von Orten)", K::Text),
            f("GEONAMESONIMPORT", 94003, "Orte beim Import online ergänzen")}},
          {94052,
           QStringLiteral("Kartenkacheln der Webkarte"),
           {f("MAPTILESURL", 94053, "Adresse ({z}/{x}/{y})", K::Text),
            f("MAPTILESATTRIBUTION", 94054, "Quellenangabe", K::Text)}},
          {94030,
           QStringLiteral("Synchronisation"),
           {f("SYNCMODEFLIGHTS", 94031, "Flüge (0-2)", K::Integer, 0, 2),
            f("SYNCMODELOCATIONS", 94032, "Orte (0-2)", K::Integer, 0, 2),
            f("SYNCIMAGES", 94033, "Bilder"), f("SYNCPROGRAMFILES", 94034, "Programmdateien"),
            f("SYNCOVERLAYS", 94035, "Overlays")}}}});
    return pages;
}
}  // namespace

const QList<SettingsPage>& settingsPages() {
    // Built on the first call and kept until the program ends, so references into it stay valid;
    // C++ guards this initialisation against two threads entering at once. The table holds text
    // numbers beside the German wording and looks up no translation, so a change of language does
    // not make it stale.
    static const QList<SettingsPage> pages = buildSettingsPages();
    return pages;
}

// Nothing here compares these names with the pages, so the two lists are kept apart by hand: a new
// settings field goes either into a row of buildSettingsPages() or into this list. Similar names
// are different fields: OVERLAYS stands here, SUPPRESSOVERLAYS and SYNCOVERLAYS have rows on the
// pages.
const QStringList& settingsFieldsKeptElsewhere() {
    // FARBEN is the colour group of "Anzeige", THERMALLIMITSERMITTLUNG the button of the
    // IGC page; the thermal-limits dialog keeps THERMALLIMITSANZEIGE, THERMALLIMITS and
    // UNTERGRENZEMETER; the time-zone list its choice; COUNTSTART is the logbook's field.
    static const QStringList kept = {QStringLiteral("VERSION"),
                                     QStringLiteral("FARBEN"),
                                     QStringLiteral("UTCOFFSETMODE"),
                                     QStringLiteral("UTCOFFSETMODEVARIO"),
                                     QStringLiteral("COMPORT"),
                                     QStringLiteral("BAUDRATE"),
                                     QStringLiteral("IGCMITBARO"),
                                     QStringLiteral("ORIGIN"),
                                     QStringLiteral("ORIGINSCREEN"),
                                     QStringLiteral("SIZE"),
                                     QStringLiteral("MAXIMIZED"),
                                     QStringLiteral("FLGPATH"),
                                     QStringLiteral("LOGBUCHPATH"),
                                     QStringLiteral("IGCPATH"),
                                     QStringLiteral("BROWSELAYOUT"),
                                     QStringLiteral("STATMODE"),
                                     QStringLiteral("VARIOCOUNTRYCODE"),
                                     QStringLiteral("GOOGLEMAPSURL"),
                                     QStringLiteral("LAYOUT"),
                                     QStringLiteral("LAYOUTFLIGHTJAR"),
                                     QStringLiteral("THERMALLIMITSERMITTLUNG"),
                                     QStringLiteral("THERMALLIMITSANZEIGE"),
                                     QStringLiteral("THERMALLIMITS"),
                                     QStringLiteral("AUTOZOOM"),
                                     QStringLiteral("TIMEZONESELECTSZ"),
                                     QStringLiteral("TIMEZONESELECT"),
                                     QStringLiteral("AIRSPACEFILTER"),
                                     QStringLiteral("LASTLOCATIONEXPORTMODE"),
                                     QStringLiteral("FASTCOMPORTCHECK"),
                                     QStringLiteral("LAYOUTS"),
                                     QStringLiteral("MESSAGEBOXES"),
                                     QStringLiteral("LANGUAGE"),
                                     QStringLiteral("COUNTSTART"),
                                     QStringLiteral("LASTSYNCFOLDER"),
                                     QStringLiteral("OVERLAYS"),
                                     QStringLiteral("LABELACROFLUG"),
                                     QStringLiteral("LABELGLEITFLUG"),
                                     QStringLiteral("LABELMOTORFLUG"),
                                     QStringLiteral("LABELTOPLANDUNG"),
                                     QStringLiteral("LABELSICHERHEITSFLUG"),
                                     QStringLiteral("LABELDYNAMIKFLUG"),
                                     QStringLiteral("LASTCSVEXPORT"),
                                     QStringLiteral("UNTERGRENZEMETER")};
    return kept;
}

}  // namespace vs
