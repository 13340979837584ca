// The interface base: holding, creating and releasing the implementor, and the checks and
// trace lines that tell a missing implementor or operation.

#include <gtest/gtest.h>

#include <QObject>

#include "foundation/interface.h"
#include "foundation/trace.h"
#include "foundation/value.h"

namespace vs {
namespace {

int gDestroyed = 0;

class Recorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString port READ port)
    Q_PROPERTY(int speed READ speed WRITE setSpeed)
public:
    Q_INVOKABLE Recorder() = default;
    Q_INVOKABLE bool open(const QString& file) { return !file.isEmpty(); }
    Q_INVOKABLE int sent() const { return 7; }
    Q_INVOKABLE void destroy() { ++gDestroyed; }
    QString port() const { return QStringLiteral("ttyUSB0"); }
    int speed() const { return speed_; }
    void setSpeed(int s) { speed_ = s; }

private:
    int speed_ = 0;
};

// A subclass as the pattern writes one: each operation opens its scope, asks, forwards.
class LoggerInterface : public Interface {
public:
    using Interface::Interface;
    QString className() const override { return QStringLiteral("LOGGERINTERFACE"); }
    bool open(const QString& file) {
        VS_SCOPE("LOGGERINTERFACE:OPEN");
        if (!isMethodImplemented()) return false;
        bool ok = false;
        QMetaObject::invokeMethod(implementor(), "open", Q_RETURN_ARG(bool, ok),
                                  Q_ARG(QString, file));
        return ok;
    }
    bool close() {
        VS_SCOPE("LOGGERINTERFACE:CLOSE");
        return isMethodImplemented();
    }
    bool port() {
        VS_SCOPE("LOGGERINTERFACE:PORT:ACCESS");
        return isAccessImplemented();
    }
    bool setPort() {
        VS_SCOPE("LOGGERINTERFACE:PORT:ASSIGN");
        return isAssignImplemented();
    }
    bool setSpeed() {
        VS_SCOPE("LOGGERINTERFACE:SPEED:ASSIGN");
        return isAssignImplemented();
    }
};

class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerImplementorClass(Recorder::staticMetaObject);
        gDestroyed = 0;
        setTraceSwitch(true);
        setTraceSink([this](const QString& line) { lines << line; });
    }
    void TearDown() override {
        setTraceSink({});
        setTraceSwitch(false);
    }
    QStringList lines;
};

TEST_F(InterfaceTest, ClassNameCreatesAnOwnedImplementorThatDestroyReleases) {
    LoggerInterface logger(makeSymbol(QStringLiteral("recorder")));
    ASSERT_TRUE(logger.implementor());
    EXPECT_TRUE(logger.ownsImplementor());
    EXPECT_EQ(logger.implementorClass(), QStringLiteral("Recorder"));
    EXPECT_TRUE(logger.open(QStringLiteral("flight.igc")));
    QPointer<QObject> watch = logger.implementor();
    logger.destroy();
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(logger.implementor());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(InterfaceTest, AnObjectIsKeptNotOwnedAndAReplacedOwnedOneIsReleased) {
    Recorder given;
    {
        LoggerInterface logger(QStringLiteral("Recorder"));
        ASSERT_TRUE(logger.ownsImplementor());
        logger.setImplementor(&given);  // the created one goes first
        EXPECT_EQ(gDestroyed, 1);
        EXPECT_FALSE(logger.ownsImplementor());
        EXPECT_EQ(logger.implementor(), &given);
    }
    EXPECT_EQ(gDestroyed, 1);  // the given object lives on
    EXPECT_EQ(given.sent(), 7);

    LoggerInterface none(QStringLiteral("NOSUCHCLASS"));
    EXPECT_FALSE(none.implementor());
    LoggerInterface number(QVariant(5));
    EXPECT_FALSE(number.implementor());
}

TEST_F(InterfaceTest, MissingOperationsAreTracedAndNeverForwarded) {
    Recorder recorder;
    LoggerInterface logger(&recorder);
    EXPECT_FALSE(logger.close());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("Recorder does not implement METHOD LOGGERINTERFACE:CLOSE()  -  ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("LOGGERINTERFACE:CLOSE")));

    lines.clear();
    EXPECT_TRUE(logger.port());
    EXPECT_FALSE(logger.setPort());  // a reader only
    EXPECT_TRUE(logger.setSpeed());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("Recorder does not implement ASSIGN LOGGERINTERFACE:PORT  -  ")));

    lines.clear();
    logger.noMethod(QStringLiteral("sent"));
    logger.noMethod(QStringLiteral("rewind"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("LOGGERINTERFACE:sent() not known (but in implementor Recorder)  -  ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("LOGGERINTERFACE:rewind() not known  -  ")));
}

TEST_F(InterfaceTest, NoImplementorAnswersFalseWithOneLine) {
    LoggerInterface logger;
    EXPECT_FALSE(logger.open(QStringLiteral("x")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(
        "LOGGERINTERFACE has no implementor, please check instantiation!  -  LOGGERINTERFACE:OPEN")));
}

TEST(InterfaceNames, MethodNameOfAProcedureName) {
    EXPECT_EQ(Interface::getMethodName(QStringLiteral("LOGGER:OPEN")), "OPEN");
    EXPECT_EQ(Interface::getMethodName(QStringLiteral("LOGGER:PORT:ACCESS")), "PORT");
    EXPECT_EQ(Interface::getMethodName(QStringLiteral("START")), "START");
    EXPECT_EQ(Interface::getMethodName(QStringLiteral("A:")), "");
}

}  // namespace
}  // namespace vs

#include "interface_test.moc"
