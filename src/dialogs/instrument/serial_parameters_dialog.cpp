#include "dialogs/instrument/serial_parameters_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_boxes.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/transport/serial_abstract.h"

namespace vs {

namespace {

constexpr int kTextCurrent = 14370;
constexpr int kTextDefaults = 14371;
constexpr int kTextCaption = 14372;
constexpr int kTextNotWritten = 14373;
constexpr int kTextPort = 96501;
constexpr int kTextSpeed = 96502;
constexpr int kTextDataBits = 96503;
constexpr int kTextParity = 96504;
constexpr int kTextStopBits = 96505;
constexpr int kTextHandshake = 96506;
constexpr int kTextLines = 96507;
constexpr int kTextAutomatic = 96508;
constexpr int kTextAutomaticNone = 96509;
constexpr int kTextParityNone = 96510;
constexpr int kTextParityOdd = 96511;
constexpr int kTextParityEven = 96512;
constexpr int kTextHandshakeNone = 96513;
constexpr int kTextHandshakeHardware = 96514;
constexpr int kTextHandshakeSoftware = 96515;
constexpr int kTextDtr = 96516;
constexpr int kTextRts = 96517;
constexpr int kTextReset = 96518;
constexpr int kTextSave = 96519;
constexpr int kTextNotAPort = 96520;
constexpr int kTextSettingsFile = 96521;
constexpr int kTextOneAndAHalf = 96522;

// The handshake choices and the flag bits each of them sets.
enum Handshake { kNone = 0, kHardware = 1, kSoftware = 2 };
constexpr quint32 kHardwareBits = dcb::kOutCts | dcb::kRtsHandshake;
constexpr quint32 kSoftwareBits = dcb::kOutX | dcb::kInX;
constexpr quint32 kDtrBits = dcb::kDtrEnable | dcb::kDtrHandshake;
constexpr quint32 kRtsBits = dcb::kRtsEnable | dcb::kRtsHandshake;

Handshake handshakeOf(quint32 flags) {
    return flags & dcb::kOutCts ? kHardware : flags & kSoftwareBits ? kSoftware : kNone;
}

QComboBox* choiceBox(QWidget* parent, const QString& name, const QList<std::pair<QString, int>>& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const auto& [text, value] : items) c->addItem(text, value);
    return c;
}

void selectValue(QComboBox* box, int value) {
    const int at = box->findData(value);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

int valueOf(const QComboBox* box) { return box->currentData().toInt(); }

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
    auto* grid = new QGridLayout;
    root->addLayout(grid);
    auto* current = new QLabel(pdbTxt(kTextCurrent), this);
    auto* standard = new QLabel(pdbTxt(kTextDefaults), this);
    QFont bold = current->font();
    bold.setBold(true);
    current->setFont(bold);
    standard->setFont(bold);
    grid->addWidget(current, 0, 1);
    grid->addWidget(standard, 0, 2);
    left_ = makeColumn(QString());
    right_ = makeColumn(QStringLiteral("1"));
    const auto line = [&](int row, int text, QWidget* l, QWidget* r) {
        auto* label = new QLabel(pdbTxt(text), this);
        label->setBuddy(l);
        grid->addWidget(label, row, 0);
        grid->addWidget(l, row, 1);
        grid->addWidget(r, row, 2);
        return label;
    };
    portLabels_ << line(1, kTextPort, left_.port, right_.port);
    line(2, kTextSpeed, left_.baud, right_.baud);
    line(3, kTextDataBits, left_.dataBits, right_.dataBits);
    line(4, kTextParity, left_.parity, right_.parity);
    line(5, kTextStopBits, left_.stopBits, right_.stopBits);
    line(6, kTextHandshake, left_.handshake, right_.handshake);
    grid->addWidget(new QLabel(pdbTxt(kTextLines), this), 7, 0);
    for (const auto& [column, at] : {std::pair{&left_, 1}, std::pair{&right_, 2}}) {
        auto* lines = new QHBoxLayout;
        lines->addWidget(column->dtr);
        lines->addWidget(column->rts);
        lines->addStretch(1);
        grid->addLayout(lines, 7, at);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // The defaults are shown, never edited.
    for (QWidget* w : std::initializer_list<QWidget*>{right_.port, right_.baud, right_.dataBits, right_.parity,
                                                      right_.stopBits, right_.handshake, right_.dtr, right_.rts})
        w->setEnabled(false);
    // The port line appears only for an instrument on a serial port of ours.
    for (QWidget* w : std::initializer_list<QWidget*>{portLabels_.first(), left_.port, right_.port}) w->hide();
    // Hardware handshake drives the RTS line itself.
    connect(left_.handshake, &QComboBox::currentIndexChanged, this,
            [this] { left_.rts->setEnabled(valueOf(left_.handshake) != kHardware); });

    auto* fileLine = new QHBoxLayout;
    fileLine->addWidget(new QLabel(pdbTxt(kTextSettingsFile), this));
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("ODCFILENAME"));
    fileName_->setEnabled(false);
    fileName_->setFont(bold);
    fileLine->addWidget(fileName_, 1);
    root->addLayout(fileLine);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(pdbTxt(kTextReset), this);
    reset->setObjectName(QStringLiteral("PSHRESET"));
    auto* save = new QPushButton(pdbTxt(kTextSave), this);
    save->setObjectName(QStringLiteral("PSHSAVE"));
    save->setDefault(true);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(save);
    root->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, [this] { pshReset(); });
    connect(save, &QPushButton::clicked, this, [this] { pshSave(); });
}

DlgSerialParameters::Column DlgSerialParameters::makeColumn(const QString& s) {
    Column c{};
    c.port = new QComboBox(this);
    c.port->setObjectName(QStringLiteral("ODCPORT") + s);
    // A port the list lacks (a pseudo-terminal, a Bluetooth link) can be typed.
    c.port->setEditable(true);
    c.port->setInsertPolicy(QComboBox::NoInsert);
    c.port->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c.baud = new QComboBox(this);
    c.baud->setObjectName(QStringLiteral("ODCBAUDRATE") + s);
    c.baud->setEditable(true);
    c.baud->setInsertPolicy(QComboBox::NoInsert);
    for (const char* rate : {"4800", "9600", "38400", "57600", "115200"}) c.baud->addItem(QLatin1String(rate));
    c.baud->setValidator(new QIntValidator(1, 4000000, c.baud));
    c.dataBits = choiceBox(this, QStringLiteral("ODCDATABITS") + s, {{QStringLiteral("8"), 8}, {QStringLiteral("7"), 7}});
    c.parity = choiceBox(this, QStringLiteral("ODCPARITY") + s,
                         {{pdbTxt(kTextParityNone), 0}, {pdbTxt(kTextParityOdd), 1}, {pdbTxt(kTextParityEven), 2}});
    c.stopBits = choiceBox(this, QStringLiteral("ODCSTOPBITS") + s,
                           {{QStringLiteral("1"), 0}, {pdbTxt(kTextOneAndAHalf), 1}, {QStringLiteral("2"), 2}});
    c.handshake = choiceBox(this, QStringLiteral("ODCHANDSHAKE") + s,
                            {{pdbTxt(kTextHandshakeNone), kNone},
                             {pdbTxt(kTextHandshakeHardware), kHardware},
                             {pdbTxt(kTextHandshakeSoftware), kSoftware}});
    c.dtr = new QCheckBox(pdbTxt(kTextDtr), this);
    c.dtr->setObjectName(QStringLiteral("ODCDTR") + s);
    c.rts = new QCheckBox(pdbTxt(kTextRts), this);
    c.rts->setObjectName(QStringLiteral("ODCRTS") + s);
    return c;
}

void DlgSerialParameters::fill(Column& c, const SerialParameters& p) {
    c.baud->setEditText(QString::number(p.baudRate));
    selectValue(c.dataBits, p.dataBits == 7 ? 7 : 8);
    selectValue(c.parity, p.parity == 1 || p.parity == 2 ? p.parity : 0);
    selectValue(c.stopBits, p.stopBits == 1 || p.stopBits == 2 ? p.stopBits : 0);
    const auto flags = static_cast<quint32>(p.dcbFlags);
    selectValue(c.handshake, handshakeOf(flags));
    c.dtr->setChecked(flags & kDtrBits);
    c.rts->setChecked(flags & kRtsBits);
}

void DlgSerialParameters::read(const Column& c, SerialParameters& p) {
    bool ok = false;
    const qint64 rate = c.baud->currentText().trimmed().toLongLong(&ok);
    if (ok && rate > 0) p.baudRate = rate;
    p.dataBits = valueOf(c.dataBits);
    p.parity = valueOf(c.parity);
    p.stopBits = valueOf(c.stopBits);
    // The flag bits the dialog does not show stay as they were, and so do those of a
    // handshake left as it was.
    const quint32 old = static_cast<quint32>(p.dcbFlags) & dcb::kEditable;
    quint32 flags = old;
    const int handshake = valueOf(c.handshake);
    if (handshake != handshakeOf(old)) {
        flags &= ~(kHardwareBits | kSoftwareBits);
        if (handshake == kHardware) flags = (flags & ~dcb::kRtsEnable) | kHardwareBits;
        if (handshake == kSoftware) flags |= kSoftwareBits;
    }
    if (!c.dtr->isChecked()) flags &= ~kDtrBits;
    else if (!(flags & kDtrBits)) flags |= dcb::kDtrEnable;
    if (handshake != kHardware) {
        if (!c.rts->isChecked()) flags &= ~kRtsBits;
        else if (!(flags & kRtsBits)) flags |= dcb::kRtsEnable;
    }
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
    VS_TRACE(QStringLiteral("serial defaults"), defaults_->dcbFlags);
}

void DlgSerialParameters::setFileName(const QString& path) { fileName_->setText(path); }

void DlgSerialParameters::fillPorts(QComboBox* box) const {
    box->clear();
    box->addItem(automatic_.isEmpty() ? pdbTxt(kTextAutomaticNone) : pdbTxt1(kTextAutomatic, automatic_), QString());
    for (const ComPortPair& p : ports_)
        box->addItem(p.token.isEmpty() ? p.port : p.port + QStringLiteral("  (") + p.token + QLatin1Char(')'), p.port);
}

void DlgSerialParameters::selectPort(QComboBox* box, const QString& port) const {
    int at = box->findData(port);
    if (at < 0) {
        // Chosen before, not plugged in now: it stays the choice.
        box->addItem(port, port);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

void DlgSerialParameters::setPortChoice(const QString& driverClass, const QList<ComPortPair>& ports,
                                        const QString& automatic, const QString& chosen) {
    driverClass_ = driverClass;
    ports_ = ports;
    automatic_ = automatic;
    fillPorts(left_.port);
    fillPorts(right_.port);
    selectPort(left_.port, chosen);
    selectPort(right_.port, QString());
    for (QWidget* w : std::initializer_list<QWidget*>{portLabels_.first(), left_.port, right_.port}) w->show();
}

QString DlgSerialParameters::chosenPort() const {
    if (left_.port->isHidden()) return {};
    const QString text = left_.port->currentText();
    const int at = left_.port->findText(text);
    return at >= 0 ? left_.port->itemData(at).toString() : text.trimmed();
}

void DlgSerialParameters::pshReset() {
    if (defaults_) setSerialParameters(copySerialParameters(*defaults_));
    if (!left_.port->isHidden()) selectPort(left_.port, QString());
}

bool DlgSerialParameters::pshSave() {
    const bool portLine = !left_.port->isHidden() && !driverClass_.isEmpty();
    const QString port = chosenPort();
    if (portLine && !port.isEmpty() && !isChoosablePort(port)) {
        zulErrorBox(pdbTxt1(kTextNotAPort, port), windowTitle());
        return false;
    }
    const SerialParametersPtr record = serialParameters();
    if (!record) return false;
    const QString before = portLine ? vs::chosenPort(driverClass_) : QString();
    if (portLine && !setChosenPort(driverClass_, port)) {
        zulErrorBox(pdbTxt1(kTextNotWritten, registryFile()), windowTitle());
        return false;
    }
    if (!fileName_->text().isEmpty() && !record->saveToFile(fileName_->text())) {
        // Nothing was saved: say so and let the user try again or close.
        if (portLine) setChosenPort(driverClass_, before);
        zulErrorBox(pdbTxt1(kTextNotWritten, fileName_->text()), windowTitle());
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
    if (hasSerialPortChoice(driverClass)) {
        const QList<ComPortPair> ports = getValidComPorts();
        const VarioPtr driver = DriverRegistry::instance().create(driverClass);
        const QString automatic = driver ? choosePortByMask(driver->comNameMask(), ports) : QString();
        dialog.setPortChoice(driverClass, ports, automatic, chosenPort(driverClass));
    }
    dialog.setWindowTitle(pdbTxt(kTextCaption) + QLatin1Char(' ') + caption);
    dialog.exec();
    if (!dialog.change()) return false;
    // The record the caller holds takes what was saved.
    assignSerialParameters(record, *dialog.serialParameters());
    return true;
}

}  // namespace vs
