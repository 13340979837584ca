#include "mainwindow/settings_wiring.h"

#include <QVariantMap>

#include <memory>

#include "app/config.h"
#include "app/debug_flags.h"
#include "instruments/drivers/ascent_driver.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/flymaster_driver.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/drivers/globalsat_driver.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "instruments/drivers/iq_competition_driver.h"
#include "instruments/drivers/iq_one_driver.h"
#include "instruments/drivers/mlr_family.h"
#include "instruments/drivers/xc_trainer_driver.h"
#include "instruments/filebased/filebased_drivers.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/port_list.h"
#include "instruments/transport/serial_parameters.h"
#include "logbook/flight.h"
#include "logbook/logbuch.h"
#include "places/location.h"
#include "places/location_list.h"
#include "tracks/raw_flight.h"
#include "ui/object_dialog.h"
#include "ui/owner_draw_list.h"
#include "ui/small_controls.h"

namespace vs {

const ClassInfo& DialogLayoutObject::staticClassInfo() {
    using D = DialogLayoutObject;
    static const ClassInfo info = ClassBuilder<D>("DIALOGLAYOUT")
                                      .field("_SYMNAME", &D::symName)
                                      .field("_SYMCLASS", &D::symClass)
                                      .field("_LDOCKED", &D::lDocked)
                                      .field("_NWIDTH", &D::nWidth)
                                      .field("_NHEIGHT", &D::nHeight)
                                      .field("_NX", &D::nX)
                                      .field("_NY", &D::nY)
                                      .field("_APARAMS", &D::aParams)
                                      .field("_LMAXIMIZED", &D::lMaximized);
    return info;
}

DialogLayoutObject::DialogLayoutObject(const DialogLayout& l)
    : symName(l.name),
      symClass(l.className),
      lDocked(l.docked),
      nWidth(l.width),
      nHeight(l.height),
      nX(l.x),
      nY(l.y),
      aParams(l.params),
      lMaximized(l.maximized) {}

DialogLayout DialogLayoutObject::layout() const {
    DialogLayout l;
    l.name = symName.name;
    l.className = symClass.name;
    l.docked = lDocked;
    l.width = nWidth;
    l.height = nHeight;
    l.x = nX;
    l.y = nY;
    l.params = aParams;
    l.maximized = lMaximized;
    return l;
}

void registerWindowClasses() {
    registerClass<DialogLayoutObject>();
}

QList<ScreenLayouts> layoutsFromSetting(const QVariantList& setting) {
    QList<ScreenLayouts> result;
    for (const QVariant& entry : setting) {
        if (entry.metaType().id() != QMetaType::QVariantList) continue;
        const QVariantList pair = entry.toList();
        if (pair.size() < 2 || pair.at(0).metaType().id() != QMetaType::QString ||
            pair.at(1).metaType().id() != QMetaType::QVariantList)
            continue;
        ScreenLayouts screen;
        screen.screenKey = pair.at(0).toString();
        for (const QVariant& item : pair.at(1).toList())
            if (auto l = std::dynamic_pointer_cast<DialogLayoutObject>(toObject(item)))
                screen.layouts.append(l->layout());
        result.append(screen);
    }
    return result;
}

QVariantList layoutsToSetting(const QList<ScreenLayouts>& layouts) {
    QVariantList setting;
    for (const ScreenLayouts& screen : layouts) {
        QVariantList list;
        for (const DialogLayout& l : screen.layouts)
            list.append(makeObject(std::make_shared<DialogLayoutObject>(l)));
        setting.append(QVariant(QVariantList{screen.screenKey, list}));
    }
    return setting;
}

bool ConfigUiSettings::magneticWindow() const { return currentConfig()->magneticWindow; }
void ConfigUiSettings::setMagneticWindow(bool on) { currentConfig()->magneticWindow = on; }
QList<ScreenLayouts> ConfigUiSettings::layouts() const {
    return layoutsFromSetting(currentConfig()->layouts);
}
void ConfigUiSettings::setLayouts(const QList<ScreenLayouts>& layouts) {
    currentConfig()->layouts = layoutsToSetting(layouts);
}
QVariantList ConfigUiSettings::messageBoxes() const { return currentConfig()->messageBoxes; }
void ConfigUiSettings::setMessageBoxes(const QVariantList& pairs) {
    currentConfig()->messageBoxes = pairs;
}
QString ConfigUiSettings::igcPath() const { return currentConfig()->igcPath; }
int ConfigUiSettings::timeZoneSelect() const {
    return static_cast<int>(currentConfig()->timeZoneSelect);
}
void ConfigUiSettings::setTimeZoneSelect(int entry) {
    currentConfig()->timeZoneSelect = static_cast<quint32>(qMax(0, entry));
}
bool ConfigUiSettings::timeZoneSelectSz() const { return currentConfig()->timeZoneSelectSz; }
void ConfigUiSettings::setTimeZoneSelectSz(bool summer) {
    currentConfig()->timeZoneSelectSz = summer;
}
bool ConfigUiSettings::writeToFile() { return currentConfig()->writeToFile(); }

qint64 LogbookProperties::countStart() const {
    const LogbuchPtr logbook = mainLogbuch();
    return logbook ? logbook->countStart() : 0;
}

void LogbookProperties::setCountStart(qint64 n) {
    if (const LogbuchPtr logbook = mainLogbuch()) logbook->setCountStart(n);
}

namespace {

struct Installed {
    ConfigUiSettings settings;
    LogbookProperties logbook;
};
std::unique_ptr<Installed>& installed() {
    static std::unique_ptr<Installed> objects;
    return objects;
}

// The list colours of the program's own objects: raw flights and places know them.
std::optional<bool> ownDisplayState(const QVariant& value, const QString& name) {
    const ObjectPtr object = toObject(value);
    const QString n = name.toUpper();
    if (const auto* raw = dynamic_cast<const RawFlight*>(object.get())) {
        if (n == QLatin1String("DISPLAYRED")) return raw->displayRed();
        if (n == QLatin1String("DISPLAYGREEN")) return raw->displayGreen();
        if (n == QLatin1String("DISPLAYGREY")) return raw->displayGrey();
        if (n == QLatin1String("DISPLAYYELLOW")) return raw->displayYellow();
        return false;
    }
    if (const auto* place = dynamic_cast<const Location*>(object.get())) {
        if (n == QLatin1String("DISPLAYRED")) return place->displayRed();
        if (n == QLatin1String("DISPLAYGREEN")) return place->displayGreen();
        if (n == QLatin1String("DISPLAYGREY")) return place->displayGrey();
        if (n == QLatin1String("DISPLAYYELLOW")) return place->displayYellow();
        if (n == QLatin1String("DISPLAYSPECIAL")) return place->displaySpecial();
        if (n == QLatin1String("DISPLAYSPECIAL2COLOR")) return place->displaySpecial2Color();
        if (n == QLatin1String("DISPLAYSPECIAL3COLOR")) return place->displaySpecial3Color();
        return false;
    }
    if (const auto* persistent = dynamic_cast<const SerializableBusinessObject*>(object.get())) {
        const std::optional<QVariant> v = persistentProperty(*persistent, n);
        return v ? std::optional<bool>(v->toBool()) : std::nullopt;
    }
    if (QObject* qobject = value.value<QObject*>()) {
        const QVariant v = qobject->property(name.toLatin1().constData());
        return v.isValid() ? std::optional<bool>(v.toBool()) : std::nullopt;
    }
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toBool();
    }
    return std::nullopt;
}

}  // namespace

void registerInstrumentDrivers() {
    static bool done = false;
    if (done) return;
    done = true;
    registerTransportClasses();
    registerCompetinoDrivers();
    registerAscentDrivers();
    registerIqBasicDrivers();
    registerIqOneDrivers();
    registerIqCompetitionDrivers();
    registerFlymasterDrivers();
    registerGarminDrivers();
    registerGlobalSatDrivers();
    registerMlrDrivers();
    registerXcTrainerDriver();
    registerFileBasedDrivers();
}

void publishWindowSettings() {
    const std::shared_ptr<Config> config = currentConfig();
    setGlobalMagneticRange(config->magneticRange > 0 ? static_cast<int>(config->magneticRange) : 90);
    DriverSettings& drivers = driverSettings();
    drivers.placeCount = [] {
        const LocationListPtr places = LocationList::globalList();
        return places ? places->count() : 0;
    };
    // Into the object current when the unit answers, not the one current now.
    drivers.deviceInfoRead = [](const QString& info) { currentConfig()->deviceInfoString = info; };
}

void publishDebugFlags() {
    InstrumentTraceFlags& trace = instrumentTrace();
    const DebugFlags* flags = debugFlags();
    trace = InstrumentTraceFlags();
    if (!flags) return;
    trace.serialComm = flags->traceSerialComm;
    trace.usbEvents = flags->traceUsbEvents;
    trace.packets = flags->tracePackets;
    trace.allVarios = flags->traceAllVarios;
    trace.iqBasic = flags->traceIqBasic;
    trace.globalSat = flags->traceGlobalSat;
    trace.flymaster = flags->traceFlymaster;
    trace.lenientChecksums = flags->lenientChecksums;
}

void installWindowServices() {
    registerWindowClasses();
    registerInstrumentDrivers();
    if (!installed()) {
        installed() = std::make_unique<Installed>();
        QObject::connect(&settingsNotifier(), &SettingsNotifier::changed, &installed()->logbook, publishWindowSettings);
    }
    setUiSettings(&installed()->settings);
    DlgObjectAbstract::setLogbookObject(&installed()->logbook);
    PortComboBox::setPortLister([] {
        QList<QPair<QString, QString>> ports;
        for (const SerialPortEntry& e : serialPortProvider().ports()) ports.append({e.portName, e.token});
        return ports;
    });
    ColorListBox::setStateReader(ownDisplayState);
    publishWindowSettings();
    publishDebugFlags();
}

void uninstallWindowServices() {
    setUiSettings(nullptr);
    DlgObjectAbstract::setLogbookObject(nullptr);
    PortComboBox::setPortLister({});
    ColorListBox::setStateReader({});
    driverSettings().deviceInfoRead = nullptr;
    installed().reset();
}

}  // namespace vs
