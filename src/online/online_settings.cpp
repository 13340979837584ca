#include "online/online_settings.h"

#include "foundation/registry.h"

namespace vs {

namespace {

QString registryValue(const char* name) {
    const QString value =
        getRegistryString(HKEY_CURRENT_USER, QStringLiteral("Software\\Volatiscriptor\\Online\\") +
                                                 QString::fromLatin1(name));
    return value == QStringLiteral("NIL") ? QString() : value.trimmed();
}

OnlineSettings& store() {
    static OnlineSettings settings;
    return settings;
}

bool& loaded() {
    static bool flag = false;
    return flag;
}

}  // namespace

OnlineSettings& onlineSettings() {
    if (!loaded()) reloadOnlineSettings();
    return store();
}

void reloadOnlineSettings() {
    loaded() = true;
    OnlineSettings& s = store();
    s.contestHost = registryValue("ContestHost");
    s.contestDownloadHost = registryValue("ContestDownloadHost");
    s.contestCheckPrefix = registryValue("ContestCheckPrefix");
    s.contestCheckSuffix = registryValue("ContestCheckSuffix");
}

}  // namespace vs
