#pragma once
// The flight-kind check boxes of the standard editor beyond ticking: Ctrl + click filters
// the flight list on the box's flag, Shift + click on a box with a user label asks for a
// label of the pilot's own, which the settings keep and which replaces the form's caption.
// The toolbar's Ctrl and Shift toggles count as held keys.
//
//   new EditorCheckBox(editor, box, "GLEITFLUG", true);   // lives as the box's child
//
// User-interface thread only.

#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QWidget;

namespace vs {

class FlightEditor;

class EditorCheckBox : public QObject {
    Q_OBJECT
public:
    EditorCheckBox(FlightEditor& editor, QCheckBox* box, const QString& property, bool userLabel);

    QString property() const { return property_; }
    bool hasUserLabel() const { return userLabel_; }
    // CONFIGLABEL: the label the settings keep (trailing blanks removed; "NIL" is none).
    QString configLabel() const;
    // UPDATECAPTION: the user label, or the form's caption without one.
    void updateCaption();
    // SETFILTER: the list shows the flights that have this flag.
    void setFilter();
    // The Shift + click: asks for the label, keeps a changed one, shows it.
    void askLabel();

    // The question for the label (tests answer it); the default is the one-value dialog.
    using LabelQuestion = std::function<QString(QWidget* owner, const QString& prompt, const QString& initial)>;
    static void setLabelQuestion(LabelQuestion question);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FlightEditor& editor_;
    QCheckBox* box_;
    QString property_;
    bool userLabel_;
    QString initialCaption_;
};

// The check boxes of a form by their flag: the six with a user label and the others.
void installEditorCheckBoxes(FlightEditor& editor);

}  // namespace vs
