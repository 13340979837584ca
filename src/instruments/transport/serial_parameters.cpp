#include "instruments/transport/serial_parameters.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <array>

#include "foundation/call_stack.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "persistence/object_writer.h"

namespace vs {

const ClassInfo& SerialParameters::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<SerialParameters>("SERIALPARAMETERS")
            .field("BAUDRATE", &SerialParameters::baudRate)
            .field("DATABITS", &SerialParameters::dataBits)
            .field("PARITY", &SerialParameters::parity)
            .field("STOPBITS", &SerialParameters::stopBits)
            .field("DCBFLAGS", &SerialParameters::dcbFlags)
            .field("RECEIVEBUFFERSIZE", &SerialParameters::receiveBufferSize)
            .field("TRANSMITBUFFERSIZE", &SerialParameters::transmitBufferSize)
            .field("SERIALMESSAGEMODE", &SerialParameters::serialMessageMode)
            .field("READINTERVALTIMEOUT", &SerialParameters::readIntervalTimeout)
            .field("READTIMEOUTMULTIPLIER", &SerialParameters::readTimeoutMultiplier)
            .field("READTIMEOUTCONSTANT", &SerialParameters::readTimeoutConstant)
            .field("WRITETIMEOUTMULTIPLIER", &SerialParameters::writeTimeoutMultiplier)
            .field("WRITETIMEOUTCONSTANT", &SerialParameters::writeTimeoutConstant)
            .field("XOFFCHAR", &SerialParameters::xoffChar)
            .field("XOFFLIM", &SerialParameters::xoffLim)
            .field("XONCHAR", &SerialParameters::xonChar)
            .field("XONLIM", &SerialParameters::xonLim);
    return info;
}

void registerTransportClasses() { registerClass<SerialParameters>(); }

const QList<DcbBit>& dcbBits() {
    static const QList<DcbBit> bits = {
        {0, dcb::kBinary, QStringLiteral("Binary")},
        {1, dcb::kParity, QStringLiteral("Parity")},
        {2, dcb::kOutCts, QStringLiteral("OutCTS")},
        {3, dcb::kOutDsr, QStringLiteral("OutDSR")},
        {4, dcb::kDtrEnable, QStringLiteral("DTR Control Lo")},
        {5, dcb::kDtrHandshake, QStringLiteral("DTR Control Hi")},
        {6, dcb::kDsrSensitivity, QStringLiteral("DSR Sensitivity")},
        {7, dcb::kTxContinueOnXoff, QStringLiteral("Xoff TX")},
        {8, dcb::kOutX, QStringLiteral("XonXoff out")},
        {9, dcb::kInX, QStringLiteral("XonXoff in")},
        {10, dcb::kErrorChar, QStringLiteral("Error Char")},
        {11, dcb::kNullStrip, QStringLiteral("Null Strip")},
        {12, dcb::kRtsEnable, QStringLiteral("RTS Control Lo")},
        {13, dcb::kRtsHandshake, QStringLiteral("RTS Control Hi")},
        {14, dcb::kAbortOnError, QStringLiteral("Abort On Error")},
    };
    return bits;
}

const QList<quint32>& acceptedBaudRates() {
    static const QList<quint32> rates = {110,   300,   600,   1200,   2400,   4800,   9600,  14400,
                                         19200, 38400, 56000, 128000, 256000, 115200, 57600};
    return rates;
}

bool isAcceptedBaudRate(quint32 rate) { return acceptedBaudRates().contains(rate); }

quint32 nearestAcceptedBaudRate(quint32 rate) {
    quint32 best = 9600;
    quint64 bestDistance = UINT64_MAX;
    for (quint32 r : acceptedBaudRates()) {
        const quint64 d = r > rate ? quint64(r) - rate : quint64(rate) - r;
        if (d < bestDistance || (d == bestDistance && r < best)) {
            best = r;
            bestDistance = d;
        }
    }
    return best;
}

std::shared_ptr<SerialParameters> SerialParameters::create() {
    auto p = std::make_shared<SerialParameters>();
    p->reset();
    return p;
}

void SerialParameters::reset() {
    baudRate = 9600;
    dataBits = 8;
    stopBits = 0;
    parity = 0;
    dcbFlags = 0;
    receiveBufferSize = 4096;
    transmitBufferSize = 4096;
    serialMessageMode = false;
    readIntervalTimeout = 0xFFFFFFFFLL;
    readTimeoutMultiplier = 500;
    readTimeoutConstant = 1000;
    writeTimeoutMultiplier = 0;
    writeTimeoutConstant = 1000;
    xonChar = 17;
    xonLim = 8192;
    xoffChar = 19;
    xoffLim = 2048;
}

quint32 SerialParameters::setControlHandshake(quint32 flags) {
    dcbFlags = flags;
    return flags;
}

std::optional<QString> SerialParameters::asString() const {
    const QString crlf = QStringLiteral("\r\n");
    const auto n = [](qint64 v) { return QString::number(v); };
    QString s = QStringLiteral("Serialparameters\r\nIOCTL_SERIAL_SET_BAUD_RATE     Rate ") + n(baudRate) + crlf;
    s += QStringLiteral("IOCTL_SERIAL_SET_LINE_CONTROL  StopBits: ") + n(stopBits) +
         QStringLiteral(" Parity: ") + (parity == 0 ? QStringLiteral("NONE") : QStringLiteral("?")) +
         QStringLiteral(" WordLength: ") + n(dataBits) + crlf;
    s += QStringLiteral("IOCTL_SERIAL_SET_CHAR          XON:") + n(xonChar) + QStringLiteral(" XOFF:") +
         n(xoffChar) + crlf;
    s += QStringLiteral("IOCTL_SERIAL_SET_HANDFLOW      ") + n(dcbFlags) + QStringLiteral(" XonLimit: ") +
         n(xonLim) + QStringLiteral(" XoffLimit: ") + n(xoffLim) + crlf;
    s += QStringLiteral("IOCTL_SERIAL_SET_QUEUE_SIZE    InSize: ") + n(receiveBufferSize) +
         QStringLiteral(" OutSize: ") + n(transmitBufferSize) + crlf;
    s += QStringLiteral("IOCTL_SERIAL_SET_TIMEOUTS      RI:") +
         (readIntervalTimeout == 0xFFFFFFFFLL ? QStringLiteral("-1") : n(readIntervalTimeout)) +
         QStringLiteral(" RM:") + n(readTimeoutMultiplier) + QStringLiteral(" RC:") +
         n(readTimeoutConstant) + QStringLiteral(" WM:") + n(writeTimeoutMultiplier) +
         QStringLiteral(" WC:") + n(writeTimeoutConstant) + crlf;
    s += serialMessageMode ? QStringLiteral("SERIAL_VOSENDMESSAGE (T)")
                           : QStringLiteral("SERIAL_POSTMESSAGE (F)");
    return s;
}

std::optional<QVariantList> SerialParameters::serialize() const {
    QVariantList entries;
    for (const FieldInfo* f : classInfo().allFields())
        entries.append(QVariant(QVariantList{f->name, f->get(*this)}));
    return entries;
}

bool SerialParameters::saveToFile(const QString& path) {
    registerTransportClasses();
    return objectToXmlSerializedFile(selfPtr(), path, true, false, false, 1, false, true);
}

bool SerialParameters::operator==(const SerialParameters& o) const {
    return baudRate == o.baudRate && dataBits == o.dataBits && parity == o.parity &&
           stopBits == o.stopBits && dcbFlags == o.dcbFlags &&
           receiveBufferSize == o.receiveBufferSize && transmitBufferSize == o.transmitBufferSize &&
           serialMessageMode == o.serialMessageMode &&
           readIntervalTimeout == o.readIntervalTimeout &&
           readTimeoutMultiplier == o.readTimeoutMultiplier &&
           readTimeoutConstant == o.readTimeoutConstant &&
           writeTimeoutMultiplier == o.writeTimeoutMultiplier &&
           writeTimeoutConstant == o.writeTimeoutConstant && xoffChar == o.xoffChar &&
           xoffLim == o.xoffLim && xonChar == o.xonChar && xonLim == o.xonLim;
}

QString serialParametersFileName(const QString& driverClassName) {
    return dataDir() + QStringLiteral("Config") + driverClassName.toUpper() + QStringLiteral(".XML");
}

// ---- the typed reader ----------------------------------------------------------------

namespace {

constexpr qint64 kMaxConfigFileSize = 64 * 1024;

enum class Width { U8, U16, U32, Logic };

struct FieldSlot {
    const char* name;
    Width width;
    qint64 SerialParameters::*number;
    int SerialParameters::*small;
    bool SerialParameters::*logic;
};

const std::array<FieldSlot, 17>& fieldSlots() {
    using P = SerialParameters;
    static const std::array<FieldSlot, 17> table = {{
        {"BAUDRATE", Width::U32, &P::baudRate, nullptr, nullptr},
        {"DATABITS", Width::U8, nullptr, &P::dataBits, nullptr},
        {"PARITY", Width::U8, nullptr, &P::parity, nullptr},
        {"STOPBITS", Width::U8, nullptr, &P::stopBits, nullptr},
        {"DCBFLAGS", Width::U32, &P::dcbFlags, nullptr, nullptr},
        {"RECEIVEBUFFERSIZE", Width::U32, &P::receiveBufferSize, nullptr, nullptr},
        {"TRANSMITBUFFERSIZE", Width::U32, &P::transmitBufferSize, nullptr, nullptr},
        {"SERIALMESSAGEMODE", Width::Logic, nullptr, nullptr, &P::serialMessageMode},
        {"READINTERVALTIMEOUT", Width::U32, &P::readIntervalTimeout, nullptr, nullptr},
        {"READTIMEOUTMULTIPLIER", Width::U32, &P::readTimeoutMultiplier, nullptr, nullptr},
        {"READTIMEOUTCONSTANT", Width::U32, &P::readTimeoutConstant, nullptr, nullptr},
        {"WRITETIMEOUTMULTIPLIER", Width::U32, &P::writeTimeoutMultiplier, nullptr, nullptr},
        {"WRITETIMEOUTCONSTANT", Width::U32, &P::writeTimeoutConstant, nullptr, nullptr},
        {"XOFFCHAR", Width::U8, nullptr, &P::xoffChar, nullptr},
        {"XOFFLIM", Width::U16, nullptr, &P::xoffLim, nullptr},
        {"XONCHAR", Width::U8, nullptr, &P::xonChar, nullptr},
        {"XONLIM", Width::U16, nullptr, &P::xonLim, nullptr},
    }};
    return table;
}

const FieldSlot* slotOf(const QString& name) {
    for (const FieldSlot& s : fieldSlots())
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool isScalarType(const QString& type) {
    static const QStringList types = {
        QStringLiteral("DWORD"), QStringLiteral("DW"),   QStringLiteral("LONGINT"),
        QStringLiteral("LOGIC"), QStringLiteral("LO"),   QStringLiteral("REAL8"),
        QStringLiteral("R8"),    QStringLiteral("REAL4"), QStringLiteral("R4"),
        QStringLiteral("STRING"), QStringLiteral("ST"),  QStringLiteral("INT"),
    };
    return types.contains(type.toUpper());
}

// Sets one field from its stored text; FALSE when the text does not fit the field.
bool setField(SerialParameters& p, const FieldSlot& slot, const QString& rawText) {
    const QString text = rawText.trimmed();
    if (slot.width == Width::Logic) {
        const QString t = text.toUpper();
        if (t == QLatin1String("1") || t == QLatin1String("T") || t == QLatin1String(".T.") ||
            t == QLatin1String("TRUE") || t == QLatin1String("Y")) {
            p.*slot.logic = true;
            return true;
        }
        if (t == QLatin1String("0") || t == QLatin1String("F") || t == QLatin1String(".F.") ||
            t == QLatin1String("FALSE") || t == QLatin1String("N") || t.isEmpty()) {
            p.*slot.logic = false;
            return true;
        }
        return false;
    }
    bool ok = false;
    qint64 v = text.toLongLong(&ok);
    if (!ok) {
        const double d = text.toDouble(&ok);
        if (!ok || d != static_cast<double>(static_cast<qint64>(d))) return false;
        v = static_cast<qint64>(d);
    }
    // Files of older versions wrote MAXDWORD fields as -1.
    if (v == -1 && slot.width == Width::U32) v = 0xFFFFFFFFLL;
    const qint64 max = slot.width == Width::U8 ? 0xFF : slot.width == Width::U16 ? 0xFFFF : 0xFFFFFFFFLL;
    if (v < 0 || v > max) return false;
    if (slot.number)
        p.*slot.number = v;
    else
        p.*slot.small = static_cast<int>(v);
    return true;
}

}  // namespace

SerialParametersPtr loadSerialParametersFile(const QString& path, QString* problem) {
    VS_SCOPE("LOADSERIALPARAMETERSFILE");
    const auto refuse = [&](const QString& why) -> SerialParametersPtr {
        if (problem) *problem = why;
        VS_TRACE(path + QStringLiteral(": ") + why);
        return nullptr;
    };
    const QFileInfo info(path);
    if (!info.isFile()) return refuse(QStringLiteral("no such file"));
    if (info.size() > kMaxConfigFileSize) return refuse(QStringLiteral("file too large"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("cannot be read"));
    QXmlStreamReader xml(file.read(kMaxConfigFileSize));

    auto params = SerialParameters::create();
    int objects = 0;
    int depth = 0;
    bool inObject = false;
    const FieldSlot* currentSlot = nullptr;  // the IVAR being read
    bool currentKnown = false;
    QString currentText;
    int ivarDepth = 0;

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = xml.name().toString().toUpper();
            if (depth == 1) {
                if (name != QLatin1String("SERIALIZEDOBJECT"))
                    return refuse(QStringLiteral("not an object file"));
                continue;
            }
            if (name == QLatin1String("OBJECT")) {
                const QString cls = xml.attributes().value(QLatin1String("CLASSNAME")).toString();
                if (inObject || depth != 2)
                    return refuse(QStringLiteral("nested object of class ") + cls);
                if (cls.compare(QLatin1String("SERIALPARAMETERS"), Qt::CaseInsensitive) != 0)
                    return refuse(QStringLiteral("object of class ") + cls);
                if (++objects > 1) return refuse(QStringLiteral("more than one object"));
                inObject = true;
                continue;
            }
            if (!inObject) {
                if (depth == 2 && name.startsWith(QLatin1String("__"))) continue;  // header entries
                return refuse(QStringLiteral("unexpected element ") + name);
            }
            if (name == QLatin1String("IVAR") && depth == 3) {
                const QString field = xml.attributes().value(QLatin1String("NAME")).toString();
                currentSlot = slotOf(field);
                currentKnown = currentSlot != nullptr;
                if (!currentKnown) VS_TRACE(QStringLiteral("skipped field ") + field);
                currentText.clear();
                ivarDepth = depth;
                continue;
            }
            if (depth == ivarDepth + 1 && ivarDepth > 0 && isScalarType(name)) continue;
            return refuse(QStringLiteral("unexpected element ") + name);
        }
        if (token == QXmlStreamReader::Characters && ivarDepth > 0) {
            currentText += xml.text();
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (depth == ivarDepth && ivarDepth > 0) {
                if (currentKnown && !setField(*params, *currentSlot, currentText))
                    return refuse(QStringLiteral("value out of range: ") +
                                  QLatin1String(currentSlot->name));
                ivarDepth = 0;
                currentSlot = nullptr;
            } else if (depth == 2 && inObject) {
                inObject = false;
            }
            --depth;
        }
    }
    if (xml.hasError()) return refuse(QStringLiteral("damaged: ") + xml.errorString());
    if (objects != 1) return refuse(QStringLiteral("no object"));

    const auto baud = static_cast<quint32>(params->baudRate);
    if (!isAcceptedBaudRate(baud)) params->baudRate = nearestAcceptedBaudRate(baud);
    params->receiveBufferSize = qBound<qint64>(kMinQueueSize, params->receiveBufferSize, kMaxQueueSize);
    params->transmitBufferSize = qBound<qint64>(kMinQueueSize, params->transmitBufferSize, kMaxQueueSize);
    return params;
}

}  // namespace vs
