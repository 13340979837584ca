#pragma once
// The system's download server as the main window describes it: its address, the query
// parameters that authenticate a request for a file and its judgement of short answers.
// Terrain tiles and the download items of the online update are fetched from it.
// User-interface thread only.

#include <QString>
#include <functional>

#include "online/http.h"

namespace vs {

struct DownloadServer {
    QString downloadUrl;  // the server's download folder address, ending in "/downloads"
    // The query parameters for a requested file, appended after "&".
    std::function<QString(const QString& file)> downloadParams;
    // Judges an answer: empty when it is a file, else the error text to show.
    std::function<QString(const HttpReply& reply)> downloadError;
};
// Empty address until the main window names the server.
DownloadServer& downloadServer();

}  // namespace vs
