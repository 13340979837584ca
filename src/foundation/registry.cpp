#include "foundation/registry.h"

#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QUrl>

#include "foundation/paths.h"

namespace vs {

namespace {

struct RegValue {
    QString name;
    bool dword = false;
    QString text;
    quint32 number = 0;
};

struct RegKey {
    QString spelling;
    QMap<QString, RegValue> values;  // by lower-case name
};

struct Store {
    QString loadedFrom;
    bool loaded = false;
    QMap<QString, RegKey> keys;  // by lower-case full path ("HKCU\Software\...")
};

QString gOverride;

Store& store() {
    static Store s;
    return s;
}

constexpr int kMaxParts = 9;
constexpr int kReadBuffer = 255;

// Blanks stay readable inside a text; at either end they are encoded, since lines are read
// without the blanks around them.
QByteArray encode(const QString& s) {
    QByteArray out = QUrl::toPercentEncoding(s, " {}()\\/:;,.-_+*#!?$&'@~|^<>\"");
    qsizetype lead = 0;
    while (lead < out.size() && out[lead] == ' ') ++lead;
    if (lead == out.size()) return out.replace(" ", "%20");
    qsizetype trail = 0;
    while (out[out.size() - 1 - trail] == ' ') ++trail;
    const QByteArray middle = out.mid(lead, out.size() - lead - trail);
    return QByteArray("%20").repeated(lead) + middle + QByteArray("%20").repeated(trail);
}
QString decode(const QByteArray& s) { return QUrl::fromPercentEncoding(s); }

QString rootName(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? QStringLiteral("HKLM") : QStringLiteral("HKCU");
}

void loadStore(Store& s) {
    const QString file = registryFile();
    if (s.loaded && s.loadedFrom == file) return;
    s = Store();
    s.loaded = true;
    s.loadedFrom = file;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    RegKey* current = nullptr;
    while (!f.atEnd()) {
        QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString path = decode(line.mid(1, line.size() - 2));
            RegKey& key = s.keys[path.toLower()];
            key.spelling = path;
            current = &key;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!current || eq < 0) continue;
        RegValue v;
        v.name = decode(line.left(eq));
        const QByteArray data = line.mid(eq + 1);
        if (data.startsWith("dword:")) {
            v.dword = true;
            v.number = data.mid(6).toUInt(nullptr, 16);
        } else {
            v.text = decode(data.startsWith("sz:") ? data.mid(3) : data);
        }
        current->values.insert(v.name.toLower(), v);
    }
}

bool save(const Store& s) {
    QByteArray out;
    for (const RegKey& key : s.keys) {
        out += '[' + encode(key.spelling) + "]\n";
        for (const RegValue& v : key.values) {
            out += encode(v.name) + '=';
            if (v.dword)
                out += "dword:" + QByteArray::number(v.number, 16).rightJustified(8, '0');
            else
                out += "sz:" + encode(v.text);
            out += '\n';
        }
    }
    QSaveFile f(s.loadedFrom);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// Splits a path into its sub keys and value name; false unless it has 1 to 9 parts.
bool splitPath(const QString& path, QStringList* keys, QString* valueName) {
    if (path.isEmpty()) return false;
    QStringList parts = path.split(QLatin1Char('\\'));
    if (parts.size() > kMaxParts) return false;
    *valueName = parts.takeLast();
    *keys = parts;
    return true;
}

QString keyPath(RegistryRoot root, const QStringList& keys) {
    QString p = rootName(root);
    for (const QString& k : keys) p += QLatin1Char('\\') + k;
    return p;
}

bool keyExists(const Store& s, RegistryRoot root, const QStringList& keys) {
    // The root always exists; every key on the way must have been created.
    for (int i = 1; i <= keys.size(); ++i)
        if (!s.keys.contains(keyPath(root, keys.mid(0, i)).toLower())) return false;
    return true;
}

RegKey& createKeys(Store& s, RegistryRoot root, const QStringList& keys) {
    for (int i = 1; i <= keys.size(); ++i) {
        const QString p = keyPath(root, keys.mid(0, i));
        RegKey& k = s.keys[p.toLower()];
        if (k.spelling.isEmpty()) k.spelling = p;
    }
    const QString p = keyPath(root, keys);
    RegKey& k = s.keys[p.toLower()];
    if (k.spelling.isEmpty()) k.spelling = p;
    return k;
}

bool writeValue(RegistryRoot root, const QString& path, const RegValue* value, bool force) {
    if (!force && getRegistryString(root, path) == QStringLiteral("NIL")) return false;
    QStringList keys;
    QString name;
    if (!splitPath(path, &keys, &name)) return false;
    Store& s = store();
    loadStore(s);
    RegKey& key = createKeys(s, root, keys);
    if (!value) {
        if (!key.values.remove(name.toLower())) {
            save(s);  // keys created on the way stay, as the registry keeps them
            return false;
        }
    } else {
        RegValue v = *value;
        v.name = name;
        key.values.insert(name.toLower(), v);
    }
    return save(s);
}

}  // namespace

QString registryFile() { return gOverride.isEmpty() ? dataDir() + QStringLiteral("registry.ini") : gOverride; }

void setRegistryFile(const QString& path) {
    gOverride = path;
    store().loaded = false;
}

void reloadRegistry() { store().loaded = false; }

QString getRegistryString(RegistryRoot root, const QString& path) {
    QStringList keys;
    QString name;
    if (!splitPath(path, &keys, &name)) return {};
    Store& s = store();
    loadStore(s);
    if (!keyExists(s, root, keys)) return QStringLiteral("NIL");
    const auto key = s.keys.constFind(keyPath(root, keys).toLower());
    if (key == s.keys.cend()) return {};
    const auto v = key->values.constFind(name.toLower());
    if (v == key->values.cend()) return {};
    if (v->dword) {
        // Read as its bytes up to the first zero byte, as a string read of it would.
        QString text;
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>((v->number >> (8 * i)) & 0xFF);
            if (c == 0) break;
            text += QLatin1Char(c);
        }
        return text;
    }
    if (v->text.size() >= kReadBuffer) return {};
    return v->text;
}

QString getRegistryValue(RegistryRoot root, const QString& path) {
    const QString text = getRegistryString(root, path);
    return text == QStringLiteral("NIL") ? QString() : text;
}

bool setRegistryString(RegistryRoot root, const QString& path, const QString& value, bool force) {
    if (value.isEmpty()) return writeValue(root, path, nullptr, force);
    RegValue v;
    v.text = value;
    return writeValue(root, path, &v, force);
}

bool setRegistryDword(RegistryRoot root, const QString& path, quint32 value, bool force) {
    if (value == 0) return writeValue(root, path, nullptr, force);
    RegValue v;
    v.dword = true;
    v.number = value;
    return writeValue(root, path, &v, force);
}

QStringList registryValueNames(RegistryRoot root, const QString& keyPathText) {
    Store& s = store();
    loadStore(s);
    const QStringList keys = keyPathText.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const auto key = s.keys.constFind(keyPath(root, keys).toLower());
    if (key == s.keys.cend()) return {};
    QStringList names;
    for (const RegValue& v : key->values) names << v.name;
    return names;
}

bool deleteRegistryValue(RegistryRoot root, const QString& keyPathText, const QString& valueName) {
    Store& s = store();
    loadStore(s);
    const QStringList keys = keyPathText.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const auto key = s.keys.find(keyPath(root, keys).toLower());
    if (key == s.keys.end() || !key->values.remove(valueName.toLower())) return false;
    return save(s);
}

}  // namespace vs
