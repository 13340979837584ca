#pragma once
// DLGOBJECTABSTRACT: a modal dialog that edits one model object without per-field code.
//
// Controls are found by their object names: "odc" + property (a data control) or "occ" +
// property (a push button) binds the control to the model's property of that name
// (compared without regard to case); a widget named "otp..." is a tab page whose
// controls are found the same way. A property name beginning "LB_" is not a property of
// the model but of the main logbook (setLogbookObject), shown light blue. The model is
// any QObject; its readable Q_PROPERTYs are the bindable values.
//
//   class DlgRoutePointInfo : public vs::DlgObjectAbstract {
//       Q_OBJECT
//   public:
//       explicit DlgRoutePointInfo(QWidget* owner) : DlgObjectAbstract(owner) {
//           auto* cylinder = new QLineEdit(this);
//           cylinder->setObjectName("odcCylinder");   // binds the property cylinder
//           ...
//       }
//       // A validator: answers nothing (an empty value) when the value is fine, a text
//       // that explains the fault (shown as the control's tool tip) or any other value.
//       Q_INVOKABLE QVariant validateCylinder(const QVariant& value) const;
//   };
//   DlgRoutePointInfo dialog(owner);
//   dialog.setModelObject(&copy);        // fills the controls
//   if (dialog.exec() && dialog.ok()) ... take the copy over ...
//
// A subclass may also declare a property method named like the property: with one
// argument it fills the control itself, without argument it answers the value to store.
// Validators and property methods are Q_INVOKABLE methods (or slots) of the subclass.
//
// OK checks every control (faulty ones turn red with the fault as tool tip, the others
// go back to their normal look), and only when all are valid and every value could be
// written back into the model does the dialog close with ok() TRUE. Nothing of the model
// is written to the trace.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "ui/dialog_window.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;

namespace vs {

class DlgObjectAbstract : public DlgDialogWindow {
    Q_OBJECT
public:
    struct Binding {
        QString memberName;  // the control's object name, upper case ("ODCCYLINDER")
        QWidget* control = nullptr;
        QString property;    // the property's name as the model spells it ("cylinder")
        QVariant initialValue;
    };

    explicit DlgObjectAbstract(QWidget* owner = nullptr, bool modal = true);
    ~DlgObjectAbstract() override;

    // MODELOBJECT: the object edited (not owned). Assigning runs setup() again.
    QObject* modelObject() const { return model_; }
    void setModelObject(QObject* model);

    bool ok() const { return ok_; }
    bool change() const { return change_; }
    void setChange(bool change) { change_ = change; }

    // The bindable values: each readable property of the model with its value. A
    // subclass adds more (for example an "LB_" value of the logbook).
    virtual QList<QPair<QString, QVariant>> getIvars() const;
    // The control of the first binding of that property; null when none.
    QWidget* getControl(const QString& property) const;
    // The 1-based number of the first binding of that property; 0 when none.
    int bindingIndex(const QString& property) const;
    // The control's value converted to the type of the model's property: numbers from the
    // text's leading number, dates by the current date format, texts never null.
    virtual QVariant getValue(const QString& property);
    // Checks every binding with its validator; reports through setError. TRUE when valid.
    virtual bool validate();
    // Reports the outcome of a check: the base shows text 13520 in an error box titled
    // "Eingabefehler" when error is TRUE.
    virtual void setError(bool error);
    const QList<Binding>& controls() const { return bindings_; }

    // Binds the controls and fills them from the model.
    virtual void setup();
    // OK: see above.
    virtual void pshOk();
    // Cancel and Escape: closes with 0, the model untouched (cancelled() stays FALSE).
    void pshCancel() override;

    // The main logbook for "LB_" properties (not owned; the program sets it).
    static void setLogbookObject(QObject* logbook);
    static QObject* logbookObject();

protected:
    // Binds one member (a control or a push button) found on the owner window.
    void addControl(QWidget* control, const QList<QPair<QString, QVariant>>& ivars);

private:
    QVariant modelValue(const QString& property) const;
    bool writeModelValue(const QString& property, const QVariant& value, bool* skipped);
    void colour(QWidget* control, const QColor& colour);
    void normalLook(QWidget* control);

    QList<Binding> bindings_;
    QPointer<QObject> model_;
    bool ok_ = false;
    bool change_ = false;
};

// A group of radio buttons as one control: its value is the number (1..n, in the order
// of addButton) of the checked button, 0 when none is.
class RadioButtonGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue USER true)
public:
    explicit RadioButtonGroup(QWidget* parent = nullptr);
    void addButton(QAbstractButton* button);
    int value() const;
    void setValue(int value);
    QButtonGroup* group() const { return group_; }

private:
    QButtonGroup* group_;
};

}  // namespace vs
