#pragma once
// Downloads of the place views with an upper limit on what may arrive: tasks, flights and
// the world-cities archive come from addresses outside the program's hands.

#include <QString>

#include "online/http.h"

namespace vs {

class Progress;

// GET of the address; a transfer that announces or brings more than limit bytes stops and
// fails, and so does one whose progress the pilot cancelled.
HttpReply fetchWithLimit(const QString& url, qint64 limit, int timeoutMs = HttpClient::kDefaultTimeoutMs,
                         const Progress* progress = nullptr);
// The same straight into a file, which is replaced only by a whole answer.
HttpReply downloadWithLimit(const QString& url, const QString& file, qint64 limit);

}  // namespace vs
