#pragma once
// The stored serial settings of one instrument driver class (SERIALPARAMETERS): line
// settings, the flag word of the Windows device control block (DCB) bit for bit, queue
// sizes, the five communication time-outs, XON/XOFF characters and limits, and whether
// port notifications are sent or posted.
//
// One file per driver class, "Config" + CLASS + ".XML" in the data folder, holds a user's
// settings in the object file format. Such a file is read only by loadSerialParametersFile():
// a typed reader that accepts exactly one object of this class and its seventeen fields,
// creates no object of any other class, keeps the speed on the accepted list and the queue
// sizes within bounds.
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "persistence/persistent.h"

namespace vs {

// Bits of the DCB flag word (DCBFLAGS), in their platform positions.
namespace dcb {
constexpr quint32 kBinary = 0x0001;
constexpr quint32 kParity = 0x0002;
constexpr quint32 kOutCts = 0x0004;
constexpr quint32 kOutDsr = 0x0008;
constexpr quint32 kDtrEnable = 0x0010;
constexpr quint32 kDtrHandshake = 0x0020;
constexpr quint32 kDsrSensitivity = 0x0040;
constexpr quint32 kTxContinueOnXoff = 0x0080;
constexpr quint32 kOutX = 0x0100;
constexpr quint32 kInX = 0x0200;
constexpr quint32 kErrorChar = 0x0400;
constexpr quint32 kNullStrip = 0x0800;
constexpr quint32 kRtsEnable = 0x1000;
constexpr quint32 kRtsHandshake = 0x2000;
constexpr quint32 kAbortOnError = 0x4000;
constexpr quint32 kEditable = 0x7FFF;  // bits 0 to 14, the ones the settings dialog edits
}  // namespace dcb

// One editable flag bit with the settings dialog's caption.
struct DcbBit {
    int bit;
    quint32 value;
    QString caption;
};
// Bits 0 to 14 in bit order.
const QList<DcbBit>& dcbBits();

// The speeds the port accepts, in the order they are tested.
const QList<quint32>& acceptedBaudRates();
bool isAcceptedBaudRate(quint32 rate);
// The accepted speed nearest to the rate (the lower one on a tie).
quint32 nearestAcceptedBaudRate(quint32 rate);

// Queue sizes a settings file may ask for.
constexpr quint32 kMinQueueSize = 16;
constexpr quint32 kMaxQueueSize = 1u << 20;

class SerialParameters : public SerializableBusinessObject {
public:
    VS_PERSISTENT(SerialParameters)

    // A new record with the defaults (INIT).
    static std::shared_ptr<SerialParameters> create();

    // The fields in declared order; the widths are those of the stored form
    // (u32: 0..4294967295, u8: 0..255, u16: 0..65535).
    qint64 baudRate = 9600;             // u32
    int dataBits = 8;                   // u8
    int parity = 0;                     // u8: 0 none, 1 odd, 2 even
    int stopBits = 0;                   // u8: 0 one, 1 one and a half, 2 two
    qint64 dcbFlags = 0;                // u32, see dcb::
    qint64 receiveBufferSize = 4096;    // u32
    qint64 transmitBufferSize = 4096;   // u32
    bool serialMessageMode = false;     // TRUE: notifications are sent, FALSE: posted
    qint64 readIntervalTimeout = 0xFFFFFFFFLL;  // u32, 0xFFFFFFFF is MAXDWORD
    qint64 readTimeoutMultiplier = 500;         // u32, ms per byte
    qint64 readTimeoutConstant = 1000;          // u32, ms
    qint64 writeTimeoutMultiplier = 0;          // u32, ms per byte
    qint64 writeTimeoutConstant = 1000;         // u32, ms
    int xoffChar = 19;                  // u8
    int xoffLim = 2048;                 // u16
    int xonChar = 17;                   // u8
    int xonLim = 8192;                  // u16

    // RESET: every field to its default.
    void reset();
    // CONTROLHANDSHAKE: a second name of the flag word.
    quint32 controlHandshake() const { return static_cast<quint32>(dcbFlags); }
    quint32 setControlHandshake(quint32 flags);

    // ASSTRING: the record as a trace text of seven lines.
    std::optional<QString> asString() const override;
    QString traceText() const { return *asString(); }

    // Every field is stored, zeros too: a missing field reads back as its default, so a
    // zero left out would not come back.
    std::optional<QVariantList> serialize() const override;

    // Writes the record as its object file (temporary file renamed into place).
    bool saveToFile(const QString& path);

    bool operator==(const SerialParameters& other) const;
};
using SerialParametersPtr = std::shared_ptr<SerialParameters>;

// "Config" + class name + ".XML" in the data folder.
QString serialParametersFileName(const QString& driverClassName);

// Reads a settings file. Null, with the reason in *problem, when the file is missing, too
// large, not an object file, holds anything but exactly one SERIALPARAMETERS object (a
// file naming another class is refused before any object is made), or a field value that
// does not fit its width. Unknown field names are skipped. A speed off the accepted list
// becomes the nearest accepted one; queue sizes are kept within kMinQueueSize and
// kMaxQueueSize.
SerialParametersPtr loadSerialParametersFile(const QString& path, QString* problem = nullptr);

// Registers the transport's persistent classes. Calling it again does no harm.
void registerTransportClasses();

}  // namespace vs
