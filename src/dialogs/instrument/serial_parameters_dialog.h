#pragma once
// The serial settings of one instrument driver class: the record under edit on the left, the
// class's defaults on the right (read-only). "Reset" copies the defaults to the left;
// "Save/Apply" writes the left column to the class's settings file and closes the dialog. A
// file that cannot be written is reported and the dialog stays open.
//
//   if (editSerialParameters(*driver->serialParameters(), driver->modelCaption(),
//                            driver->className(), this)) { ...the file was written... }

#include <QDialog>
#include <QString>

#include "instruments/transport/serial_parameters.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vs {

class DlgSerialParameters : public QDialog {
    Q_OBJECT
public:
    explicit DlgSerialParameters(QWidget* owner = nullptr);

    // The record under edit (kept, not copied) fills the left column.
    void setSerialParameters(SerialParametersPtr record);
    // The left column read back into the record under edit.
    SerialParametersPtr serialParameters();
    // The defaults fill the right column, which cannot be edited.
    void setSerialParametersDefault(SerialParametersPtr defaults);
    SerialParametersPtr serialParametersDefault() const { return defaults_; }
    void setFileName(const QString& path);
    bool change() const { return change_; }

    void pshReset();
    // FALSE (after telling the user, the dialog still open) when the file was not written.
    bool pshSave();

private:
    struct Column {
        QComboBox *baud, *dataBits, *parity, *stopBits, *readInterval, *messageMode;
        QLineEdit *rxBuffer, *txBuffer, *readMult, *readConst, *writeMult, *writeConst, *xonChar, *xonLim,
            *xoffChar, *xoffLim;
        QList<QCheckBox*> dcb;
    };
    Column makeColumn(const QString& suffix);
    static void fill(Column& c, const SerialParameters& p);
    static void read(const Column& c, SerialParameters& p);

    Column left_{}, right_{};
    SerialParametersPtr record_, defaults_;
    QLineEdit* fileName_ = nullptr;
    bool change_ = false;
};

// A copy of a serial settings record; every field of one record set from another.
void assignSerialParameters(SerialParameters& target, const SerialParameters& source);
SerialParametersPtr copySerialParameters(const SerialParameters& source);
// The defaults of a driver class: its built-in settings, never the saved file. Null for an
// unknown class.
SerialParametersPtr defaultSerialParametersOf(const QString& driverClass);
// EDIT: TRUE when the user saved (and the file was written). With a driver class the record
// is saved to that class's settings file.
bool editSerialParameters(SerialParameters& record, const QString& caption, const QString& driverClass,
                          QWidget* owner);

}  // namespace vs
