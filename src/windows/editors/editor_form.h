#pragma once
// The flight editors' forms as tables: each control with its id, name, kind, caption, place
// in dialog units and look. buildForm() makes the controls in table order (which is the tab
// order) and places them by the font's dialog units, so a form keeps its arrangement and
// grows with the font.
//
//   const QList<QWidget*> made = buildForm(editor, standardForm());
//   auto* pilot = editor.findChild<QComboBox*>("PILOT");

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace vs {

enum class FormKind {
    DatePicker,  // date of the flight, "d.M.yy"
    Time,        // HH:MM
    AutoEdit,    // a number edit whose double click restores the recorded value
    Edit,
    Memo,        // several lines
    Combo,       // with an edit field
    ComboList,   // a drop-down list without edit field
    Check,
    Radio,
    RadioGroup,
    Slider,
    FixedText,
    Push,
    GroupBox,
    Totals,  // the totals/statistics chart box
    IgcFile,
    KmlFile,
    Bitmap,  // a static picture of the form
};

// Look and behaviour bits of a form control.
namespace form {
constexpr unsigned kRight = 1u << 0;
constexpr unsigned kDisabled = 1u << 1;
constexpr unsigned kHidden = 1u << 2;
constexpr unsigned kSmallFont = 1u << 3;
constexpr unsigned kSmallBold = 1u << 4;
constexpr unsigned kFixedFont = 1u << 5;
constexpr unsigned kButtonBold = 1u << 6;
constexpr unsigned kSorted = 1u << 7;
constexpr unsigned kPanel = 1u << 8;  // the form's background behind a check or radio button
constexpr unsigned kBlue = 1u << 9;
constexpr unsigned kWine = 1u << 10;
constexpr unsigned kGreen = 1u << 11;
constexpr unsigned kRed = 1u << 12;
constexpr unsigned kGrey = 1u << 13;
constexpr unsigned kBlack = 1u << 14;
constexpr unsigned kCyan = 1u << 15;  // a cyan background
constexpr unsigned kFlat = 1u << 16;  // a flat picture button
constexpr unsigned kNegative = 1u << 17;  // a time field that takes negative offsets
}  // namespace form

struct FormControl {
    int id = 0;
    const char* name = "";  // the control's name: the field it shows, or the command it runs
    FormKind kind = FormKind::FixedText;
    int textNumber = 0;  // 0: the caption is the literal
    const char* caption = "";
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    unsigned flags = 0;
    const char* list = "";  // "PILOT": the logbook's value list PILOTLIST fills it
    const char* picture = "";  // a resource picture (bitmaps) or an input picture ("999.9")
    int toolTip = 0;  // text number of the tool tip
    int maxLength = 0;
};

struct FormSpec {
    const char* className = "";  // "DTAFLIGHT"
    int width = 0, height = 0;    // dialog units
    QList<FormControl> controls;
};

// Dialog units of a font: x is a quarter of the font's average character width, y an eighth
// of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect toPixels(int x, int y, int w, int h) const;
    int x(int units) const;
    int y(int units) const;

private:
    double baseX_ = 1;
    double baseY_ = 1;
};

// The form's background, RGB (217, 224, 225).
QColor formBackground();

// Makes the controls of the form as children of the parent, named as the table names them;
// a radio group's buttons are those with the kind Radio that follow it in the table (the
// group itself is a frameless group box made after them).
QList<QWidget*> buildForm(QWidget& parent, const FormSpec& spec, const DialogUnits& units);

}  // namespace vs
