// Stored serial settings: defaults and trace text, the typed reader of Config<CLASS>.XML.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "instruments/transport/serial_parameters.h"
#include "persistence/persistent.h"

namespace vs {
namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

QByteArray objectFile(const QByteArray& className, const QByteArray& ivars) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<SERIALIZEDOBJECT>\r\n\t<__OEM__>0</__OEM__>\r\n"
           "\t<__CPC__>1</__CPC__>\r\n\t<OBJECT CLASSNAME=\"" + className + "\" ID=\"R0000000001\">\r\n" + ivars +
           "\t</OBJECT>\r\n</SERIALIZEDOBJECT>\r\n";
}

TEST(SerialParameters, NewRecordTraceTextShowsTheDefaults) {
    auto p = SerialParameters::create();
    const QString text = p->traceText();
    EXPECT_TRUE(text.startsWith("Serialparameters\r\nIOCTL_SERIAL_SET_BAUD_RATE     Rate 9600\r\n"));
    EXPECT_TRUE(text.contains("IOCTL_SERIAL_SET_TIMEOUTS      RI:-1 RM:500 RC:1000 WM:0 WC:1000\r\n"));
    EXPECT_TRUE(text.contains(" Parity: NONE WordLength: 8\r\n"));
    EXPECT_TRUE(text.contains("IOCTL_SERIAL_SET_QUEUE_SIZE    InSize: 4096 OutSize: 4096\r\n"));
    EXPECT_TRUE(text.contains("IOCTL_SERIAL_SET_CHAR          XON:17 XOFF:19\r\n"));
    EXPECT_TRUE(text.contains("IOCTL_SERIAL_SET_HANDFLOW      0 XonLimit: 8192 XoffLimit: 2048\r\n"));
    EXPECT_TRUE(text.endsWith("SERIAL_POSTMESSAGE (F)"));
    p->parity = 2;
    p->serialMessageMode = true;
    EXPECT_TRUE(p->traceText().contains(" Parity: ? "));
    EXPECT_TRUE(p->traceText().endsWith("SERIAL_VOSENDMESSAGE (T)"));
}

TEST(SerialParameters, ControlHandshakeIsTheFlagWord) {
    auto p = SerialParameters::create();
    auto before = SerialParameters::create();
    p->setControlHandshake(0x601C);
    EXPECT_EQ(p->dcbFlags, 0x601C);
    p->dcbFlags = 0;
    EXPECT_TRUE(*p == *before);
    ASSERT_EQ(dcbBits().size(), 15);
    EXPECT_EQ(dcbBits()[13].caption, "RTS Control Hi");
}

TEST(SerialParameters, WrittenFileReadsBackAllSeventeenValues) {
    QTemporaryDir dir;
    auto p = SerialParameters::create();
    p->baudRate = 57600;
    p->dataBits = 7;
    p->parity = 2;
    p->stopBits = 2;
    p->dcbFlags = 0x220;
    p->receiveBufferSize = 65536;
    p->transmitBufferSize = 2048;
    p->serialMessageMode = true;
    p->readIntervalTimeout = 0;
    p->readTimeoutMultiplier = 1;
    p->readTimeoutConstant = 2;
    p->writeTimeoutMultiplier = 3;
    p->writeTimeoutConstant = 4;
    p->xoffChar = 13;
    p->xoffLim = 32768;
    p->xonChar = 11;
    p->xonLim = 49152;
    const QString path = dir.filePath("ConfigFLYMASTER.XML");
    ASSERT_TRUE(p->saveToFile(path));
    QString problem;
    auto back = loadSerialParametersFile(path, &problem);
    ASSERT_TRUE(back) << problem.toStdString();
    EXPECT_TRUE(*back == *p);
    p->readIntervalTimeout = 0xFFFFFFFFLL;
    ASSERT_TRUE(p->saveToFile(path));
    EXPECT_EQ(loadSerialParametersFile(path)->readIntervalTimeout, 0xFFFFFFFFLL);
}

TEST(SerialParameters, ReaderTakesBothStoredFormsOfTheProgram) {
    for (const char* name : {"serial_parameters_compact_readable.xml", "serial_parameters_compact_oneline.xml",
                             "serial_parameters_long_readable.xml", "serial_parameters_long_oneline.xml"}) {
        auto p = loadSerialParametersFile(QStringLiteral(VS_TEST_DATA "/xml/") + name);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(p->baudRate, 57600) << name;
        EXPECT_EQ(p->xonLim, 8192) << name;  // fields the file leaves out keep the defaults
    }
}

// A class the reader must never instantiate.
class Trap : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Trap)
    Trap() { ++made; }
    int baudRate = 0;
    static inline int made = 0;
};
const ClassInfo& Trap::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<Trap>("TRAPCLASS").field("BAUDRATE", &Trap::baudRate);
    return info;
}

TEST(SerialParameters, ReaderRefusesWhatIsNotExactlyOneSettingsObject) {
    registerClass<Trap>();
    QTemporaryDir dir;
    const QByteArray baud = "\t\t<IVAR NAME=\"BAUDRATE\" TYPE=\"DW\">57600</IVAR>\r\n";
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"another class", objectFile("TRAPCLASS", baud)},
        {"nested object",
         objectFile("SERIALPARAMETERS", "\t\t<IVAR NAME=\"BAUDRATE\"><OBJECT CLASSNAME=\"TRAPCLASS\" ID=\"R2\"/></IVAR>\r\n")},
        {"two objects", "<SERIALIZEDOBJECT><OBJECT CLASSNAME=\"SERIALPARAMETERS\" ID=\"R1\"/>"
                        "<OBJECT CLASSNAME=\"SERIALPARAMETERS\" ID=\"R2\"/></SERIALIZEDOBJECT>"},
        {"array", "<SERIALIZEDARRAY><DW>1</DW></SERIALIZEDARRAY>"},
        {"damaged", objectFile("SERIALPARAMETERS", baud).left(150)},
        {"not xml", "BAUDRATE=57600"},
        {"byte too large", objectFile("SERIALPARAMETERS", "\t\t<IVAR NAME=\"DATABITS\" TYPE=\"DW\">300</IVAR>\r\n")},
        {"negative", objectFile("SERIALPARAMETERS", "\t\t<IVAR NAME=\"XONLIM\" TYPE=\"LONGINT\">-5</IVAR>\r\n")},
        {"text number", objectFile("SERIALPARAMETERS", "\t\t<IVAR NAME=\"BAUDRATE\" TYPE=\"ST\">fast</IVAR>\r\n")},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_FALSE(loadSerialParametersFile(writeFile(dir, "c.xml", c.text), &problem)) << c.what;
        EXPECT_FALSE(problem.isEmpty()) << c.what;
    }
    EXPECT_EQ(Trap::made, 0);
    EXPECT_FALSE(loadSerialParametersFile(dir.filePath("missing.xml")));
    EXPECT_FALSE(loadSerialParametersFile(writeFile(dir, "big.xml", QByteArray(70000, ' ') + objectFile("SERIALPARAMETERS", baud))));
}

TEST(SerialParameters, ReaderKeepsSpeedAndQueuesWithinBounds) {
    QTemporaryDir dir;
    const auto load = [&](const QByteArray& ivars) {
        return loadSerialParametersFile(writeFile(dir, "c.xml", objectFile("SERIALPARAMETERS", ivars)));
    };
    const auto ivar = [](const char* name, const char* value) {
        return QByteArray("\t\t<IVAR NAME=\"") + name + "\" TYPE=\"DW\">" + value + "</IVAR>\r\n";
    };
    EXPECT_EQ(load(ivar("BAUDRATE", "1000"))->baudRate, 1200);
    EXPECT_EQ(load(ivar("BAUDRATE", "128000"))->baudRate, 128000);
    EXPECT_EQ(load(ivar("BAUDRATE", "4000000000"))->baudRate, 256000);
    EXPECT_EQ(load(ivar("RECEIVEBUFFERSIZE", "0"))->receiveBufferSize, kMinQueueSize);
    EXPECT_EQ(load(ivar("TRANSMITBUFFERSIZE", "4000000000"))->transmitBufferSize, kMaxQueueSize);
    auto p = load(ivar("UNKNOWNFIELD", "7") + ivar("readtimeoutconstant", "250"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->readTimeoutConstant, 250);
    EXPECT_EQ(load("\t\t<IVAR NAME=\"SERIALMESSAGEMODE\" TYPE=\"LO\">1</IVAR>\r\n")->serialMessageMode, true);
}

}  // namespace
}  // namespace vs
