#include "instruments/drivers/instrument_list.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/transport/garmin_usb_port.h"
#include "instruments/transport/port_list.h"
#include "persistence/ini_file.h"

namespace vs {

FileBasedInstrument::~FileBasedInstrument() = default;
GpsDumpModel::~GpsDumpModel() = default;
InstrumentListHooks::~InstrumentListHooks() = default;

bool InstrumentListHooks::garminUsbPresent() { return garminUsbUnitPresent(); }

QString InstrumentListHooks::gpsDumpIni() { return programFolder() + QStringLiteral("logbuch.gpsdump.ini"); }

namespace {

InstrumentListHooks* installedHooks = nullptr;

// A GPSDump time-out beyond this many seconds is a mistake in the model file.
constexpr qint64 kMaxGpsDumpTimeout = 3600;

// The name of the volume a file-based instrument sits on, for its list entry.
QString volumeLabel(const QString& root) {
    QString r = QDir::fromNativeSeparators(root);
    while (r.size() > 1 && r.endsWith(QLatin1Char('/'))) r.chop(1);
    const QString name = r.mid(r.lastIndexOf(QLatin1Char('/')) + 1);
    return name.isEmpty() ? r : name;
}

void addFlightProperties(const QString& symbol, const Vario& driver) {
    const QVariantList valid = driver.validProps();
    const QVariantList editable = driver.editAllowedProps();
    if (!valid.isEmpty() && !editable.isEmpty()) addGlobal(symbol, QVariantList{QVariant(valid), QVariant(editable)});
}

void addMissingGpsDumpVario(QList<VarioListEntry>& list, const QString& symbol, const QString& name,
                            const QString& kind, qint64 timeout, QString mask, const QList<ComPortPair>& ports) {
    for (const VarioListEntry& e : list)
        if (e.symbol == symbol) return;
    if (name.isEmpty() || kind.isEmpty()) return;
    // The kind goes to GPSDump's command line: plain words only.
    static const QRegularExpression plainKind(QStringLiteral("^[a-z0-9_-]+$"));
    if (!plainKind.match(kind).hasMatch() || timeout < 0 || timeout > kMaxGpsDumpTimeout) {
        VS_TRACE(QStringLiteral("GPSDump model refused: ") + symbol);
        return;
    }
    if (mask.isEmpty()) mask = gpsDumpDefaultMask(kind);
    const QString port = choosePortByMask(mask, ports);
    if (port.isEmpty()) return;
    const VarioPtr driver = DriverRegistry::instance().create(QStringLiteral("VARIOGPSDUMP"));
    auto* model = dynamic_cast<GpsDumpModel*>(driver.get());
    if (!model) return;
    driver->setPort(port);
    model->setGpsDumpModel(name, kind, static_cast<quint32>(timeout));
    list.append({name + QStringLiteral(" (via GPSDump)"), symbol, driver});
}

void addGpsDumpModels(QList<VarioListEntry>& list, const QList<ComPortPair>& ports) {
    InstrumentListHooks& hooks = instrumentListHooks();
    if (hooks.gpsDumpExe().isEmpty()) return;
    const IniFile ini(hooks.gpsDumpIni(), true);
    for (const QString& section : ini.alleSektionsNamen()) {
        const QString name = ini.getString(section, QStringLiteral("name")).trimmed();
        const QString kind = ini.getString(section, QStringLiteral("gps")).trimmed().toLower();
        bool ok = false;
        qint64 timeout = ini.getString(section, QStringLiteral("TIMEOUTSEC")).trimmed().toLongLong(&ok);
        if (!ok) timeout = 0;
        const QString mask = ini.getString(section, QStringLiteral("comMask")).trimmed();
        addMissingGpsDumpVario(list, QStringLiteral("VARIOGPSDUMP_") + section.toUpper(), name, kind, timeout, mask,
                               ports);
    }
    const struct {
        const char* symbol;
        const char* caption;
        const char* kind;
        int timeout;
    } builtIn[] = {{"VARIOGPSDUMP_SYRIDENAV", "SyRide SYS'Nav V3", "syride", 3},
                   {"VARIOGPSDUMP_SYRIDEGPS", "SyRide SYS'GPS", "syride", 2},
                   {"VARIOGPSDUMP_SYSEVOLUTION", "SyRide SysEvolution", "syride", 3},
                   {"VARIOGPSDUMP_DIGIFLYAIR", "DigiFly Air", "digiflyair", 3}};
    for (const auto& m : builtIn)
        addMissingGpsDumpVario(list, QLatin1String(m.symbol), QString::fromUtf8(m.caption), QLatin1String(m.kind),
                               m.timeout, QString(), ports);
}

}  // namespace

InstrumentListHooks& instrumentListHooks() {
    static InstrumentListHooks defaults;
    return installedHooks ? *installedHooks : defaults;
}

void setInstrumentListHooks(InstrumentListHooks* hooks) { installedHooks = hooks; }

QString gpsDumpDefaultMask(const QString& kind) {
    if (kind == QLatin1String("digiflyair")) return QStringLiteral("VCP;SERIAL INTF;FDTI");
    return QStringLiteral("SERIAL0;SERIAL1");
}

QList<ComPortPair> getValidComPorts() {
    VS_SCOPE("GETVALIDCOMPORTS");
    QList<ComPortPair> result;
    for (const SerialPortEntry& e : serialPortProvider().ports())
        if (!e.portName.isEmpty()) result.append({e.portName, e.token.toUpper()});
    std::stable_sort(result.begin(), result.end(), [](const ComPortPair& a, const ComPortPair& b) {
        const int na = trailingPortNumber(a.port);
        const int nb = trailingPortNumber(b.port);
        return na != nb ? na < nb : a.port < b.port;
    });
    QStringList shown;
    for (const ComPortPair& p : result) shown << p.port + QStringLiteral(" ") + p.token;
    VS_TRACE(shown.join(QStringLiteral("; ")));
    return result;
}

QString choosePortByMask(const QString& mask, const QList<ComPortPair>& ports) {
    for (const QString& word : mask.split(QLatin1Char(';'))) {
        const QString w = word.trimmed().toUpper();
        if (w.isEmpty()) continue;
        for (const ComPortPair& p : ports)
            if (p.token.contains(w)) return p.port;
    }
    return {};
}

namespace {

const QString kPortsKey = QStringLiteral("Software\\Volatiscriptor\\Ports\\");

}  // namespace

bool isChoosablePort(const QString& port) {
    if (!port.startsWith(QLatin1Char('/')) || port.size() > 255) return false;
    return std::none_of(port.begin(), port.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString chosenPort(const QString& driverClass) {
    if (driverClass.isEmpty()) return {};
    const QString port = getRegistryString(HKEY_CURRENT_USER, kPortsKey + driverClass.toUpper()).trimmed();
    // A value written by hand that names no device path leaves the choice automatic.
    return isChoosablePort(port) ? port : QString();
}

bool setChosenPort(const QString& driverClass, const QString& port) {
    if (driverClass.isEmpty()) return false;
    const QString value = port.trimmed();
    if (value.isEmpty())
        return deleteRegistryValue(HKEY_CURRENT_USER, kPortsKey.chopped(1), driverClass.toUpper()) ||
               chosenPort(driverClass).isEmpty();
    if (!isChoosablePort(value)) return false;
    return setRegistryString(HKEY_CURRENT_USER, kPortsKey + driverClass.toUpper(), value, true);
}

bool hasSerialPortChoice(const QString& driverClass) {
    const DriverRegistry& registry = DriverRegistry::instance();
    return registry.contains(driverClass) && registry.derivesFrom(driverClass, QStringLiteral("VARIO")) &&
           !registry.derivesFrom(driverClass, QStringLiteral("GARMINUSB")) &&
           !registry.derivesFrom(driverClass, QStringLiteral("FILEBASED_FAMILY"));
}

QString serialPortFor(const Vario& driver, const QList<ComPortPair>& ports) {
    const QString chosen = chosenPort(driver.className());
    return chosen.isEmpty() ? choosePortByMask(driver.comNameMask(), ports) : chosen;
}

QList<VarioListEntry>& globalVarioList() {
    static QList<VarioListEntry> list;
    return list;
}

void setupVarioList() {
    VS_SCOPE("SETUPVARIOLIST");
    const QList<ComPortPair> ports = getValidComPorts();
    InstrumentListHooks& hooks = instrumentListHooks();
    const QList<VarioPtr> fileBased = hooks.collectVarioFileSystems();
    QList<VarioListEntry> list;
    const DriverRegistry& registry = DriverRegistry::instance();
    for (const QString& cls : registry.classNames()) {
        if (!registry.derivesFrom(cls, QStringLiteral("VARIO"))) continue;
        if (registry.derivesFrom(cls, QStringLiteral("FILEBASED_FAMILY")) &&
            !registry.derivesFrom(cls, QStringLiteral("VARIOGPSDUMP")))
            continue;
        const VarioPtr driver = registry.create(cls);
        if (!driver) continue;
        const QString caption = driver->modelCaption();
        if (!caption.isEmpty() && caption != cls) {
            if (registry.derivesFrom(cls, QStringLiteral("GARMINUSB"))) {
                if (!hooks.garminUsbPresent()) {
                    VS_TRACE(pdbTxt1(13225, QStringLiteral("USB")));
                    continue;
                }
                driver->setPort(QStringLiteral("USB"));
            } else {
                driver->setPort(serialPortFor(*driver, ports));
            }
            list.append({caption, cls, driver});
            addFlightProperties(cls, *driver);
        } else if (cls == QLatin1String("VARIOGPSDUMP")) {
            addGpsDumpModels(list, ports);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const VarioListEntry& a, const VarioListEntry& b) {
        return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
    });
    for (const VarioPtr& driver : fileBased) {
        if (!driver) continue;
        const auto* instrument = dynamic_cast<const FileBasedInstrument*>(driver.get());
        const QString where = instrument ? volumeLabel(instrument->root()) : QString();
        list.append({QStringLiteral("» ") + driver->modelCaption() + QStringLiteral(", ") + where,
                     driver->className(), driver});
    }
    globalVarioList() = list;
}

}  // namespace vs
