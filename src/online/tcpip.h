#pragma once
// TCPIP: the reachability probe of a host. An echo request needs privileges a desktop
// program does not have, so the probe is a TCP connection attempt (the foundation's
// tcpPing()): a host that accepts or refuses the connection has answered. The whole probe,
// name resolution included, waits at most two seconds.

#include <QString>

namespace vs {

class Tcpip {
public:
    static constexpr int kTimeoutMs = 2000;
    // The codes of errorCode().
    static constexpr int kReplied = 0;
    static constexpr int kNotResolved = -9;
    static constexpr int kNoReply = -10;
    static constexpr int kFailed = -11;

    // PING: TRUE when the host answered. The host may carry a port ("host:port"); without
    // one the usual web ports are tried.
    bool ping(const QString& host);
    // ERRORCODE: 0 after a reply, -9 when the name does not resolve, -10 when no reply came
    // in time, -11 on any other failure; -11 before the first ping.
    int errorCode() const { return errorCode_; }

private:
    int errorCode_ = kFailed;
};

}  // namespace vs
