// The editor of the standard flight class: its form, its fields, the country with its
// flag, the mode push buttons, the statistics heading and the IGC file name stepping.

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "app/startup_tables.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_images.h"
#include "logbook/logbuch.h"
#include "ui/gui_utilities.h"
#include "ui/small_controls.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight.h"
#include "ui/time_edit.h"
#include "windows/editors/editor_check_boxes.h"
#include "windows/editors/flight_editor.h"
#include "windows/editors/info_panes.h"
#include "windows/editors/standard_editor.h"
#include "windows/editors/utc_completion.h"

namespace vs {

using K = FormKind;

// Builds the form's table on the first call and returns the same object from then on. The names in
// the second column are the keys by which the code below finds its controls, as in
// control<QComboBox>("COUNTRYCODE"). Those lookups are guarded against null, so a renamed row
// raises no error here: the behaviour tied to it just stops.
const FormSpec& standardForm() {
    using namespace form;
    // Some rows share one place on purpose. CMBPRESET and CMBSTATISTICS both start at 361, 78,
    // GLAETTUNG lies across the same strip, and PSHONLINEMAP at 362, 106 covers part of CMBYEAR.
    // They can't be visible together, so a new control in this corner has to fit into the lists
    // modeControls returns for each mode.
    static const FormSpec spec{
        "DTAFLIGHT",
        420,
        150,
        {
            {100, "FLIGHTDATE", K::DatePicker, 0, "", 42, 9, 45, 13},
            {101, "AREA", K::Combo, 0, "", 113, 9, 81, 72, kSorted, "AREA"},
            {102, "TIMESTART", K::Time, 0, "", 42, 23, 22, 12},
            {103, "START", K::Combo, 0, "", 88, 23, 82, 72, kSorted, "START"},
            {104, "ALTSTART", K::Edit, 0, "", 171, 23, 25, 12, kRight},
            {105, "TIMELAND", K::Time, 0, "", 42, 36, 22, 13},
            {106, "LAND", K::Combo, 0, "", 88, 36, 82, 72, kSorted, "LAND"},
            {107, "ALTLAND", K::Edit, 0, "", 171, 36, 25, 13, kRight},
            {108, "UTCOFFSET", K::Time, 0, "", 65, 50, 23, 12, kNegative, "", "", 145},
            {109, "DAUER", K::Time, 0, "", 42, 50, 22, 12, kDisabled},
            {110, "MAXASCENT", K::AutoEdit, 0, "", 142, 50, 22, 12, kRight | kGreen, "", "999.9"},
            {111, "MAXDESCENT", K::AutoEdit, 0, "", 171, 50, 25, 12, kRight | kRed, "", "999.9"},
            {112, "MAXA1", K::Edit, 0, "", 42, 63, 22, 12, kRight},
            {113, "MAXA2", K::AutoEdit, 0, "", 65, 63, 23, 12, kRight},
            {114, "UEBERHOEHUNG", K::Edit, 0, "", 142, 63, 22, 12, kRight},
            {115, "GEWINN", K::Edit, 0, "", 171, 63, 25, 12, kRight},
            {116, "TASK", K::Edit, 0, "", 244, 63, 102, 12},
            // Wide enough for the largest values a flight brings: 1999.9 points, 999.9 km, 99999 m.
            {117, "XCPUNKTE", K::Edit, 0, "", 42, 77, 27, 12, kRight, "", "999.9"},
            {118, "XCKM", K::Edit, 0, "", 88, 77, 23, 12, kRight, "", "999.9"},
            {119, "DISTANCE", K::Edit, 0, "", 142, 77, 22, 12, kRight, "", "999.9"},
            {120, "SPEED", K::Edit, 0, "", 171, 77, 25, 12, kRight},
            {121, "PILOT", K::Combo, 0, "", 244, 23, 102, 72, kSorted, "PILOT"},
            {122, "WING", K::Combo, 0, "", 244, 36, 102, 42, kSorted, "WING"},
            {123, "REMARKS", K::Memo, 0, "", 42, 90, 164, 28},
            {124, "PASSENGER", K::Combo, 0, "", 244, 76, 102, 42, kSorted, "PASSENGER"},
            {125, "CLIMATE", K::Edit, 0, "", 244, 90, 102, 12},
            {126, "WINDBEARING", K::ComboList, 0, "", 244, 104, 28, 43, kSmallFont, "WINDBEARING"},
            {127, "WINDSPEED", K::Edit, 0, "", 273, 104, 16, 12, 0, "", "99", 0, 2},
            {128, "GLEITFLUG", K::Check, 117, "Gleitflug", 3, 129, 43, 10, kPanel | kBlue | kSmallFont},
            {129, "THERMIKFLUG", K::Check, 118, "Thermik", 3, 120, 43, 9, kPanel | kWine | kSmallFont},
            {130, "DYNAMIKFLUG", K::Check, 119, "Soaring", 3, 139, 43, 9, kPanel | kWine | kSmallFont},
            {131, "MOTORFLUG", K::Check, 120, "Motorflug", 48, 129, 47, 10, kPanel | kSmallFont},
            {132, "ACROFLUG", K::Check, 121, "Acroflug", 48, 139, 47, 9, kPanel | kSmallFont},
            {133, "TANDEM", K::Check, 125, "Tandem", 98, 120, 46, 9, kPanel | kSmallBold | kBlack},
            {134, "WALKANDFLY", K::Check, 122, "Walk && Fly", 48, 120, 47, 9, kPanel | kSmallBold},
            {135, "TOPLANDUNG", K::Check, 123, "Toplandung", 98, 139, 46, 9, kPanel | kSmallFont},
            {136, "AUSSEN", K::Check, 124, "Außenland.", 146, 139, 46, 9, kPanel | kSmallFont},
            {137, "KURS", K::Check, 126, "Ausbildung", 146, 129, 46, 10, kPanel | kSmallFont},
            {138, "SICHERHEITSFLUG", K::Check, 127, "SiT", 98, 129, 46, 10, kPanel | kSmallFont},
            {139, "IGC", K::IgcFile, 0, "", 259, 121, 70, 12},
            {140, "KML", K::KmlFile, 0, "", 259, 135, 70, 12},
            {142, "STATISTIK", K::Radio, 102, "Statistik", 352, 9, 51, 11, kPanel},
            {143, "BARO", K::Radio, 103, "Diagramm", 352, 20, 51, 12, kPanel},
            {144, "MAP", K::Radio, 104, "Karte", 352, 32, 51, 11, kPanel},
            {145, "TOTAL", K::Radio, 94024, "Totals", 352, 43, 51, 11, kPanel},
            {146, "IMAGES", K::Radio, 105, "Bilder", 352, 54, 51, 11, kPanel},
            {147, "MEMO", K::Radio, 98000, "Info", 352, 65, 51, 11, kPanel},
            {141, "STATISTICGROUP", K::RadioGroup, 101, "Modus (Doppelklick)", 347, 0, 71, 76},
            {148, "GLAETTUNG", K::Slider, 0, "", 378, 78, 35, 12},
            {149, "CMBPRESET", K::Combo, 0, "", 361, 78, 53, 27},
            {150, "CMBYEAR", K::Combo, 0, "", 361, 104, 53, 46, kCyan},
            {151, "CMBSTATISTICS", K::Combo, 0, "", 361, 78, 53, 57},
            {152, "ID", K::FixedText, 98015, "Flight ID", 2, 1, 140, 8, kFixedFont | kBlue},
            {153, "FT2", K::FixedText, 0, "km/h", 290, 106, 17, 7, kSmallFont | kGrey},
            {154, "FT12", K::FixedText, 130, "Vario", 104, 52, 38, 9},
            {155, "FT11", K::FixedText, 0, "/", 165, 65, 5, 10},
            {156, "FT8", K::FixedText, 0, "m/s", 196, 53, 13, 7, kSmallFont | kGrey},
            {157, "FT13", K::FixedText, 0, "m", 196, 65, 7, 8, kSmallFont | kGrey},
            {158, "FT14", K::FixedText, 0, "km/h", 196, 80, 14, 8, kSmallFont | kGrey},
            {159, "FIXEDTEXT9", K::FixedText, 107, "Wetter", 212, 92, 30, 8},
            {160, "FIXEDTEXT8", K::FixedText, 106, "Gerät", 212, 39, 30, 9},
            {161, "FTINFO", K::FixedText, 98000, "Info", 2, 92, 36, 9},
            {162, "FIXEDTEXT5", K::FixedText, 110, "Datum", 3, 11, 36, 9},
            {163, "FIXEDTEXT6", K::FixedText, 13347, "Pilot", 212, 25, 30, 8},
            {164, "FIXEDTEXT11", K::FixedText, 0, "MSL", 196, 25, 13, 8, kSmallFont | kGrey},
            {165, "FIXEDTEXT10", K::FixedText, 98017, "Wind", 212, 106, 30, 9},
            {166, "FIXEDTEXT17", K::FixedText, 115, "Aufgabe", 212, 65, 30, 9},
            {167, "FIXEDTEXT12", K::FixedText, 0, "MSL", 196, 39, 13, 7, kSmallFont | kGrey},
            {168, "FIXEDTEXT14", K::FixedText, 98018, "max.A1/A2", 3, 65, 36, 9},
            {169, "FIXEDTEXT16", K::FixedText, 116, "Überh./A3", 104, 65, 37, 9},
            {170, "FIXEDTEXT20", K::FixedText, 112, "Start", 3, 25, 35, 9},
            {171, "FIXEDTEXT21", K::FixedText, 113, "Landung", 3, 38, 36, 9},
            {172, "PSHCANCEL", K::Push, 98019, "&Reset", 362, 120, 53, 12},
            {173, "PSHSAVE", K::Push, 40315, "&Speichern", 362, 134, 53, 13},
            {174, "FIXEDTEXT28", K::FixedText, 114, "Dauer", 3, 52, 36, 9},
            {175, "FIXEDTEXT24", K::FixedText, 0, "km", 112, 80, 12, 7, kSmallFont | kGrey},
            {176, "FIXEDTEXT26", K::FixedText, 98020, "XC:", 3, 79, 12, 9},
            {177, "FIXEDTEXT27", K::FixedText, 94982, "Pkt.", 70, 80, 17, 7, kSmallFont | kGrey},
            {178, "BMPIGC", K::Bitmap, 0, "", 245, 122, 11, 10, 0, "", "bmpIGC"},
            {179, "BMPEARTH", K::Bitmap, 0, "", 245, 136, 11, 10, 0, "", "bmpEarth"},
            {180, "GGBTEST", K::Totals, 0, "", 371, 108, 38, 10},
            {181, "TIMESTARTUTC", K::Time, 0, "", 65, 23, 23, 12, kDisabled},
            {182, "CHECKFLUG", K::Check, 128, "Checkflug", 146, 120, 46, 9, kPanel | kBlack | kSmallFont},
            {183, "UTCOFFSETMODE", K::Edit, 0, "", 26, 77, 11, 12, kHidden | kDisabled},
            {184, "TIMELANDUTC", K::Time, 0, "", 65, 36, 23, 13, kDisabled},
            {185, "BMPCLIMBSINK", K::Bitmap, 0, "", 165, 52, 5, 10, 0, "", "bmpClimbSink"},
            {186, "FIXEDTEXT18", K::FixedText, 100, "Gebiet", 90, 11, 22, 9},
            {187, "FIXEDTEXT19", K::FixedText, 98021, "eff.", 128, 79, 12, 8},
            {188, "PSHONLINEMAP", K::Push, 12300, "&Offline", 362, 106, 53, 12, kHidden},
            {189, "COUNTRYCODE", K::ComboList, 0, "", 244, 9, 102, 42, kSorted},
            {190, "FIXEDTEXT22", K::FixedText, 129, "Land", 212, 11, 30, 9},
            {191, "STARTART", K::ComboList, 0, "", 192, 132, 48, 18, kSmallFont},
            {192, "FIXEDTEXT23", K::FixedText, 108, "Startart:", 193, 121, 44, 8, kSmallFont},
            {193, "INDEX", K::FixedText, 98016, "Index", 303, 1, 43, 8, kRight | kFixedFont | kBlue},
            {194, "PSHSTATISTIK", K::Push, 0, "", 403, 9, 12, 11, kFlat, "", "BMPSHOWWINDOWADDITIVE", 140},
            {195, "PSHBARO", K::Push, 0, "", 403, 20, 12, 11, kFlat, "", "BMPSHOWWINDOW", 141},
            {196, "PSHMAP", K::Push, 0, "", 403, 31, 12, 11, kFlat, "", "BMPSHOWWINDOW", 142},
            {197, "PSHTOTAL", K::Push, 0, "", 403, 42, 12, 11, kFlat, "", "BMPSHOWWINDOWADDITIVE", 143},
            {198, "PSHIMAGES", K::Push, 0, "", 403, 53, 12, 11, kFlat, "", "BMPSHOWWINDOW", 144},
            {199, "GRPPROPERTIES", K::GroupBox, 0, "", 0, 115, 244, 34},
            {200, "GRPPROPERTIES1", K::GroupBox, 0, "", 242, 115, 104, 34},
            {201, "PSHIGCUP", K::Push, 0, "+", 331, 121, 13, 12, kButtonBold},
            {202, "PSHIGCDOWN", K::Push, 0, "-", 331, 135, 13, 12, kButtonBold},
            {203, "FIXEDTEXT29", K::FixedText, 98, "Passagier", 212, 79, 30, 9},
            {204, "FT4", K::FixedText, 10020, "über", 363, 94, 19, 8},
            {205, "HARNESS", K::Combo, 0, "", 244, 50, 102, 41, kSorted, "HARNESS"},
            {206, "FIXEDTEXT25", K::FixedText, 149, "Gurtzeug", 212, 52, 30, 9},
            {207, "FT15", K::FixedText, 0, "m", 88, 65, 8, 8, kSmallFont | kGrey},
            {208, "FT16", K::FixedText, 0, "UTC", 88, 53, 14, 7, kSmallFont | kGrey},
        }};
    return spec;
}

namespace {

// Names the controls that carry a value of the flight, with the conversion each one needs. An
// entry without a second value takes the default conversion of EditorField. Captions, push buttons
// and the boxes that only steer the view, such as CMBPRESET or CMBYEAR, are left out. A new flight
// field needs a row here as well as one in standardForm.
const QList<EditorField>& standardFields() {
    using C = FieldConversion;
    static const QList<EditorField> fields{
        {"PILOT"},         {"AREA"},          {"WING"},          {"START"},
        {"LAND"},          {"ALTSTART", C::Number}, {"ALTLAND", C::Number}, {"WINDBEARING", C::Compass},
        {"WINDSPEED", C::Number}, {"GLEITFLUG"}, {"THERMIKFLUG"}, {"DYNAMIKFLUG"},
        {"MOTORFLUG"},     {"ACROFLUG"},      {"TOPLANDUNG"},    {"WALKANDFLY"},
        {"TIMESTART", C::Time}, {"TIMELAND", C::Time}, {"REMARKS"}, {"CLIMATE"},
        {"MAXASCENT", C::Number}, {"MAXA1", C::Number}, {"MAXA2", C::Number}, {"MAXDESCENT", C::Number},
        {"DAUER", C::Time}, {"UEBERHOEHUNG", C::Number}, {"GEWINN", C::Number}, {"TASK"},
        {"KML"},           {"DISTANCE", C::Number}, {"SPEED", C::Number}, {"TANDEM"},
        {"KURS"},          {"AUSSEN"},        {"SICHERHEITSFLUG"}, {"XCPUNKTE"},
        {"XCKM"},          {"TIMESTARTUTC"},  {"CHECKFLUG"},     {"IGC"},
        {"UTCOFFSET", C::Offset}, {"UTCOFFSETMODE", C::Number}, {"TIMELANDUTC"}, {"COUNTRYCODE"},
        {"STARTART"},      {"INDEX"},         {"PASSENGER"},     {"HARNESS"},
        {"FLIGHTDATE"},    {"ID"},
    };
    return fields;
}

}  // namespace

// ---- StandardEditor ---------------------------------------------------------------------

StandardEditor::StandardEditor(EditorHost& host, QWidget* parent)
    : FlightEditor(host, standardForm(), standardFields(), parent) {
    // The box shows the country's name and keeps its code as item data. fieldPut searches by that
    // code and fieldGet leads from the name back to it, so both depend on this pairing.
    if (auto* country = control<QComboBox>(QStringLiteral("COUNTRYCODE")))
        for (const CountryListRow& row : countryList()) country->addItem(row.name, row.code);
    // Countries west of Greenwich need a minus sign in this box; takeCountryOffset sets it through
    // setNegativ.
    if (auto* offset = control<SleTime>(QStringLiteral("UTCOFFSET"))) offset->setNegativErlaubt(true);
    // A colour given to these boxes (a value that differs from the recording) colours their
    // captions too.
    const std::pair<const char*, const char*> captioned[] = {
        {"COUNTRYCODE", "FIXEDTEXT22"}, {"STARTART", "FIXEDTEXT23"}, {"WINDBEARING", "FIXEDTEXT10"}};
    for (const auto& [box, caption] : captioned)
        if (auto* combo = control<CmbFlat>(QString::fromLatin1(box)))
            combo->setLabelControl(control<QLabel>(QString::fromLatin1(caption)));
    installEditorCheckBoxes(*this);
    for (const char* name : {"PSHSTATISTIK", "PSHBARO", "PSHMAP", "PSHTOTAL", "PSHIMAGES"})
        if (auto* b = control<QPushButton>(QString::fromLatin1(name))) {
            // The names are compared as QLatin1String because == on two const char pointers would
            // compare addresses and not text.
            const bool additive = QLatin1String(name) == QLatin1String("PSHSTATISTIK") ||
                                  QLatin1String(name) == QLatin1String("PSHTOTAL");
            b->setIcon(QIcon(holeBitmap(additive ? QStringLiteral("BMPSHOWWINDOWADDITIVE")
                                                 : QStringLiteral("BMPSHOWWINDOW"),
                                        true)));
        }
}

// Writes a value into its control. The country takes its own path because the box lists names
// while the flight holds codes; any other field goes to the base class. Afterwards a write to one
// of the four fields that feed the UTC calculation starts it, unless a calculation or a country
// change is already under way.
QVariant StandardEditor::fieldPut(const QString& fieldName, const QVariant& value) {
    const QString field = fieldName.toUpper();
    QVariant result;
    if (field == QLatin1String("COUNTRYCODE")) {
        auto* combo = control<QComboBox>(field);
        if (combo) {
            // The code is put in capitals first, so "de" finds the item "DE". For an unknown code
            // findData gives -1, and setting index -1 clears the choice instead of leaving the
            // previous flight's country in the box.
            const int index = combo->findData(flightvalues::valueText(value).toUpper());
            combo->setCurrentIndex(index);
        }
        // The value goes back as it was passed in, neither in capitals nor checked against the
        // list.
        result = value;
        countryCodeSelect();
    } else {
        result = FlightEditor::fieldPut(field, value);
    }
    // utcRunning_ holds the calculation back while updateTimeStartUtc or takeCountryOffset writes
    // these same fields. Without it, one write could start the next calculation from a
    // half-changed set of values.
    if (!utcRunning_ && (field == QLatin1String("TIMESTART") || field == QLatin1String("TIMELAND") ||
                         field == QLatin1String("UTCOFFSET") || field == QLatin1String("UTCOFFSETMODE")))
        updateTimeStartUtc();
    return result;
}

// The counterpart of fieldPut: for the country it turns the name on display back into the code.
// Without the control it returns an invalid QVariant, which callers using toString() see as an
// empty text.
QVariant StandardEditor::fieldGet(const QString& fieldName) const {
    const QString field = fieldName.toUpper();
    if (field == QLatin1String("COUNTRYCODE")) {
        auto* combo = control<QComboBox>(field);
        if (!combo) return {};
        for (const CountryListRow& row : countryList())
            if (row.name == combo->currentText()) return row.code;
        // A text that matches no country name comes back unchanged, so the result need not be a
        // code. safeCountryCode exists for callers that need one from the table.
        return combo->currentText();
    }
    return FlightEditor::fieldGet(field);
}

// The base class switches the state first, then the times are brought in step. Leaving the edited
// state calculates nothing and so writes no time fields.
void StandardEditor::setEdited(bool edited) {
    FlightEditor::setEdited(edited);
    if (edited) updateTimeStartUtc();
}

// Only a choice made by hand reaches the body; writes under a ProgramWrite guard are left out.
// fieldPut updates the flag itself but never calls takeCountryOffset, so filling the form with a
// flight keeps the offset stored with that flight.
void StandardEditor::afterSelect(const QString& name) {
    if (name == QLatin1String("COUNTRYCODE") && !programWriting()) {
        countryCodeSelect();
        takeCountryOffset();
    }
}

QString StandardEditor::safeCountryCode() const {
    const QString code = fieldGet(QStringLiteral("COUNTRYCODE")).toString();
    // The code names a file: only a code of the country table.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{2,3}$"));
    // Two tests in a row: the pattern admits only two or three capital letters, which keeps
    // separators and dots out of the file name, and the loop then demands a row in the country
    // table. "DE" passes if the table has it; "de" and a country name such as "Austria" give an
    // empty text.
    if (!pattern.match(code).hasMatch()) return {};
    for (const CountryListRow& row : countryList())
        if (row.code == code) return code;
    return {};
}

// Shows the flag that belongs to the country now in the box. It reads the box itself, so the new
// choice must be set before the call, as fieldPut does.
void StandardEditor::countryCodeSelect() {
    auto* combo = control<QComboBox>(QStringLiteral("COUNTRYCODE"));
    if (!combo) return;
    // The label is made on the first call, and until then flag() returns null. The test also keeps
    // the box from shrinking by another 30 pixels at each change of country.
    if (!flag_) {
        // The 30 pixels taken from the box are the gap of 4 and the flag's width of 26, so the
        // right edge stays where it was. A box at x 400 with width 200 shrinks to 170; the flag
        // then starts at 574 and ends at 600.
        combo->resize(combo->width() - 30, combo->height());
        flag_ = new QLabel(this);
        flag_->setObjectName(QStringLiteral("COUNTRYFLAG"));
        flag_->setGeometry(combo->x() + combo->width() + 4, combo->y() - 3 + 3, 26, combo->height());
        flag_->setScaledContents(true);
        // A child widget added to a form that is already visible stays hidden until it is shown
        // explicitly.
        flag_->show();
    }
    // Goes through safeCountryCode and not fieldGet, because the code becomes part of a resource
    // name and of a path below IMAGES.
    const QString code = safeCountryCode();
    QPixmap picture;
    if (!code.isEmpty())
        picture = holeBitmap(QStringLiteral("BMPDYNFLAG") + code, true,
                             programFolder() + QStringLiteral("IMAGES/") + code + QStringLiteral(".bmp"));
    // Covers both an empty code and a code without a picture. The label is therefore always given
    // a new pixmap and can't keep the flag of the country before.
    if (picture.isNull()) picture = holeBitmap(QStringLiteral("BMPNONE"), true);
    flag_->setPixmap(picture);
}

// Puts the caption together from the kind of statistics, the period and the number of flights.
// With 12 visible flights out of 340 and a filter set, the count reads "12/340" and the filter
// text ends the line; without a filter it is just "12". The const_cast is needed because this
// method is const and host() is not.
QString StandardEditor::statInfo() const {
    auto* kinds = control<QComboBox>(QStringLiteral("CMBSTATISTICS"));
    auto* periods = control<QComboBox>(QStringLiteral("CMBYEAR"));
    // The caption of the statistics window: in the pilot's language, like the form's own "über".
    const QString flights = QLatin1Char(' ') + pdbTxt(18480);
    QString text = (kinds ? kinds->currentText() : QString()) + QLatin1Char(' ') + pdbTxt(10020) + QLatin1Char(' ') +
                   (periods ? periods->currentText() : QString()) + QStringLiteral("; ") + pdbTxt(10060) +
                   QLatin1Char(' ') + QString::number(const_cast<StandardEditor*>(this)->host().visibleCount());
    const QString filter = const_cast<StandardEditor*>(this)->host().filterText();
    if (filter.isEmpty()) return text + flights;
    return text + QLatin1Char('/') + QString::number(const_cast<StandardEditor*>(this)->host().logbookCount()) +
           flights + QStringLiteral("; ") + filter;
}

// Sets the map button's text and visibility for the present flight. Outside mode 3, the map, it
// returns at once and leaves the button as it is.
void StandardEditor::updateOnlineMapButton() {
    if (statMode() != 3) return;
    QWidget* button = control(QStringLiteral("PSHONLINEMAP"));
    if (!button) return;
    const FlightPtr f = flight();
    if (!f || !host().online()) {
        button->hide();
        return;
    }
    // The text depends on whether the flight's picture file exists at this moment. Anything that
    // writes or removes that file has to call this method afterwards, as pshOnlineMap does.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setText(QStringLiteral("> ") + pdbTxt(QFileInfo::exists(smallMapFileName(*f)) ? 98022 : 12300));
    button->show();
}

// Works as a switch: with a stored picture a press while online removes it, and the next press
// takes a new one from the map pane. Without a flight or a file name nothing happens.
void StandardEditor::pshOnlineMap() {
    const FlightPtr f = flight();
    if (!f) return;
    const QString file = smallMapFileName(*f);
    if (file.isEmpty()) return;
    // A file below kMinPictureBytes doesn't count as a picture. It goes to the second branch and
    // is written anew from the map pane.
    const QFileInfo stored(file);
    if (stored.isFile() && stored.size() >= MapPreviewPane::kMinPictureBytes) {
        // Offline the stored picture is all the pilot has: it stays.
        if (host().online()) QFile::remove(file);
    } else if (mapWindow() && mapWindow()->hardCopyToFile(file)) {
        // The picture of a flight the logbook file does not hold yet goes with a logbook given
        // up unsaved, as the flight does.
        if (const LogbuchPtr logbook = mainLogbuch()) logbook->writtenForFlight(*f, file);
    }
    // Must follow the file work above, since the button's text is chosen by looking for the file
    // again. The pane is repainted only if the map is the mode on display.
    updateOnlineMapButton();
    if (mapWindow() && statMode() == 3) mapWindow()->paintPane();
    host().refreshCurrent();
}

void StandardEditor::buttonCommand(const QString& name) {
    if (name == QLatin1String("PSHONLINEMAP")) {
        pshOnlineMap();
        return;
    }
    if (name == QLatin1String("PSHIGCUP") || name == QLatin1String("PSHIGCDOWN")) {
        const FlightPtr f = flight();
        // A flight without an ID is left alone: its IGC name is not stepped.
        if (!f || f->id().isEmpty()) return;
        const bool moved = name == QLatin1String("PSHIGCUP") ? increaseIgcName(*f) : decreaseIgcName(*f);
        if (!moved) return;
        // Reached only if the name really moved, so a step that fails neither marks the logbook as
        // changed nor reloads the form. The reread comes last and brings the new name into the
        // controls.
        host().setChange(true);
        host().refreshCurrent();
        reread(f, true);
    }
}

// The chart kinds are kept as item data of the preset box, not in its visible text. A missing box,
// no selection and an empty list all give nullopt, so a caller that gets a list can rely on at
// least one entry.
std::optional<QStringList> StandardEditor::baroPreset() const {
    auto* preset = control<QComboBox>(QStringLiteral("CMBPRESET"));
    if (!preset || preset->currentIndex() < 0) return std::nullopt;
    const QStringList kinds = preset->currentData().toStringList();
    if (kinds.isEmpty()) return std::nullopt;
    return kinds;
}

void StandardEditor::showBaroWindow(const FlightPtr& shown, bool mapOnly) {
    openBaroWindow(shown, mapOnly);
}

// Adds the map button to the base class's list under the same conditions by which
// updateOnlineMapButton shows it: mode 3, a flight, and the program online. Change both together,
// or one will show what the other hides.
QList<QWidget*> StandardEditor::modeControls(int mode) const {
    QList<QWidget*> list = FlightEditor::modeControls(mode);
    // The online map's switch is offered only while the program is online.
    if (mode == 3 && flight() && const_cast<StandardEditor*>(this)->host().online())
        list << control(QStringLiteral("PSHONLINEMAP"));
    return list;
}

// Collects the time fields, lets completeUtc work out the missing side and writes that side back.
// For a flight with track times the UTC times lead and the local ones follow; for any other flight
// it is the other way round.
void StandardEditor::updateTimeStartUtc() {
    const FlightPtr f = flight();
    if (utcRunning_ || !f) return;
    // The flag is cleared by hand at the end, not by a guard object. A return added in between
    // would leave it set, and no later change would bring the times in step again.
    utcRunning_ = true;
    UtcFields fields;
    fields.timeStart = fieldGet(QStringLiteral("TIMESTART")).toString();
    fields.timeLand = fieldGet(QStringLiteral("TIMELAND")).toString();
    fields.offset = fieldGet(QStringLiteral("UTCOFFSET")).toString();
    fields.mode = static_cast<int>(fieldGet(QStringLiteral("UTCOFFSETMODE")).toDouble());
    fields.date = fieldGet(QStringLiteral("FLIGHTDATE")).toDate();
    // The take-off longitude comes from the flight, not from a control. It is in 1/100000 degree,
    // so 1150000 stands for 11.5 degrees, and it matters for mode 0, where the offset is found
    // automatically.
    fields.longitude = f->property(QStringLiteral("LAENGESTART")).toInt();
    if (f->igcBased()) {
        // A track read without its UTC times takes them from its barogram, rebuilt from the
        // IGC file when needed.
        if (const auto raw = f->rawFlightAs<RawFlight>(); raw && raw->timeStartUtc().isEmpty()) {
            updateBarogram(*f, false);
            // The raw flight is fetched again because updateBarogram may have changed what the
            // flight holds. If there is still no barogram, the UTC times stay empty.
            if (const auto updated = f->rawFlightAs<RawFlight>(); updated && updated->baro()) {
                updated->setTimeStartUtc(updated->baro()->timeStartUtc());
                updated->setTimeLandUtc(updated->baro()->timeLandUtc());
            }
        }
        // An IGC flight counts as track based only once its UTC start is known. Otherwise
        // trackBased stays false and the flight is treated like one entered by hand, with UTC
        // derived from the local times.
        if (const auto raw = f->rawFlightAs<RawFlight>(); raw && !raw->timeStartUtc().isEmpty()) {
            fields.trackBased = true;
            fields.trackStartUtc = raw->timeStartUtc();
            fields.trackLandUtc = raw->timeLandUtc();
        }
    }
    const UtcFields done = completeUtc(fields);
    {
        ProgramWrite guard(*this);
        // Only the derived side is written, so the times the calculation started from are not
        // touched. A track start of 10:00:00 UTC with offset 02:00 and mode 1 puts 12:00:00 into
        // TIMESTART.
        if (fields.trackBased) {
            // The calls name FlightEditor so that they bypass this class's fieldPut and its start
            // of the calculation.
            FlightEditor::fieldPut(QStringLiteral("TIMESTART"), done.timeStart);
            FlightEditor::fieldPut(QStringLiteral("TIMELAND"), done.timeLand);
        } else {
            FlightEditor::fieldPut(QStringLiteral("TIMESTARTUTC"), done.timeStartUtc);
            FlightEditor::fieldPut(QStringLiteral("TIMELANDUTC"), done.timeLandUtc);
        }
    }
    utcRunning_ = false;
}

// Takes over the offset of the chosen country for the flight's date. If the country yields none,
// it returns before any write and the offset already in the form stays.
void StandardEditor::takeCountryOffset() {
    const QString code = fieldGet(QStringLiteral("COUNTRYCODE")).toString();
    const std::optional<double> hours = countryUtcOffset(code, fieldGet(QStringLiteral("FLIGHTDATE")).toDate());
    if (!hours) return;
    // Offset and mode are two writes that only make sense together. The flag keeps a calculation
    // from running between them with the new offset and the old sign.
    utcRunning_ = true;
    {
        ProgramWrite guard(*this);
        FlightEditor::fieldPut(QStringLiteral("UTCOFFSET"), offsetText(*hours));
        // Size and sign are stored apart: -3.5 hours become "03:30" with mode -1. Zero hours get
        // mode 1, not 0, because 0 would ask for the automatic offset.
        FlightEditor::fieldPut(QStringLiteral("UTCOFFSETMODE"), *hours < 0 ? -1 : 1);
        if (auto* offset = control<SleTime>(QStringLiteral("UTCOFFSET"))) {
            offset->setActive(true);
            offset->setNegativ(*hours < 0);
        }
    }
    // Has to be cleared before the next call, since updateTimeStartUtc returns at once while it is
    // set.
    utcRunning_ = false;
    updateTimeStartUtc();
}

FlightEditor* createStandardEditor(EditorHost& host, QWidget* parent) {
    return new StandardEditor(host, parent);
}

}  // namespace vs
