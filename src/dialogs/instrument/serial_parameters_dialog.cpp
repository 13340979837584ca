#include "dialogs/instrument/serial_parameters_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/transport/serial_abstract.h"

namespace vs {

namespace {

QString textOr(int number, const char* fallback) {
    const QString t = pdbTxt(number);
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

QComboBox* editableList(QWidget* parent, const QStringList& items, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(items);
    c->setObjectName(name);
    return c;
}

QLineEdit* numberEdit(QWidget* parent, const QString& name, int digits = 10) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(digits);
    return e;
}

qint64 number(const QString& text) { return text.trimmed().toLongLong(); }

}  // namespace

void assignSerialParameters(SerialParameters& p, const SerialParameters& s) {
    p.baudRate = s.baudRate;
    p.dataBits = s.dataBits;
    p.parity = s.parity;
    p.stopBits = s.stopBits;
    p.dcbFlags = s.dcbFlags;
    p.receiveBufferSize = s.receiveBufferSize;
    p.transmitBufferSize = s.transmitBufferSize;
    p.serialMessageMode = s.serialMessageMode;
    p.readIntervalTimeout = s.readIntervalTimeout;
    p.readTimeoutMultiplier = s.readTimeoutMultiplier;
    p.readTimeoutConstant = s.readTimeoutConstant;
    p.writeTimeoutMultiplier = s.writeTimeoutMultiplier;
    p.writeTimeoutConstant = s.writeTimeoutConstant;
    p.xoffChar = s.xoffChar;
    p.xoffLim = s.xoffLim;
    p.xonChar = s.xonChar;
    p.xonLim = s.xonLim;
}

SerialParametersPtr copySerialParameters(const SerialParameters& s) {
    auto p = SerialParameters::create();
    assignSerialParameters(*p, s);
    return p;
}

SerialParametersPtr defaultSerialParametersOf(const QString& driverClass) {
    const VarioPtr driver = DriverRegistry::instance().create(driverClass);
    if (!driver) return nullptr;
    // A port-less stand-in gives the driver its settings; they are then set back to the
    // class's own, whatever its file holds.
    driver->setSerialDevice(std::make_shared<SerialDummy>());
    driver->setupSerialParameters();
    SerialParametersPtr defaults = driver->serialParameters() ? copySerialParameters(*driver->serialParameters())
                                                              : SerialParameters::create();
    driver->destroy();
    return defaults;
}

DlgSerialParameters::DlgSerialParameters(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("DLGSERIALPARAMETERS"));
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto* leftBox = new QGroupBox(textOr(14370, "aktuell eingestellt:"), this);
    auto* rightBox = new QGroupBox(textOr(14371, "Standardwerte"), this);
    columns->addWidget(leftBox);
    columns->addWidget(rightBox);
    auto* leftLayout = new QVBoxLayout(leftBox);
    auto* rightLayout = new QVBoxLayout(rightBox);

    const auto build = [this](QVBoxLayout* layout, const QString& suffix) {
        Column c = makeColumn(suffix);
        QWidget* host = c.baud->parentWidget();
        layout->addWidget(host);
        return c;
    };
    left_ = build(leftLayout, QString());
    right_ = build(rightLayout, QStringLiteral("1"));

    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("ODCFILENAME"));
    fileName_->setEnabled(false);
    QFont bold = fileName_->font();
    bold.setBold(true);
    fileName_->setFont(bold);
    root->addWidget(fileName_);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setObjectName(QStringLiteral("PSHRESET"));
    auto* save = new QPushButton(QStringLiteral("Save/Apply"), this);
    save->setObjectName(QStringLiteral("PSHSAVE"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(save);
    root->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, [this] { pshReset(); });
    connect(save, &QPushButton::clicked, this, [this] { pshSave(); });
}

DlgSerialParameters::Column DlgSerialParameters::makeColumn(const QString& s) {
    auto* host = new QWidget(this);
    auto* g = new QGridLayout(host);
    g->setContentsMargins(0, 0, 0, 0);
    Column c{};
    c.baud = editableList(host, {"4800", "9600", "38400", "57600", "115200"}, "ODCBAUDRATE" + s);
    c.dataBits = editableList(host, {"8", "7"}, "ODCDATABITS" + s);
    c.parity = new QComboBox(host);
    c.parity->addItems({"N", "O", "E"});
    c.parity->setObjectName("ODCPARITY" + s);
    c.stopBits = editableList(host, {"0", "1"}, "ODCSTOPBITS" + s);
    c.rxBuffer = numberEdit(host, "ODCRECEIVEBUFFERSIZE" + s, 6);
    c.txBuffer = numberEdit(host, "ODCTRANSMITBUFFERSIZE" + s, 6);
    c.readInterval = new QComboBox(host);
    c.readInterval->addItems({"0", "-1"});
    c.readInterval->setObjectName("ODCREADINTERVALTIMEOUT" + s);
    c.readMult = numberEdit(host, "ODCREADTIMEOUTMULTIPLIER" + s);
    c.readConst = numberEdit(host, "ODCREADTIMEOUTCONSTANT" + s);
    c.writeMult = numberEdit(host, "ODCWRITETIMEOUTMULTIPLIER" + s);
    c.writeConst = numberEdit(host, "ODCWRITETIMEOUTCONSTANT" + s);
    c.xonChar = numberEdit(host, "ODCXONCHAR" + s);
    c.xonLim = numberEdit(host, "ODCXONLIM" + s);
    c.xoffChar = numberEdit(host, "ODCXOFFCHAR" + s);
    c.xoffLim = numberEdit(host, "ODCXOFFLIM" + s);
    c.messageMode = new QComboBox(host);
    c.messageMode->addItems({"VOSendMessage", "PostMessage"});
    c.messageMode->setObjectName("ODCSERIALMESSAGEMODE" + s);

    int row = 0;
    g->addWidget(new QLabel(QStringLiteral(" Baudrate           DataBits Parity     StopBits"), host), row++, 0, 1, 5);
    g->addWidget(c.baud, row, 0, 1, 2);
    g->addWidget(c.dataBits, row, 2);
    g->addWidget(c.parity, row, 3);
    g->addWidget(c.stopBits, row++, 4);
    g->addWidget(new QLabel(QStringLiteral("ReceiveBufferSize   TransmitBufferSize"), host), row++, 0, 1, 5);
    g->addWidget(c.rxBuffer, row, 0, 1, 2);
    g->addWidget(c.txBuffer, row++, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Timeout RI    RM      RC        WM     WC"), host), row++, 0, 1, 5);
    g->addWidget(c.readInterval, row, 0);
    g->addWidget(c.readMult, row, 1);
    g->addWidget(c.readConst, row, 2);
    g->addWidget(c.writeMult, row, 3);
    g->addWidget(c.writeConst, row++, 4);
    g->addWidget(new QLabel(QStringLiteral("Xon Char / Limit            Xoff Char / Limit"), host), row++, 0, 1, 5);
    g->addWidget(c.xonChar, row, 0);
    g->addWidget(c.xonLim, row, 1);
    g->addWidget(c.xoffChar, row, 2);
    g->addWidget(c.xoffLim, row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Handflow (DCB Flags)"), host), row++, 0, 1, 5);
    int i = 0;
    for (const DcbBit& bit : dcbBits()) {
        auto* box = new QCheckBox(bit.caption, host);
        box->setObjectName(QStringLiteral("ODCDCBFLAGS_%1").arg(bit.value) + s);
        c.dcb.append(box);
        g->addWidget(box, row + i / 2, (i % 2) * 2 + 0, 1, 2);
        ++i;
    }
    row += (i + 1) / 2;
    g->addWidget(new QLabel(QStringLiteral("InterThread Communication"), host), row++, 0, 1, 5);
    g->addWidget(c.messageMode, row++, 0, 1, 2);
    return c;
}

void DlgSerialParameters::fill(Column& c, const SerialParameters& p) {
    c.baud->setEditText(QString::number(p.baudRate));
    c.dataBits->setEditText(QString::number(p.dataBits));
    c.parity->setCurrentIndex(p.parity == 1 ? 1 : p.parity == 2 ? 2 : 0);
    c.stopBits->setEditText(QString::number(p.stopBits));
    c.rxBuffer->setText(QString::number(p.receiveBufferSize));
    c.txBuffer->setText(QString::number(p.transmitBufferSize));
    c.readInterval->setCurrentIndex(p.readIntervalTimeout == 0 ? 0 : 1);
    c.readMult->setText(QString::number(p.readTimeoutMultiplier));
    c.readConst->setText(QString::number(p.readTimeoutConstant));
    c.writeMult->setText(QString::number(p.writeTimeoutMultiplier));
    c.writeConst->setText(QString::number(p.writeTimeoutConstant));
    c.xonChar->setText(QString::number(p.xonChar));
    c.xonLim->setText(QString::number(p.xonLim));
    c.xoffChar->setText(QString::number(p.xoffChar));
    c.xoffLim->setText(QString::number(p.xoffLim));
    c.messageMode->setCurrentIndex(p.serialMessageMode ? 0 : 1);
    for (int j = 0; j < c.dcb.size(); ++j) c.dcb[j]->setChecked((p.dcbFlags >> j) & 1);
}

void DlgSerialParameters::read(const Column& c, SerialParameters& p) {
    p.baudRate = number(c.baud->currentText());
    p.dataBits = static_cast<int>(number(c.dataBits->currentText()));
    p.parity = c.parity->currentIndex() == 1 ? 1 : c.parity->currentIndex() == 2 ? 2 : 0;
    p.stopBits = static_cast<int>(number(c.stopBits->currentText()));
    p.receiveBufferSize = number(c.rxBuffer->text());
    p.transmitBufferSize = number(c.txBuffer->text());
    p.readIntervalTimeout = c.readInterval->currentIndex() == 0 ? 0 : 0xFFFFFFFFLL;
    p.readTimeoutMultiplier = number(c.readMult->text());
    p.readTimeoutConstant = number(c.readConst->text());
    p.writeTimeoutMultiplier = number(c.writeMult->text());
    p.writeTimeoutConstant = number(c.writeConst->text());
    p.xonChar = static_cast<int>(number(c.xonChar->text()));
    p.xonLim = static_cast<int>(number(c.xonLim->text()));
    p.xoffChar = static_cast<int>(number(c.xoffChar->text()));
    p.xoffLim = static_cast<int>(number(c.xoffLim->text()));
    p.serialMessageMode = c.messageMode->currentText().contains(QStringLiteral("VO"));
    qint64 flags = 0;
    for (int j = 0; j < c.dcb.size(); ++j)
        if (c.dcb[j]->isChecked()) flags |= (qint64(1) << j);
    p.dcbFlags = flags;
}

void DlgSerialParameters::setSerialParameters(SerialParametersPtr record) {
    record_ = std::move(record);
    if (record_) fill(left_, *record_);
}

SerialParametersPtr DlgSerialParameters::serialParameters() {
    if (record_) read(left_, *record_);
    return record_;
}

void DlgSerialParameters::setSerialParametersDefault(SerialParametersPtr defaults) {
    defaults_ = std::move(defaults);
    if (!defaults_) return;
    fill(right_, *defaults_);
    for (QWidget* w : right_.baud->parentWidget()->findChildren<QWidget*>()) w->setEnabled(false);
    VS_TRACE(QStringLiteral("serial defaults"), defaults_->dcbFlags);
}

void DlgSerialParameters::setFileName(const QString& path) { fileName_->setText(path); }

void DlgSerialParameters::pshReset() {
    if (defaults_) setSerialParameters(copySerialParameters(*defaults_));
}

bool DlgSerialParameters::pshSave() {
    const SerialParametersPtr record = serialParameters();
    if (!record) return false;
    if (!fileName_->text().isEmpty() && !record->saveToFile(fileName_->text())) {
        // Nothing was saved: say so and let the user try again or close.
        zulErrorBox(pdbTxt1(14373, fileName_->text()), windowTitle());
        return false;
    }
    change_ = true;
    accept();
    return true;
}

bool editSerialParameters(SerialParameters& record, const QString& caption, const QString& driverClass,
                          QWidget* owner) {
    VS_TRACE(QStringLiteral("serial parameters"), record.traceText());
    DlgSerialParameters dialog(owner);
    const SerialParametersPtr edited = copySerialParameters(record);
    dialog.setSerialParameters(edited);
    SerialParametersPtr defaults = driverClass.isEmpty() ? nullptr : defaultSerialParametersOf(driverClass);
    if (defaults) {
        dialog.setFileName(serialParametersFileName(driverClass));
    } else {
        defaults = copySerialParameters(record);
    }
    dialog.setSerialParametersDefault(defaults);
    dialog.setWindowTitle(pdbTxt(14372) + QLatin1Char(' ') + caption);
    dialog.exec();
    if (!dialog.change()) return false;
    // The record the caller holds takes what was saved.
    assignSerialParameters(record, *dialog.serialParameters());
    return true;
}

}  // namespace vs
