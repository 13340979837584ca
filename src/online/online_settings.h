#pragma once
// The addresses of the online services that the program talks to. None is built in: each
// is empty until the user sets it, and a request that needs an empty one is refused with a
// message that names the missing setting.
//
// They are read once from the registry ("Software\Volatiscriptor\Online\" + the value name
// below); tests and the application core may set them directly. User-interface thread only.

#include <QList>
#include <QString>
#include <utility>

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

// The registry values of the online services as the settings page edits them, in its order:
// the contest server's four values, then the download server ("DownloadUrl", its address
// ending in "/downloads", from which terrain tiles and updates come) and its check value
// ("DownloadCheckValue"). A secret is shown only on request.
struct OnlineValue {
    QString name;
    bool secret = false;
};
const QList<OnlineValue>& onlineValues();
// The stored text of one of them; empty when none is set.
QString onlineValue(const QString& name);
// Stores the values (an empty text removes the value), then puts them in force: the contest
// settings are read again and the download server takes its address. FALSE when one could
// not be stored.
bool setOnlineValues(const QList<std::pair<QString, QString>>& values);

}  // namespace vs
