#include "online/online_settings.h"

#include "foundation/registry.h"
#include "online/download_server.h"

namespace vs {

namespace {

const QString kOnlineKey = QStringLiteral("Software\\Volatiscriptor\\Online");

QString registryValue(const QString& name) {
    const QString value =
        getRegistryString(HKEY_CURRENT_USER, kOnlineKey + QLatin1Char('\\') + name);
    return value == QStringLiteral("NIL") ? QString() : value.trimmed();
}

QString registryValue(const char* name) {
    return registryValue(QString::fromLatin1(name));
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

const QList<OnlineValue>& onlineValues() {
    static const QList<OnlineValue> values = {
        {QStringLiteral("ContestHost"), false},       {QStringLiteral("ContestDownloadHost"), false},
        {QStringLiteral("ContestCheckPrefix"), true}, {QStringLiteral("ContestCheckSuffix"), true},
        {QStringLiteral("DownloadUrl"), false},       {QStringLiteral("DownloadCheckValue"), true},
    };
    return values;
}

QString onlineValue(const QString& name) {
    return registryValue(name);
}

bool setOnlineValues(const QList<std::pair<QString, QString>>& values) {
    bool stored = true;
    for (const auto& [name, text] : values) {
        const QString value = text.trimmed();
        if (value == registryValue(name)) continue;
        if (value.isEmpty())
            deleteRegistryValue(HKEY_CURRENT_USER, kOnlineKey, name);
        else
            stored = setRegistryString(HKEY_CURRENT_USER, kOnlineKey + QLatin1Char('\\') + name,
                                       value, true) &&
                     stored;
    }
    reloadOnlineSettings();
    QString base = registryValue("DownloadUrl");
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    downloadServer().downloadUrl = base;
    return stored;
}

}  // namespace vs
