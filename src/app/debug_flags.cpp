/*
 * Turns the command line and ini files into the switches that steer a run. One path fills a
 * RunFlags object: applySwitches() writes the command line into it, then applyDevIni() merges in
 * the "Debug" section, an order the merging relies on to let switches win. The other path is
 * table-driven: a class derived from IniBasedFlagObject lists its members in fields(), and the
 * base class both loads them from the "FLAGS" section and prints them from that list. The run
 * flags, debug flags and program log are process-wide objects reached through accessor functions.
 */
#include "app/debug_flags.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "geo/tile_lists.h"
#include "online/download_server.h"
#include "persistence/ini_file.h"
#include "persistence/program_log.h"

namespace vs {

namespace {

const QString kFlags = QStringLiteral("FLAGS");
const QString kDebug = QStringLiteral("Debug");

// The number a text begins with (blanks skipped); 0 when it begins with none.
double leadingNumber(const QString& text) {
    // There is no exponent part, so "1e3" gives 1, while " 12.5 km" gives 12.5 and ".5" gives 0.5.
    // The match includes the leading blanks, hence the trimming before the conversion.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// The static inside the function is created on first use, so access does not depend on the
// initialization order of other source files. It holds null until setDebugFlags() fills it.
std::unique_ptr<DebugFlags>& debugFlagsStore() {
    static std::unique_ptr<DebugFlags> flags;
    return flags;
}

std::unique_ptr<Protokoll>& programLogStore() {
    static std::unique_ptr<Protokoll> log;
    return log;
}

}  // namespace

IniBasedFlagObject::~IniBasedFlagObject() = default;

// Loading is a step of its own because setup() calls the derived class's fields(), which a base
// constructor could not reach. The object must be fully constructed first.
IniBasedFlagObject& IniBasedFlagObject::init(const QString& iniFile) {
    cIniFile_ = iniFile;
    setup();
    return *this;
}

void IniBasedFlagObject::setup() {
    VS_SCOPE("INIBASEDFLAGOBJECT:_SETUP");
    // Without a file the members keep the values they had before the call.
    if (cIniFile_.isEmpty() || !QFileInfo(cIniFile_).isFile()) return;
    lFound_ = true;
    const IniFile ini(cIniFile_, true);
    for (const Field& f : fields()) {
        // get_if yields a pointer to the stored member pointer, so two dereferences reach the
        // member itself. The member's type alone decides how the ini text is read.
        if (auto* b = std::get_if<bool*>(&f.value))
            **b = ini.getLogic(kFlags, f.name);
        else if (auto* s = std::get_if<QString*>(&f.value))
            **s = ini.getString(kFlags, f.name);
        else if (auto* i = std::get_if<int*>(&f.value))
            **i = static_cast<int>(leadingNumber(ini.getString(kFlags, f.name)));
        else if (auto* d = std::get_if<double*>(&f.value))
            **d = leadingNumber(ini.getString(kFlags, f.name));
    }
}

QString IniBasedFlagObject::asString() const {
    // fields() is not const because it hands out writable pointers into the object; the cast is
    // harmless here since the values are only read.
    QList<Field> list = const_cast<IniBasedFlagObject*>(this)->fields();
    std::sort(list.begin(), list.end(),
              [](const Field& a, const Field& b) { return a.name < b.name; });
    // The longest name sets the column: with the 17 characters of ALLOWTESTLOGBUCHS, DEVELOPERMODE
    // gets four blanks before " = ".
    qsizetype width = 0;
    for (const Field& f : list) width = std::max(width, f.name.size());
    QString text = className() + QStringLiteral(" (") + cIniFile_ + QStringLiteral(", ") +
                   (lFound_ ? QStringLiteral("found") : QStringLiteral("missing")) +
                   QStringLiteral("):");
    for (const Field& f : list) {
        QVariant value;
        if (auto* b = std::get_if<bool*>(&f.value))
            value = **b;
        else if (auto* s = std::get_if<QString*>(&f.value))
            value = **s;
        else if (auto* i = std::get_if<int*>(&f.value))
            value = **i;
        else if (auto* d = std::get_if<double*>(&f.value))
            value = **d;
        text += QStringLiteral("\r\n") + f.name.leftJustified(width, QLatin1Char(' ')) +
                QStringLiteral(" = ") + usualAsString(value);
    }
    return text;
}

// A new flag needs an entry here to be both loaded and printed. The text is its key in the ini
// file, and the pointers are valid only as long as this object lives.
QList<IniBasedFlagObject::Field> DebugFlags::fields() {
    return {
        {QStringLiteral("DEVELOPERMODE"), &developerMode},
        {QStringLiteral("TRACE_PACKETS"), &tracePackets},
        {QStringLiteral("TRACE_SERIALCOMM"), &traceSerialComm},
        {QStringLiteral("TRACE_USBEVENTS"), &traceUsbEvents},
        {QStringLiteral("TRACE_IQBASIC"), &traceIqBasic},
        {QStringLiteral("TRACE_GLOBALSAT"), &traceGlobalSat},
        {QStringLiteral("TRACE_ALL_VARIOS"), &traceAllVarios},
        {QStringLiteral("TRACE_FLYMASTER"), &traceFlymaster},
        {QStringLiteral("LENIENT_CHECKSUMS"), &lenientChecksums},
        {QStringLiteral("ALLOWTESTLOGBUCHS"), &allowTestLogbuchs},
        {QStringLiteral("GOOGLEMAPSFILE"), &googleMapsFile},
    };
}

RunFlags& runFlags() {
    static RunFlags flags;
    return flags;
}

DebugFlags* debugFlags() {
    return debugFlagsStore().get();
}

// The previous object is destroyed here, so a pointer obtained earlier from debugFlags() must not
// be used afterwards. Passing null clears the store.
void setDebugFlags(std::unique_ptr<DebugFlags> flags) {
    debugFlagsStore() = std::move(flags);
}

Protokoll* programLog() {
    return programLogStore().get();
}

void setProgramLog(std::unique_ptr<Protokoll> log) {
    programLogStore() = std::move(log);
}

QString devIniPath() {
    // The name is appended without a separator, so programFolder() has to end with one.
    return programFolder() + QStringLiteral("dev.ini");
}

QString downloadServerAddress() {
    // The main window names the server; until it does, an address that reaches nothing.
    const QString known = downloadServer().downloadUrl;
    return known.isEmpty() ? QStringLiteral("https://volatiscriptor.invalid/downloads") : known;
}

void applySwitches(const QStringList& arguments, RunFlags& flags) {
    VS_SCOPE("APP:EVALPARAMS");
    // The first word is the program's path, which on Linux itself begins with "/".
    const QStringList args = arguments.mid(1);
    // Compares the whole argument, ignoring its case, so "/SV2" does not count as "/S". The name
    // passed in must be upper case, as only the argument is converted.
    auto present = [&args](const char* name) {
        const QString wanted = QLatin1String(name);
        return std::any_of(args.cbegin(), args.cend(),
                           [&wanted](const QString& a) { return a.toUpper() == wanted; });
    };
    // The value of the first argument that begins with the switch.
    auto prefixed = [&args](const char* name) -> std::optional<QString> {
        // The comparison takes three characters, so this works only for three-character switches.
        // "/lbTest" yields "Test" with its case kept; a bare "/LB" yields an empty text, which
        // differs from no result.
        const QString wanted = QLatin1String(name);
        for (const QString& a : args)
            if (a.left(3).toUpper() == wanted) return a.mid(3);
        return std::nullopt;
    };
    // Assigned in either case, whereas the switches below only turn a flag on and leave it alone
    // when absent.
    flags.english = present("/ENG");
    if (present("/TABLET")) flags.largeDisplay = true;
    if (present("/S")) flags.layoutSkip = true;
    if (present("/FR")) flags.fixedSize = true;
    if (present("/V")) flags.logOn = true;
    if (present("/M")) flags.memoryTrace = true;
    if (present("/PF")) flags.profiler = true;
    if (present("/C")) flags.portSettings = true;
    if (present("/P")) flags.printTrace = true;
    if (const auto version = prefixed("/SV")) {
        flags.version = *version;
        // The address is copied at this moment; a server named later does not change it.
        flags.downloadBaseAddress = downloadServerAddress();
    }
    if (const auto name = prefixed("/LB")) flags.logbookName = *name;
}

void applyDevIni(const QString& devIni, RunFlags& flags) {
    VS_SCOPE("APP:EVALPARAMS");
    if (!QFileInfo(devIni).isFile()) return;
    const IniFile ini(devIni, true);
    flags.fastOverlay = ini.getLogic(kDebug, QStringLiteral("FastMode"));
    flags.barogramStringMode = ini.getLogic(kDebug, QStringLiteral("BarogramStringMode"));
    // Combined with "or": the file can turn the flag on but cannot turn off what a switch has set.
    flags.largeDisplay = flags.largeDisplay || ini.getLogic(kDebug, QStringLiteral("tablet"));
    // A switch given on the command line wins over the file.
    if (!flags.logOn) flags.logOn = ini.getLogic(kDebug, QStringLiteral("log"));
    if (!flags.memoryTrace) flags.memoryTrace = ini.getLogic(kDebug, QStringLiteral("mem"));
    if (!flags.profiler) flags.profiler = ini.getLogic(kDebug, QStringLiteral("profiler"));
    flags.portSettings = flags.portSettings || ini.getLogic(kDebug, QStringLiteral("cfg"));
    flags.printTrace = flags.printTrace || ini.getLogic(kDebug, QStringLiteral("prt"));
    flags.suppressGeoDll = ini.getLogic(kDebug, QStringLiteral("SuppressGEODLL"));
    flags.startWidth = ini.getInt(kDebug, QStringLiteral("StartWidth"));
    const QString version = ini.getString(kDebug, QStringLiteral("version"));
    // Here the file wins: a version given in it replaces the one from "/SV", and an empty entry
    // leaves that one in place.
    if (!version.isEmpty()) {
        flags.version = version;
        flags.downloadBaseAddress = downloadServerAddress();
    }
    const QString trigger = ini.getString(kDebug, QStringLiteral("ProfilerTrigger"));
    // A blank entry keeps the present trigger. Otherwise negative numbers are raised to 0, so "-5"
    // gives 0, as does text that begins with no number.
    if (!trigger.trimmed().isEmpty()) flags.profilerTrigger = std::max(0.0, leadingNumber(trigger));
    flags.oldAirspaceFormat = ini.getLogic(kDebug, QStringLiteral("SupportOldAirspaceFormat"));
    const QString planner = ini.getString(kDebug, QStringLiteral("xcplannerurl"));
    if (!planner.isEmpty()) flags.plannerAddress = planner;
}

}  // namespace vs
