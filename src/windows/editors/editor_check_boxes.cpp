// Ctrl and Shift clicks on the editor's flight-kind check boxes.

#include "windows/editors/editor_check_boxes.h"

#include <QCheckBox>
#include <QMouseEvent>

#include "app/config.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/one_value_dialog.h"
#include "ui/window_snapping.h"
#include "windows/editors/flight_editor.h"

namespace vs {

namespace {

// Gives a flight editor's check boxes a second meaning for clicks with Ctrl or Shift held.
// installEditorCheckBoxes() attaches one EditorCheckBox to each box the form has, and each sits as
// an event filter that sees the mouse release before its box does: it either handles the click
// itself or lets the box tick as usual. User labels live in the current Config, reached through
// labelField(), and updateCaption() rebuilds the caption from there. The label question is one
// static shared by all boxes.
EditorCheckBox::LabelQuestion& labelQuestion() {
    static EditorCheckBox::LabelQuestion question;
    return question;
}

// The settings field that keeps the user label of a flag (LABEL + flag).
QString* labelField(Config& config, const QString& property) {
    // The result points into the caller's Config, so the caller must hold its shared_ptr while
    // using it. A flag without a label field gives null.
    const QString p = property.toUpper();
    if (p == QLatin1String("GLEITFLUG")) return &config.labelGleitFlug;
    if (p == QLatin1String("DYNAMIKFLUG")) return &config.labelDynamikFlug;
    if (p == QLatin1String("MOTORFLUG")) return &config.labelMotorFlug;
    if (p == QLatin1String("ACROFLUG")) return &config.labelAcroFlug;
    if (p == QLatin1String("TOPLANDUNG")) return &config.labelTopLandung;
    if (p == QLatin1String("SICHERHEITSFLUG")) return &config.labelSicherheitsFlug;
    return nullptr;
}

QString withoutTrailingBlanks(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

}  // namespace

void EditorCheckBox::setLabelQuestion(LabelQuestion question) {
    labelQuestion() = std::move(question);
}

// The form's caption is stored before updateCaption() can replace it, so that it can come back
// once the label is cleared. The box is the parent and deletes this object.
EditorCheckBox::EditorCheckBox(FlightEditor& editor, QCheckBox* box, const QString& property, bool userLabel)
    : QObject(box), editor_(editor), box_(box), property_(property.toUpper()), userLabel_(userLabel),
      initialCaption_(box->text()) {
    setObjectName(QStringLiteral("CHKEDITOR") + property_);
    box->installEventFilter(this);
    updateCaption();
}

QString EditorCheckBox::configLabel() const {
    if (!userLabel_) return {};
    const std::shared_ptr<Config> config = currentConfig();
    QString* field = config ? labelField(*config, property_) : nullptr;
    if (!field) return {};
    const QString label = withoutTrailingBlanks(*field);
    // Compared after trimming and with case: "NIL " counts as no label, "nil" is shown as it
    // stands.
    return label == QLatin1String("NIL") ? QString() : label;
}

void EditorCheckBox::updateCaption() {
    if (!userLabel_) return;
    const QString label = configLabel();
    box_->setText(label.isEmpty() ? initialCaption_ : label);
}

void EditorCheckBox::setFilter() {
    const QString description = properPdbTxt(10044) + QLatin1Char(' ') + pdbTxt(12401) + QLatin1Char(' ') + box_->text();
    VS_TRACE(QStringLiteral("(server:fieldget('Flight')):") + property_);
    editor_.host().filterOnFlag(property_, description);
}

void EditorCheckBox::askLabel() {
    const QString before = configLabel();
    const QString prompt = box_->text() + QStringLiteral(" -> ?");
    const QString answer = labelQuestion() ? labelQuestion()(&editor_, prompt, before)
                                           : getOneValue(&editor_, prompt, before, pdbTxt(98046));
    const QString label = withoutTrailingBlanks(answer);
    // Both sides are trimmed, so an answer differing only in trailing blanks is not stored. An
    // empty answer clears the label, and the form's caption returns.
    if (label != before)
        if (const std::shared_ptr<Config> config = currentConfig())
            if (QString* field = labelField(*config, property_)) *field = label;
    updateCaption();
}

bool EditorCheckBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_ || event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const bool shift = shiftPressed() || (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier);
    const bool ctrl = ctrlPressed() || (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier);
    // Shift is tested first: with both keys held, a box with a user label asks for it, while a
    // plain box ignores Shift and filters.
    if (userLabel_ && shift) {
        // Returning true keeps the release from the box, so it neither toggles nor springs back by
        // itself; the pressed look left by the mouse press is undone here, before the question
        // opens.
        box_->setDown(false);
        askLabel();
        return true;
    }
    if (ctrl) {
        // The box keeps its tick: the click only filters.
        box_->setDown(false);
        setFilter();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Call it once per form: a second set would take a user label already shown for the form's own
// caption.
void installEditorCheckBoxes(FlightEditor& editor) {
    static const QStringList withLabel{"GLEITFLUG", "DYNAMIKFLUG", "MOTORFLUG", "ACROFLUG", "TOPLANDUNG", "SICHERHEITSFLUG"};
    static const QStringList plain{"THERMIKFLUG", "TANDEM", "WALKANDFLY", "AUSSEN", "KURS", "CHECKFLUG"};
    for (const QString& p : withLabel)
        if (auto* box = editor.control<QCheckBox>(p)) new EditorCheckBox(editor, box, p, true);
    for (const QString& p : plain)
        if (auto* box = editor.control<QCheckBox>(p)) new EditorCheckBox(editor, box, p, false);
}

}  // namespace vs
