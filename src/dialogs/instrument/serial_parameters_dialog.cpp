/*
 * Builds and runs the dialog that edits one serial settings record next to a read-only column of
 * defaults. Values travel from the record through fill() into the left column and back through
 * read(), which happens when the record is asked for, as on saving. The fifteen flag boxes hold
 * the real state of the line control; the handshake box and the DTR and RTS ticks are worked out
 * from them, and syncing_ keeps the two views from triggering each other. editSerialParameters()
 * drives it: it edits a copy, runs the dialog modally and writes back to the caller's record after
 * a successful save.
 */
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
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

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
constexpr int kTextMore = 98600;
constexpr int kTextQueues = 98601;
constexpr int kTextTimeouts = 98604;
constexpr int kTextReadInterval = 98605;
constexpr int kTextXonXoff = 98610;
constexpr int kTextNotifications = 98615;
constexpr int kTextSynchronous = 98616;
constexpr int kTextQueued = 98617;
constexpr int kTextFlags = 98618;
// The flag texts are addressed as this id plus the bit number, so the ids must stay consecutive:
// bit 14 gives 98633, directly below the out-of-range message. A sixteenth flag would pick up that
// message as its label.
constexpr int kTextFirstFlag = 98619;  // bit 0; bits 1 to 14 follow
constexpr int kTextOutOfRange = 98634;

// 4294967295, the largest 32-bit value. It is kept in 64 bits so that a larger typed number can be
// compared with it instead of wrapping round.
constexpr qint64 kMaxDword = 0xFFFFFFFFLL;

// The record's number fields as edits, with the range each may take.
struct NumberField {
    // Becomes part of the edit's object name, between "ODC" and the column's suffix.
    const char* name;
    int text;
    // Both ends are allowed values; numberIn() applies them and numbersValid() quotes them to the
    // user.
    qint64 minimum, maximum;
    // Plain function pointers, which the lambdas of the table convert to because they capture
    // nothing. They carry qint64 so that one loop can serve the int fields and the wider ones.
    qint64 (*get)(const SerialParameters&);
    void (*set)(SerialParameters&, qint64);
};

// The position in this table is the key that ties things together: Column::numbers and
// numberLabels_ follow the same order, kNumberGroups names positions 0 and 6, and the constructor
// puts the time-outs heading after position 1. Inserting or moving an entry means adjusting those
// places too.
const QList<NumberField>& numberFields() {
    static const QList<NumberField> fields = {
        {"RECEIVEBUFFERSIZE", 98602, kMinQueueSize, 999999, [](const SerialParameters& p) { return p.receiveBufferSize; },
         [](SerialParameters& p, qint64 v) { p.receiveBufferSize = v; }},
        {"TRANSMITBUFFERSIZE", 98603, kMinQueueSize, 999999,
         [](const SerialParameters& p) { return p.transmitBufferSize; },
         [](SerialParameters& p, qint64 v) { p.transmitBufferSize = v; }},
        {"READTIMEOUTMULTIPLIER", 98606, 0, kMaxDword, [](const SerialParameters& p) { return p.readTimeoutMultiplier; },
         [](SerialParameters& p, qint64 v) { p.readTimeoutMultiplier = v; }},
        {"READTIMEOUTCONSTANT", 98607, 0, kMaxDword, [](const SerialParameters& p) { return p.readTimeoutConstant; },
         [](SerialParameters& p, qint64 v) { p.readTimeoutConstant = v; }},
        {"WRITETIMEOUTMULTIPLIER", 98608, 0, kMaxDword,
         [](const SerialParameters& p) { return p.writeTimeoutMultiplier; },
         [](SerialParameters& p, qint64 v) { p.writeTimeoutMultiplier = v; }},
        {"WRITETIMEOUTCONSTANT", 98609, 0, kMaxDword, [](const SerialParameters& p) { return p.writeTimeoutConstant; },
         [](SerialParameters& p, qint64 v) { p.writeTimeoutConstant = v; }},
        {"XONCHAR", 98611, 0, 255, [](const SerialParameters& p) { return qint64(p.xonChar); },
         [](SerialParameters& p, qint64 v) { p.xonChar = int(v); }},
        {"XONLIM", 98612, 0, 65535, [](const SerialParameters& p) { return qint64(p.xonLim); },
         [](SerialParameters& p, qint64 v) { p.xonLim = int(v); }},
        {"XOFFCHAR", 98613, 0, 255, [](const SerialParameters& p) { return qint64(p.xoffChar); },
         [](SerialParameters& p, qint64 v) { p.xoffChar = int(v); }},
        {"XOFFLIM", 98614, 0, 65535, [](const SerialParameters& p) { return qint64(p.xoffLim); },
         [](SerialParameters& p, qint64 v) { p.xoffLim = int(v); }},
    };
    return fields;
}

// Where each group of number fields starts, with its heading.
constexpr std::pair<int, int> kNumberGroups[] = {{0, kTextQueues}, {6, kTextXonXoff}};

// Gives no value for empty text, for text that is not a number and for a number outside the
// field's range. The edit's validator only limits the digits, so 70000 can be typed for XONLIM and
// is turned down here, being above 65535.
std::optional<qint64> numberIn(const QString& text, const NumberField& f) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < f.minimum || v > f.maximum) return std::nullopt;
    return v;
}

// The read interval: "-1" stands for the largest value; any other value shows as it is.
QString readIntervalText(qint64 value) { return value == kMaxDword ? QStringLiteral("-1") : QString::number(value); }

// The reverse of readIntervalText(): "-1" gives 4294967295. Typing 4294967295 is accepted as well
// and shows as "-1" the next time; other negative numbers give no value.
std::optional<qint64> readIntervalOf(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("-1")) return kMaxDword;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < 0 || v > kMaxDword) return std::nullopt;
    return v;
}

// The handshake choices and the flag bits each of them sets.
enum Handshake { kNone = 0, kHardware = 1, kSoftware = 2 };
// kRtsHandshake belongs to this mask and to kRtsBits as well, so hardware handshake and the RTS
// tick touch the same flag. summaryChanged() has to treat the two together for that reason.
constexpr quint32 kHardwareBits = dcb::kOutCts | dcb::kRtsHandshake;
constexpr quint32 kSoftwareBits = dcb::kOutX | dcb::kInX;
constexpr quint32 kDtrBits = dcb::kDtrEnable | dcb::kDtrHandshake;
constexpr quint32 kRtsBits = dcb::kRtsEnable | dcb::kRtsHandshake;

// The CTS flag decides first, so a record with both CTS and XON/XOFF flags counts as hardware. For
// software, one of the two XON/XOFF flags is enough; kRtsHandshake without CTS does not count as
// hardware.
Handshake handshakeOf(quint32 flags) {
    return flags & dcb::kOutCts ? kHardware : flags & kSoftwareBits ? kSoftware : kNone;
}

// Each item carries its record value as item data, so the code works with values and the texts can
// be in whatever language the program shows.
QComboBox* choiceBox(QWidget* parent, const QString& name, const QList<std::pair<QString, int>>& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const auto& [text, value] : items) c->addItem(text, value);
    return c;
}

// A value the box lacks selects the first item, which makes the first entry of each choice list
// its fallback.
void selectValue(QComboBox* box, int value) {
    const int at = box->findData(value);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

// A box without a current item gives 0, since an invalid variant converts to 0.
int valueOf(const QComboBox* box) { return box->currentData().toInt(); }

}  // namespace

// Copies field by field into an existing object, so whoever holds that object sees the new values.
// A field missing here would be lost twice: when the dialog's copy is made and when the saved
// values go back to the caller.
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

// Creates a driver just long enough to take a copy of its settings.
SerialParametersPtr defaultSerialParametersOf(const QString& driverClass) {
    const VarioPtr driver = DriverRegistry::instance().create(driverClass);
    if (!driver) return nullptr;
    // A port-less stand-in gives the driver its settings; they are then set back to the
    // class's own, whatever its file holds.
    driver->setSerialDevice(std::make_shared<SerialDummy>());
    driver->setupSerialParameters();
    // The copy is made before destroy(), so the result does not depend on the driver's own record.
    // A driver without a record yields a newly created one instead of null.
    SerialParametersPtr defaults = driver->serialParameters() ? copySerialParameters(*driver->serialParameters())
                                                              : SerialParameters::create();
    driver->destroy();
    return defaults;
}

// Builds both columns with the same makeColumn(), places them side by side and connects the
// signals last, so filling the lists while building does not reach the handlers.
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
    // The suffix keeps the object names of the two columns apart, for example ODCPARITY on the
    // left and ODCPARITY1 on the right.
    left_ = makeColumn(QString());
    right_ = makeColumn(QStringLiteral("1"));
    // The left widget is the label's buddy because the right one is disabled and could not take
    // the focus. The label is returned so that the port line can hide it.
    const auto line = [&](int row, int text, QWidget* l, QWidget* r) {
        auto* label = new QLabel(pdbTxt(text), this);
        label->setBuddy(l);
        grid->addWidget(label, row, 0);
        grid->addWidget(l, row, 1);
        grid->addWidget(r, row, 2);
        return label;
    };
    // The one label kept from these lines: setPortChoice() needs it to show the port line again.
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

    // The rest of the record, behind "More settings": number fields on one side, flags on
    // the other, each with the current and the default column.
    moreButton_ = new QToolButton(this);
    moreButton_->setObjectName(QStringLiteral("MORESETTINGS"));
    moreButton_->setText(pdbTxt(kTextMore));
    moreButton_->setCheckable(true);
    moreButton_->setAutoRaise(true);
    moreButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    moreButton_->setArrowType(Qt::RightArrow);
    root->addWidget(moreButton_);
    more_ = new QWidget(this);
    more_->setObjectName(QStringLiteral("MOREPART"));
    auto* moreRow = new QHBoxLayout(more_);
    moreRow->setContentsMargins(0, 0, 0, 0);
    auto* numbers = new QGridLayout;
    auto* flags = new QGridLayout;
    moreRow->addLayout(numbers, 3);
    moreRow->addSpacing(12);
    moreRow->addLayout(flags, 2);
    moreRow->setAlignment(numbers, Qt::AlignTop);
    moreRow->setAlignment(flags, Qt::AlignTop);
    const auto heading = [&](QGridLayout* g, int row, int text) {
        auto* h = new QLabel(pdbTxt(text), more_);
        h->setFont(bold);
        g->addWidget(h, row, 0, 1, 3);
    };
    // Adding the widgets to a layout of more_ also makes them its children, although makeColumn()
    // created them under the dialog. Hiding more_ therefore hides them too.
    const auto moreLine = [&](QGridLayout* g, int row, const QString& text, QWidget* l, QWidget* r) {
        auto* label = new QLabel(text, more_);
        label->setBuddy(l);
        g->addWidget(label, row, 0);
        g->addWidget(l, row, 1);
        g->addWidget(r, row, 2);
        return label;
    };
    // The grid row runs ahead of the field index because headings and the read interval take rows
    // of their own. Field 0 lands on row 1, field 1 on row 2, the time-outs heading and read
    // interval on 3 and 4, field 2 on 5, and the XON/XOFF heading on 9 with field 6 below it.
    int row = 0;
    const QList<NumberField>& fields = numberFields();
    for (int i = 0; i < fields.size(); ++i) {
        for (const auto& [first, text] : kNumberGroups)
            if (first == i) heading(numbers, row++, text);
        // The labels are kept in field order so that numbersValid() can name a refused field by
        // its index.
        numberLabels_ << moreLine(numbers, row++, pdbTxt(fields[i].text), left_.numbers[i], right_.numbers[i]);
        // The read interval belongs to the time-outs, before the four others.
        if (i == 1) {
            heading(numbers, row++, kTextTimeouts);
            moreLine(numbers, row++, pdbTxt(kTextReadInterval), left_.readInterval, right_.readInterval);
        }
    }
    heading(numbers, row++, kTextNotifications);
    // The row advances only with the second widget, so both columns share one line.
    numbers->addWidget(left_.messageMode, row, 1);
    numbers->addWidget(right_.messageMode, row++, 2);
    numbers->setColumnStretch(1, 1);
    numbers->setColumnStretch(2, 1);
    heading(flags, 0, kTextFlags);
    // Box n stands for bit n: bit 3 sits on row 4 and takes text 98622. This relies on dcbBits()
    // listing the flags from bit 0 upwards without gaps.
    for (int bit = 0; bit < left_.flags.size(); ++bit) {
        moreLine(flags, bit + 1, pdbTxt(kTextFirstFlag + bit), left_.flags[bit], right_.flags[bit]);
        // The boxes have no text of their own, the words being in a separate label, so a screen
        // reader gets its name from here.
        left_.flags[bit]->setAccessibleName(pdbTxt(kTextFirstFlag + bit));
    }
    more_->hide();
    root->addWidget(more_, 1);
    connect(moreButton_, &QToolButton::toggled, this, [this](bool on) { showMore(on); });

    // The defaults are shown, never edited.
    QList<QWidget*> defaults{right_.port,     right_.baud,       right_.dataBits,    right_.parity,
                             right_.stopBits, right_.handshake,  right_.dtr,         right_.rts,
                             right_.readInterval, right_.messageMode};
    for (QLineEdit* e : right_.numbers) defaults << e;
    for (QCheckBox* b : right_.flags) defaults << b;
    // Disabling stops the user, not the code: setSerialParametersDefault() can still fill these
    // widgets.
    for (QWidget* w : defaults) w->setEnabled(false);
    // The port line appears only for an instrument on a serial port of ours.
    for (QWidget* w : std::initializer_list<QWidget*>{portLabels_.first(), left_.port, right_.port}) w->hide();
    // Handshake and lines set the flags; a flag set by hand shows in them.
    connect(left_.handshake, &QComboBox::currentIndexChanged, this, [this] { summaryChanged(left_); });
    connect(left_.dtr, &QCheckBox::toggled, this, [this] { summaryChanged(left_); });
    connect(left_.rts, &QCheckBox::toggled, this, [this] { summaryChanged(left_); });
    // The guard matters while setFlags() ticks the boxes one by one: without it the summary would
    // be recomputed from half-set flags at each toggle. For a click by the user it refreshes the
    // handshake and the line ticks.
    for (QCheckBox* b : left_.flags)
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!syncing_) showSummary(left_);
        });

    auto* fileLine = new QHBoxLayout;
    fileLine->addWidget(new QLabel(pdbTxt(kTextSettingsFile), this));
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("ODCFILENAME"));
    // Display only for the user, yet pshSave() takes the path to write from this field.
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

// Makes one column's widgets with empty or first-item values; fill() brings the record's values
// later. Both columns must come from here, because the constructor and fill() index their lists in
// step.
DlgSerialParameters::Column DlgSerialParameters::makeColumn(const QString& s) {
    Column c{};
    c.port = new QComboBox(this);
    c.port->setObjectName(QStringLiteral("ODCPORT") + s);
    // A port the list lacks (a pseudo-terminal, a Bluetooth link) can be typed.
    c.port->setEditable(true);
    // Pressing Enter on a typed port adds no item to the list, so an entry found there was put in
    // by fillPorts() or selectPort().
    c.port->setInsertPolicy(QComboBox::NoInsert);
    c.port->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c.baud = new QComboBox(this);
    c.baud->setObjectName(QStringLiteral("ODCBAUDRATE") + s);
    c.baud->setEditable(true);
    c.baud->setInsertPolicy(QComboBox::NoInsert);
    for (const char* rate : {"4800", "9600", "38400", "57600", "115200"}) c.baud->addItem(QLatin1String(rate));
    // Guides typing only. An empty field can still be left behind, which read() handles.
    c.baud->setValidator(new QIntValidator(1, 4000000, c.baud));
    // 8 comes first because selectValue() falls back to the first item.
    c.dataBits = choiceBox(this, QStringLiteral("ODCDATABITS") + s,
                           {{QStringLiteral("8"), 8}, {QStringLiteral("7"), 7}, {QStringLiteral("6"), 6}, {QStringLiteral("5"), 5}});
    c.parity = choiceBox(this, QStringLiteral("ODCPARITY") + s,
                         {{pdbTxt(kTextParityNone), 0}, {pdbTxt(kTextParityOdd), 1}, {pdbTxt(kTextParityEven), 2}});
    // The record stores a code, not the number of bits: 0 is one stop bit, 1 is one and a half and
    // 2 is two.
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
    for (const NumberField& f : numberFields()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ODC") + QLatin1String(f.name) + s);
        // Ten digits are just enough for 4294967295. The pattern knows nothing of the field's
        // range and lets 9999999999 or an empty field pass, so numberIn() must still check. A
        // minus sign cannot be typed.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), e));
        e->setAlignment(Qt::AlignRight);
        c.numbers << e;
    }
    c.readInterval = new QComboBox(this);
    c.readInterval->setObjectName(QStringLiteral("ODCREADINTERVALTIMEOUT") + s);
    c.readInterval->setEditable(true);
    c.readInterval->setInsertPolicy(QComboBox::NoInsert);
    c.readInterval->addItems({QStringLiteral("0"), QStringLiteral("-1")});
    c.readInterval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-1|\\d{0,10}")), c.readInterval));
    c.messageMode = choiceBox(this, QStringLiteral("ODCSERIALMESSAGEMODE") + s,
                              {{pdbTxt(kTextSynchronous), 1}, {pdbTxt(kTextQueued), 0}});
    // The object name carries the flag's value, while flagsOf() and setFlags() go by the box's
    // position in the list.
    for (const DcbBit& bit : dcbBits()) {
        auto* b = new QCheckBox(this);
        b->setObjectName(QStringLiteral("ODCDCBFLAGS_") + QString::number(bit.value) + s);
        c.flags << b;
    }
    return c;
}

// Rebuilds the flag word from the boxes: with boxes 0 and 4 ticked it gives 1 + 16 = 17.
quint32 DlgSerialParameters::flagsOf(const Column& c) {
    quint32 flags = 0;
    for (int bit = 0; bit < c.flags.size(); ++bit)
        if (c.flags[bit]->isChecked()) flags |= 1u << bit;
    return flags;
}

// The reverse of flagsOf(), so 17 ticks boxes 0 and 4 and clears the others. The summary is
// brought up to date once, after the last box.
void DlgSerialParameters::setFlags(Column& c, quint32 flags) {
    const QScopedValueRollback quiet(syncing_, true);
    for (int bit = 0; bit < c.flags.size(); ++bit) c.flags[bit]->setChecked(flags & (1u << bit));
    showSummary(c);
}

// Shows what the flag boxes say and never changes them. The rollback restores the earlier value of
// syncing_ rather than FALSE, so when fill() or setFlags() calls this, the handlers stay quiet
// until the outermost call ends.
void DlgSerialParameters::showSummary(Column& c) {
    const QScopedValueRollback quiet(syncing_, true);
    const quint32 flags = flagsOf(c);
    selectValue(c.handshake, handshakeOf(flags));
    // Either mode of a line, plainly enabled or driven by handshake, shows as a tick.
    c.dtr->setChecked(flags & kDtrBits);
    c.rts->setChecked(flags & kRtsBits);
    // Hardware handshake drives the RTS line itself.
    if (&c == &left_) c.rts->setEnabled(handshakeOf(flags) != kHardware);
}

// Turns a change of the handshake box or a line tick into flags and then shows the result through
// setFlags(). It returns at once when the change came from the code, which would otherwise loop
// between the two views.
void DlgSerialParameters::summaryChanged(Column& c) {
    if (syncing_) return;
    // The flags a handshake left as it was, and the lines' own modes, stay as they were.
    quint32 flags = flagsOf(c);
    // Compared with what the flags already mean, so that an untouched handshake keeps its exact
    // bits. With just kOutX set the box reads software; ticking DTR then does not add kInX.
    const int handshake = valueOf(c.handshake);
    if (handshake != handshakeOf(flags)) {
        // Both kinds are cleared first, so changing from software to hardware leaves no XON/XOFF
        // flag behind. Hardware also takes out kRtsEnable, as RTS then runs in its handshake mode.
        flags &= ~(kHardwareBits | kSoftwareBits);
        if (handshake == kHardware) flags = (flags & ~dcb::kRtsEnable) | kHardwareBits;
        if (handshake == kSoftware) flags |= kSoftwareBits;
    }
    // Clearing the tick removes both DTR modes. A set tick adds the plain mode only when neither
    // is there, so a line in handshake mode is not altered by an unrelated change.
    if (!c.dtr->isChecked()) flags &= ~kDtrBits;
    else if (!(flags & kDtrBits)) flags |= dcb::kDtrEnable;
    // With hardware handshake the RTS flags were settled above. On going back to none,
    // kRtsHandshake has just been cleared while the RTS box is still ticked, so this step sets
    // kRtsEnable and the line stays on.
    if (handshake != kHardware) {
        if (!c.rts->isChecked()) flags &= ~kRtsBits;
        else if (!(flags & kRtsBits)) flags |= dcb::kRtsEnable;
    }
    setFlags(c, flags);
}

// Puts a record into a column without setting off the handlers. setText() and setEditText() are
// not held back by the validators, so a stored number outside its range is shown as it is and
// numbersValid() refuses it on saving.
void DlgSerialParameters::fill(Column& c, const SerialParameters& p) {
    const QScopedValueRollback quiet(syncing_, true);
    c.baud->setEditText(QString::number(p.baudRate));
    // Values without an item are replaced by the usual ones: 9 data bits show as 8, a parity of 3
    // as none. Reading the column back then stores the replacement.
    selectValue(c.dataBits, p.dataBits >= 5 && p.dataBits <= 7 ? p.dataBits : 8);
    selectValue(c.parity, p.parity == 1 || p.parity == 2 ? p.parity : 0);
    selectValue(c.stopBits, p.stopBits == 1 || p.stopBits == 2 ? p.stopBits : 0);
    const QList<NumberField>& fields = numberFields();
    for (int i = 0; i < fields.size(); ++i) c.numbers[i]->setText(QString::number(fields[i].get(p)));
    c.readInterval->setEditText(readIntervalText(p.readIntervalTimeout));
    selectValue(c.messageMode, p.serialMessageMode ? 1 : 0);
    // Bits 15 and up have no box: they are not kept.
    setFlags(c, static_cast<quint32>(p.dcbFlags) & dcb::kEditable);
}

// Writes the column into the record, overwriting it in place. Text that gives no usable number
// leaves the field concerned as it was.
void DlgSerialParameters::read(const Column& c, SerialParameters& p) {
    bool ok = false;
    const qint64 rate = c.baud->currentText().trimmed().toLongLong(&ok);
    // An empty speed, or 0, keeps the record's speed; numbersValid() does not look at this field.
    if (ok && rate > 0) p.baudRate = rate;
    p.dataBits = valueOf(c.dataBits);
    p.parity = valueOf(c.parity);
    p.stopBits = valueOf(c.stopBits);
    p.dcbFlags = flagsOf(c);
    // A number out of range keeps the record's value (pshSave refuses it first).
    const QList<NumberField>& fields = numberFields();
    for (int i = 0; i < fields.size(); ++i)
        if (const auto v = numberIn(c.numbers[i]->text(), fields[i])) fields[i].set(p, *v);
    if (const auto v = readIntervalOf(c.readInterval->currentText())) p.readIntervalTimeout = *v;
    p.serialMessageMode = valueOf(c.messageMode) == 1;
}

// Checks the left column and stops at the first field refused, so the user gets one message at a
// time.
bool DlgSerialParameters::numbersValid() {
    const QList<NumberField>& fields = numberFields();
    const auto refuse = [this](QWidget* field, const QString& name, qint64 minimum, qint64 maximum) {
        // The part must be open before setFocus(), since a field inside a hidden widget cannot
        // show the focus.
        showMore(true);
        field->setFocus();
        zulErrorBox(pdbTxt3(kTextOutOfRange, name, QString::number(minimum), QString::number(maximum)),
                    windowTitle());
        return false;
    };
    for (int i = 0; i < fields.size(); ++i)
        if (!numberIn(left_.numbers[i]->text(), fields[i]))
            return refuse(left_.numbers[i], numberLabels_[i]->text(), fields[i].minimum, fields[i].maximum);
    // The lower end is given as -1 because that is a permitted entry here, although it stands for
    // the largest value.
    if (!readIntervalOf(left_.readInterval->currentText()))
        return refuse(left_.readInterval, pdbTxt(kTextReadInterval), -1, kMaxDword);
    return true;
}

// Keeps button and panel in step whether the call comes from code or from a click. Called from
// code with a new state, it only flips the button; the toggled signal calls it again, and that
// second pass, finding the states equal, does the work.
void DlgSerialParameters::showMore(bool on) {
    if (moreButton_->isChecked() != on) {
        moreButton_->setChecked(on);  // its toggled() comes back here
        return;
    }
    moreButton_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    more_->setVisible(on);
    // Lets the dialog grow or shrink to the new content.
    adjustSize();
}

// Asks isHidden() rather than isVisible(), which would be FALSE as long as the dialog itself is
// not on the screen.
bool DlgSerialParameters::moreShown() const { return !more_->isHidden(); }

// A null record leaves the column as it stands; serialParameters() then returns null and pshSave()
// saves nothing.
void DlgSerialParameters::setSerialParameters(SerialParametersPtr record) {
    record_ = std::move(record);
    if (record_) fill(left_, *record_);
}

// More than a getter: each call writes the current entries into the record, without the checks of
// pshSave().
SerialParametersPtr DlgSerialParameters::serialParameters() {
    if (record_) read(left_, *record_);
    return record_;
}

// With null defaults the right column keeps its content and pshReset() leaves the settings alone.
void DlgSerialParameters::setSerialParametersDefault(SerialParametersPtr defaults) {
    defaults_ = std::move(defaults);
    if (!defaults_) return;
    fill(right_, *defaults_);
    VS_TRACE(QStringLiteral("serial defaults"), defaults_->dcbFlags);
}

void DlgSerialParameters::setFileName(const QString& path) { fileName_->setText(path); }

// Rebuilds the list from ports_ and automatic_, so both must be set before. The automatic choice
// comes first with an empty port as its data; the others show port and token but carry the bare
// port.
void DlgSerialParameters::fillPorts(QComboBox* box) const {
    box->clear();
    box->addItem(automatic_.isEmpty() ? pdbTxt(kTextAutomaticNone) : pdbTxt1(kTextAutomatic, automatic_), QString());
    for (const ComPortPair& p : ports_)
        box->addItem(p.token.isEmpty() ? p.port : p.port + QStringLiteral("  (") + p.token + QLatin1Char(')'), p.port);
}

// Needs a list already filled by fillPorts(): an empty port then finds the automatic entry.
void DlgSerialParameters::selectPort(QComboBox* box, const QString& port) const {
    int at = box->findData(port);
    if (at < 0) {
        // Chosen before, not plugged in now: it stays the choice.
        box->addItem(port, port);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

// Also switches on the saving of the port, as pshSave() stores one only when this line is shown
// and the class name is not empty. The right column is set to the automatic choice, which is the
// default.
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

// Goes by the text, since the current index may still point to the earlier item after typing. A
// listed text gives the bare port from its data, so the token in brackets is dropped; other text
// is taken as a typed port, without surrounding blanks.
QString DlgSerialParameters::chosenPort() const {
    if (left_.port->isHidden()) return {};
    const QString text = left_.port->currentText();
    const int at = left_.port->findText(text);
    return at >= 0 ? left_.port->itemData(at).toString() : text.trimmed();
}

// Edits a fresh copy, so later changes do not reach defaults_. The record under edit is thereby a
// new object, and nothing is written until the user saves.
void DlgSerialParameters::pshReset() {
    if (defaults_) setSerialParameters(copySerialParameters(*defaults_));
    if (!left_.port->isHidden()) selectPort(left_.port, QString());
}

// The checks come before the first write. Then the port choice is stored and the file written;
// when the file fails, the earlier port choice is put back so that the two do not drift apart.
bool DlgSerialParameters::pshSave() {
    if (!numbersValid()) return false;
    const bool portLine = !left_.port->isHidden() && !driverClass_.isEmpty();
    const QString port = chosenPort();
    // An empty port means the automatic choice and needs no check.
    if (portLine && !port.isEmpty() && !isChoosablePort(port)) {
        zulErrorBox(pdbTxt1(kTextNotAPort, port), windowTitle());
        return false;
    }
    const SerialParametersPtr record = serialParameters();
    if (!record) return false;
    // The qualifier is needed: inside the class, chosenPort alone means the member, which reads
    // the box, while this one gives the stored choice. It is fetched before being overwritten, for
    // the restore below.
    const QString before = portLine ? vs::chosenPort(driverClass_) : QString();
    if (portLine && !setChosenPort(driverClass_, port)) {
        zulErrorBox(pdbTxt1(kTextNotWritten, registryFile()), windowTitle());
        return false;
    }
    // Without a file name no file is written, and the edited record alone carries the result.
    if (!fileName_->text().isEmpty() && !record->saveToFile(fileName_->text())) {
        // Nothing was saved: say so and let the user try again or close.
        if (portLine) setChosenPort(driverClass_, before);
        zulErrorBox(pdbTxt1(kTextNotWritten, fileName_->text()), windowTitle());
        return false;
    }
    // Set only here, so closing the dialog in another way leaves it FALSE and the caller's record
    // untouched.
    change_ = true;
    accept();
    return true;
}

// Prepares the dialog, runs it and reports whether the user saved. An empty or unknown driver
// class still allows editing, but then no settings file is named.
bool editSerialParameters(SerialParameters& record, const QString& caption, const QString& driverClass,
                          QWidget* owner) {
    VS_TRACE(QStringLiteral("serial parameters"), record.traceText());
    DlgSerialParameters dialog(owner);
    // Keeps the caller's record unchanged until a save. After a reset the dialog works on a
    // different object, which is why the result is fetched from the dialog at the end and not from
    // this pointer.
    const SerialParametersPtr edited = copySerialParameters(record);
    dialog.setSerialParameters(edited);
    SerialParametersPtr defaults = driverClass.isEmpty() ? nullptr : defaultSerialParametersOf(driverClass);
    if (defaults) {
        dialog.setFileName(serialParametersFileName(driverClass));
    } else {
        // Without class defaults the values at opening take their place, so a reset goes back to
        // where the user started.
        defaults = copySerialParameters(record);
    }
    dialog.setSerialParametersDefault(defaults);
    if (hasSerialPortChoice(driverClass)) {
        const QList<ComPortPair> ports = getValidComPorts();
        const VarioPtr driver = DriverRegistry::instance().create(driverClass);
        // Worked out to show which port the automatic choice would take now; an empty result shows
        // the text for none.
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
