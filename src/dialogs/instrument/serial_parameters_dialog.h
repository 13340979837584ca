#pragma once
// The port settings of one instrument driver class. First what a pilot usually sets: the
// port, its speed and character format, the handshake and the DTR and RTS lines; behind
// "More settings" every other field of the record: queue sizes, the five time-outs, the
// XON/XOFF characters and limits, how port notifications travel and the fifteen line
// control flags. Handshake and lines are a summary of those flags and change them.
//
// The record under edit is on the left, the class's defaults on the right (read-only).
// "Reset" copies the defaults to the left; "Save" writes the left column to the class's
// settings file, keeps the port chosen and closes the dialog. A file that cannot be written,
// a port that is no device path or a number out of its field's range is reported and the
// dialog stays open.
//
//   if (editSerialParameters(*driver->serialParameters(), driver->modelCaption(),
//                            driver->className(), this)) { ...the file was written... }

#include <QDialog>
#include <QList>
#include <QString>

#include "instruments/drivers/instrument_list.h"
#include "instruments/transport/serial_parameters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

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
    // The port line: the machine's ports, the one the automatic choice takes (empty: none)
    // and the pilot's choice for the driver class (empty: automatic). Without it the line
    // is hidden (an instrument read without a serial port of ours).
    void setPortChoice(const QString& driverClass, const QList<ComPortPair>& ports, const QString& automatic,
                       const QString& chosen);
    // The port chosen in the left column; empty for the automatic choice.
    QString chosenPort() const;
    bool change() const { return change_; }
    // "More settings" open or closed.
    void showMore(bool on);
    bool moreShown() const;

    void pshReset();
    // FALSE (after telling the user, the dialog still open) when nothing was saved.
    bool pshSave();

private:
    struct Column {
        QComboBox *port, *baud, *dataBits, *parity, *stopBits, *handshake;
        QCheckBox *dtr, *rts;
        QList<QLineEdit*> numbers;  // in the order of the number fields
        QComboBox *readInterval, *messageMode;
        QList<QCheckBox*> flags;  // bit 0 to 14
    };
    Column makeColumn(const QString& suffix);
    void fillPorts(QComboBox* box) const;
    void selectPort(QComboBox* box, const QString& port) const;
    void fill(Column& c, const SerialParameters& p);
    static void read(const Column& c, SerialParameters& p);
    static quint32 flagsOf(const Column& c);
    void setFlags(Column& c, quint32 flags);
    // The handshake box and the line ticks shown from the flags.
    void showSummary(Column& c);
    // The pilot changed the handshake or a line: the flags follow.
    void summaryChanged(Column& c);
    // FALSE, after telling the pilot and showing the field, when a number is out of range.
    bool numbersValid();

    Column left_{}, right_{};
    QList<QLabel*> portLabels_;
    QList<QLabel*> numberLabels_;
    QToolButton* moreButton_ = nullptr;
    QWidget* more_ = nullptr;
    bool syncing_ = false;
    SerialParametersPtr record_, defaults_;
    QLineEdit* fileName_ = nullptr;
    QString driverClass_;
    QList<ComPortPair> ports_;
    QString automatic_;
    bool change_ = false;
};

// A copy of a serial settings record; every field of one record set from another.
void assignSerialParameters(SerialParameters& target, const SerialParameters& source);
SerialParametersPtr copySerialParameters(const SerialParameters& source);
// The defaults of a driver class: its built-in settings, never the saved file. Null for an
// unknown class.
SerialParametersPtr defaultSerialParametersOf(const QString& driverClass);
// EDIT: TRUE when the user saved (and the file was written). With a driver class the record
// is saved to that class's settings file and, for a serial instrument, its port is chosen.
bool editSerialParameters(SerialParameters& record, const QString& caption, const QString& driverClass,
                          QWidget* owner);

}  // namespace vs
