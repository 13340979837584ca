#pragma once
// WRITEDOWNLOADDESCRIPTOR: the update items the download service is to offer for this
// version (program, place list, manual, help file), written as "Logbuch.<version digits>" in
// the program folder for whoever maintains the service.

#include <QString>

namespace vs {

// The written file's path; empty when it could not be written.
QString writeDownloadDescriptor(const QString& programFolder, const QString& dataFolder,
                                const QString& versionText);

}  // namespace vs
