#include "online/tcpip.h"

#include "foundation/call_stack.h"
#include "foundation/shell.h"
#include "foundation/trace.h"

namespace vs {

bool Tcpip::ping(const QString& host) {
    VS_SCOPE("TCPIP:PING");
    errorCode_ = tcpPing(host, kTimeoutMs);
    VS_TRACE(host, errorCode_);
    return errorCode_ == kReplied;
}

}  // namespace vs
