#include <gtest/gtest.h>

#include <QTcpServer>

#include "foundation/shell.h"
#include "online/tcpip.h"

namespace vs {
namespace {

TEST(Tcpip, PingAnswersAndSetsTheErrorCode) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    Tcpip probe;
    EXPECT_EQ(probe.errorCode(), Tcpip::kFailed);
    EXPECT_TRUE(probe.ping(QStringLiteral("127.0.0.1:%1").arg(listener.serverPort())));
    EXPECT_EQ(probe.errorCode(), Tcpip::kReplied);

    setHostResolver([](const QString&) -> std::optional<QStringList> { return std::nullopt; });
    EXPECT_FALSE(probe.ping(QStringLiteral("nowhere.example")));
    EXPECT_EQ(probe.errorCode(), Tcpip::kNotResolved);
    setHostResolver({});

    EXPECT_FALSE(probe.ping(QStringLiteral("127.0.0.1:notaport")));
    EXPECT_EQ(probe.errorCode(), Tcpip::kFailed);
}

}  // namespace
}  // namespace vs
