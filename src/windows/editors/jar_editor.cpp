// The editor of the JAR-style flight class: block times, special time, landings,
// registration, co-pilot and functions, engine class and flight rules; no UTC times.

#include <QComboBox>

#include "foundation/texts.h"
#include "windows/editors/flight_editor.h"
#include "windows/editors/info_panes.h"

namespace vs {

using K = FormKind;

const FormSpec& jarForm() {
    using namespace form;
    static const FormSpec spec{
        "DTAFLIGHTJAR",
        419,
        150,
        {
            {100, "FLIGHTDATE", K::DatePicker, 0, "", 47, 9, 47, 14},
            {101, "TIMESTART", K::Time, 0, "", 46, 31, 24, 12},
            {102, "START", K::Combo, 0, "", 128, 31, 85, 72, kSorted, "START"},
            {103, "TIMELAND", K::Time, 0, "", 46, 46, 24, 12},
            {104, "LAND", K::Combo, 0, "", 128, 46, 85, 72, kSorted, "LAND"},
            {105, "DAUER", K::Time, 0, "", 73, 46, 24, 12, kDisabled},
            {106, "TASK", K::Edit, 0, "", 255, 89, 84, 12},
            {107, "PILOT", K::Combo, 0, "", 255, 31, 84, 72, kSorted, "PILOT"},
            {108, "WING", K::Combo, 0, "", 204, 11, 48, 72, kSorted, "WING"},
            {109, "REMARKS", K::Memo, 0, "", 255, 104, 84, 40},
            {110, "KURS", K::Check, 126, "Ausbildung", 45, 120, 47, 9, kSmallFont | kPanel},
            {111, "IGC", K::IgcFile, 0, "", 147, 118, 65, 13},
            {112, "KML", K::KmlFile, 0, "", 147, 132, 65, 13},
            {113, "ID", K::FixedText, 98015, "Flight ID", 10, 1, 114, 8, kRight | kFixedFont | kBlue},
            {114, "FIXEDTEXT8", K::FixedText, 98023, "Muster", 178, 12, 22, 11},
            {115, "FTINFO", K::FixedText, 98024, "Bemerk.", 226, 104, 26, 11},
            {116, "FIXEDTEXT5", K::FixedText, 110, "Datum", 10, 11, 30, 11},
            {117, "FIXEDTEXT6", K::FixedText, 13347, "Pilot", 226, 33, 22, 11},
            {118, "FIXEDTEXT17", K::FixedText, 98025, "Zweck", 226, 90, 26, 11},
            {119, "FIXEDTEXT20", K::FixedText, 98026, "Startzeit", 9, 32, 26, 11},
            {120, "FIXEDTEXT21", K::FixedText, 98027, "Landezeit", 9, 47, 33, 11},
            {121, "FIXEDTEXT29", K::FixedText, 98000, "Info", 10, 127, 27, 11},
            {122, "BMPIGC", K::Bitmap, 0, "", 130, 120, 11, 9, 0, "", "bmpIGC"},
            {123, "BMPEARTH", K::Bitmap, 0, "", 130, 134, 11, 10, 0, "", "bmpEarth"},
            {124, "CHECKFLUG", K::Check, 128, "Checkflug", 45, 134, 47, 10, kSmallBold | kBlack | kPanel},
            {125, "REGISTRATION", K::Combo, 0, "", 128, 11, 46, 72, kSorted, "REGISTRATION"},
            {126, "FIXEDTEXT9", K::FixedText, 98029, "Kennz.", 104, 12, 23, 11},
            {127, "PILOT2", K::Combo, 0, "", 255, 60, 84, 61, kSorted, "PILOT2"},
            {128, "FIXEDTEXT10", K::FixedText, 98030, "Copilot", 226, 62, 25, 11},
            {129, "DAUERBLOCK", K::Time, 0, "", 73, 75, 24, 12, kDisabled},
            {130, "TIMEOFFBLOCK", K::Time, 0, "", 46, 60, 24, 13},
            {131, "TIMEONBLOCK", K::Time, 0, "", 46, 75, 24, 12},
            {132, "FIXEDTEXT22", K::FixedText, 98031, "On Block", 9, 76, 30, 12},
            {133, "FIXEDTEXT23", K::FixedText, 98032, "Off Block", 9, 62, 33, 11},
            {134, "FIXEDTEXT24", K::FixedText, 98033, "nach", 104, 48, 22, 11},
            {135, "FIXEDTEXT25", K::FixedText, 98034, "von", 104, 33, 22, 11},
            {136, "PILOTJOB", K::Combo, 0, "", 255, 46, 84, 72, kSorted, "PILOTJOB"},
            {137, "PILOT2JOB", K::Combo, 0, "", 255, 75, 84, 63, kSorted, "PILOT2JOB"},
            {138, "ENGINE", K::Combo, 0, "", 255, 11, 84, 72, kSorted},
            {139, "TIMESPECIAL", K::Time, 0, "", 73, 89, 24, 12},
            {140, "RULES", K::Combo, 0, "", 168, 75, 44, 44, kSorted},
            {141, "FIXEDTEXT26", K::FixedText, 98035, "Regeln", 104, 78, 25, 11},
            {142, "FIXEDTEXT27", K::FixedText, 40102, "Landungen", 9, 105, 37, 12},
            {143, "LANDUNGEN", K::Edit, 0, "", 73, 103, 24, 12, 0, "", "99", 0, 2},
            {144, "FIXEDTEXT28", K::FixedText, 98037, "Sonderzeiten", 9, 91, 45, 11},
            {146, "STATISTIK", K::Radio, 102, "Statistik", 352, 9, 51, 11, kPanel},
            {147, "BARO", K::Radio, 103, "Diagramm", 352, 20, 51, 12, kPanel},
            {148, "MAP", K::Radio, 104, "Karte", 352, 32, 51, 11, kPanel},
            {149, "TOTAL", K::Radio, 94024, "Totals", 352, 43, 51, 11, kPanel},
            {150, "IMAGES", K::Radio, 105, "Bilder", 352, 54, 51, 11, kPanel},
            {151, "MEMO", K::Radio, 98000, "Info", 352, 64, 51, 11, kPanel},
            {152, "GLAETTUNG", K::Slider, 0, "", 380, 75, 35, 13},
            {153, "CMBPRESET", K::Combo, 0, "", 361, 74, 53, 28},
            {154, "CMBYEAR", K::Combo, 0, "", 362, 98, 52, 44, kCyan},
            {155, "CMBSTATISTICS", K::Combo, 0, "", 361, 74, 53, 57},
            {156, "PSHCANCEL", K::Push, 98019, "&Reset", 362, 120, 53, 12},
            {157, "GGBTEST", K::Totals, 0, "", 371, 112, 38, 10},
            {158, "PSHONLINEMAP", K::Push, 12300, "&Offline", 362, 106, 53, 12, kHidden},
            {159, "FTUEBER", K::FixedText, 10020, "über", 364, 89, 18, 8},
            {160, "PSHSTATISTIK", K::Push, 0, "", 403, 9, 12, 11, kFlat, "", "BMPSHOWWINDOWADDITIVE", 140},
            {161, "PSHBARO", K::Push, 0, "", 403, 20, 12, 11, kFlat, "", "BMPSHOWWINDOW", 141},
            {162, "PSHMAP", K::Push, 0, "", 403, 31, 12, 11, kFlat, "", "BMPSHOWWINDOW", 142},
            {163, "PSHTOTAL", K::Push, 0, "", 403, 42, 12, 11, kFlat, "", "BMPSHOWWINDOWADDITIVE", 143},
            {164, "PSHIMAGES", K::Push, 0, "", 403, 53, 12, 11, kFlat, "", "BMPSHOWWINDOW", 144},
            {165, "PSHSAVE", K::Push, 40315, "&Speichern", 362, 134, 53, 13},
            {145, "STATISTICGROUP", K::RadioGroup, 101, "Modus (Doppelklick)", 347, 0, 70, 76},
        }};
    return spec;
}

namespace {

const QList<EditorField>& jarFields() {
    using C = FieldConversion;
    static const QList<EditorField> fields{
        {"LANDUNGEN", C::Number}, {"RULES"},      {"TIMESPECIAL", C::Time}, {"ENGINE"},
        {"PILOT2JOB"},            {"PILOTJOB"},   {"TIMEONBLOCK", C::Time}, {"TIMEOFFBLOCK", C::Time},
        {"DAUERBLOCK", C::Time},  {"PILOT2"},     {"REGISTRATION"},         {"CHECKFLUG"},
        {"KML"},                  {"IGC"},        {"KURS"},                 {"REMARKS"},
        {"WING"},                 {"PILOT"},      {"TASK"},                 {"DAUER", C::Time},
        {"LAND"},                 {"TIMELAND", C::Time}, {"START"},         {"TIMESTART", C::Time},
        {"FLIGHTDATE"},           {"ID"},
    };
    return fields;
}

class JarEditor : public FlightEditor, public InfoPaneOwner {
public:
    JarEditor(EditorHost& host, QWidget* parent) : FlightEditor(host, jarForm(), jarFields(), parent) {
        // The boxes are wired already: their lists filled here are no edit of the pilot's.
        ProgramWrite guard(*this);
        if (auto* engine = control<QComboBox>(QStringLiteral("ENGINE")))
            engine->addItems({pdbTxt(98038), pdbTxt(98039)});
        if (auto* rules = control<QComboBox>(QStringLiteral("RULES")))
            rules->addItems({QStringLiteral("IFR"), QStringLiteral("VFR")});
        setAutoFillBackground(true);
    }
    std::optional<QStringList> baroPreset() const override {
        auto* preset = control<QComboBox>(QStringLiteral("CMBPRESET"));
        if (!preset || preset->currentIndex() < 0) return std::nullopt;
        const QStringList kinds = preset->currentData().toStringList();
        return kinds.isEmpty() ? std::nullopt : std::optional<QStringList>(kinds);
    }
    void switchBaroMap() override { FlightEditor::switchBaroMap(); }
    void showBaroWindow(const FlightPtr& shown, bool mapOnly) override { openBaroWindow(shown, mapOnly); }
    std::optional<int> editorStatMode() const override { return statMode(); }
};

}  // namespace

FlightEditor* createJarEditor(EditorHost& host, QWidget* parent) {
    return new JarEditor(host, parent);
}

}  // namespace vs
