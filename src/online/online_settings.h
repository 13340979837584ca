#pragma once
// The addresses of the online services that the program talks to. None is built in: each
// is empty until the user sets it, and a request that needs an empty one is refused with a
// message that names the missing setting.
//
// They are read once from the registry ("Software\Volatiscriptor\Online\" + the value name
// below); tests and the application core may set them directly. User-interface thread only.

#include <QString>

namespace vs {

struct OnlineSettings {
    // The contest server whose flight pages, flight lists and IGC downloads the program
    // reads (value "ContestHost"), the host of its IGC downloads ("ContestDownloadHost") and
    // the two constants of the check value of those downloads ("ContestCheckPrefix",
    // "ContestCheckSuffix").
    QString contestHost;
    QString contestDownloadHost;
    QString contestCheckPrefix;
    QString contestCheckSuffix;
};

// The current values (read from the registry on first use).
OnlineSettings& onlineSettings();
// Reads them from the registry again.
void reloadOnlineSettings();

}  // namespace vs
