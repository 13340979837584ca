#include "instruments/filebased/gpsdump_driver.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/file_copy.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/filebased/card_paths.h"
#include "instruments/transport/instrument_clock.h"
#include "persistence/ini_file.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

constexpr int kTextGpsDumpHeading = 14461;
constexpr int kTextUnchecked = 99600;
constexpr int kTextProgramGone = 14620;
constexpr int kTextNotStarted = 14621;
constexpr int kTextTimedOut = 14622;
constexpr int kTextNoFlightList = 14623;
constexpr int kTextFlightMissing = 14624;
constexpr int kTextNoProgram = 14626;
constexpr int kTextKindRefused = 14627;

constexpr int kMinimumVersion = 524;
constexpr int kMaxRuns = 6;
const QString kFlightOfDay = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Ten minutes: a long flight through a slow serial line takes a few.
int runLimit = 600000;

struct ExeSearch {
    bool done = false;
    QString result;
};
ExeSearch& exeSearch() {
    static ExeSearch search;
    return search;
}

// The decimal digits of the port name as one number without leading zeros ("0" for none).
QString portNumber(const QString& port) {
    QString digits = chrOnly(port, QStringLiteral("0123456789"));
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// Runs the program in the folder and waits for its end, at most limitMs (a program still
// running then is stopped): timers and painting go on meanwhile, and the clicks, keys and
// menu commands made during the run are dropped, so no second download starts after it.
ProgramEnd runProgram(const QString& program, const QStringList& arguments, const QString& folder, int limitMs) {
    return startApplicationAndWaitForExit(ProgramStart{
        .program = program, .argumentList = arguments, .folder = folder, .limitMs = limitMs, .quiet = true});
}

QString commandText(const QString& program, const QStringList& arguments) {
    return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

}  // namespace

// ---- the flight list ---------------------------------------------------------------------------

QStringList gpsDumpListLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

QList<GpsDumpFlight> gpsDumpFlightList(const QString& text, const QString& igcCode) {
    const QStringList lines = gpsDumpListLines(text);
    const QString code = fileNameComponent(igcCode);
    QList<GpsDumpFlight> flights;
    QSet<QString> used;
    QDate previous;
    int ofDay = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        const QDate date = QDate::fromString(lines[i].left(10).remove(QLatin1Char('.')), QStringLiteral("yyyyMMdd"));
        ofDay = !flights.isEmpty() && date == previous ? ofDay + 1 : 1;
        previous = date;
        // From the 36th flight of a day on, and for a day that comes back after another
        // one, the name takes the flight's place in the list, so that no flight replaces
        // another one's file.
        const QString base = date2Igc(date) + code;
        const int position = static_cast<int>(flights.size()) + 1;
        QString name = ofDay <= kFlightOfDay.size() ? base + kFlightOfDay.at(ofDay - 1) : QString();
        if (name.isEmpty() || used.contains(name)) name = base + QLatin1Char('-') + QString::number(position);
        used.insert(name);
        flights.append({name + QStringLiteral(".IGC"), date});
        VS_TRACE(date.toString(QStringLiteral("yyyyMMdd")), lines[i]);
    }
    return flights;
}

// ---- the program ------------------------------------------------------------------------------

QString getGpsDumpExe() {
    ExeSearch& search = exeSearch();
    if (search.done) return search.result;
    VS_SCOPE("GETGPSDUMPEXE");
    QStringList names;
    for (const QString& f : cardFiles(programFolder(), QStringLiteral("gpsdump???.exe"))) names << stripDir(f, true);
    VS_TRACE(names.join(QLatin1Char(' ')));
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        int version = 0;
        for (const QChar c : names[i].toUpper().mid(7, 3)) {
            if (!c.isDigit()) break;
            version = version * 10 + c.digitValue();
        }
        if (version == 0) {
            VS_TRACE(names[i] + QStringLiteral(" ungültig"));
            names.removeAt(i);
        } else if (version < kMinimumVersion) {
            VS_TRACE(names[i] + QStringLiteral(" veraltet (>524 erforderlich)"));
            names.removeAt(i);
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    VS_TRACE(names.join(QLatin1Char(' ')));
    search.result = names.isEmpty() ? QString() : programFolder() + names.last();
    search.done = true;
    return search.result;
}

void resetGpsDumpExeSearch() { exeSearch() = ExeSearch(); }

void VarioGpsDump::setRunLimitMs(int ms) { runLimit = ms; }
int VarioGpsDump::runLimitMs() { return runLimit; }

// ---- the model ---------------------------------------------------------------------------------

QString VarioGpsDump::ini() const { return programFolder() + QStringLiteral("logbuch.gpsdump.ini"); }

QString VarioGpsDump::setName(const QString& name) {
    if (name == cName_) return cName_;
    cName_ = name;
    cVarioSection_.clear();
    const IniFile file(ini(), true);
    for (const IniSection& section : file.aIni()) {
        const QString model = file.getString(section.name, QStringLiteral("name")).trimmed();
        if (!model.isEmpty() && name.startsWith(model)) {
            cVarioSection_ = section.name;
            break;
        }
    }
    return cName_;
}

void VarioGpsDump::setGpsDumpModel(const QString& name, const QString& subType, quint32 timeoutSeconds) {
    setName(name);
    setSubType(subType);
    setTimeout(timeoutSeconds);
}

QString VarioGpsDump::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(kTextGpsDumpHeading, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(kTextUnchecked);
}

// ---- the download ------------------------------------------------------------------------------

QVariantList VarioGpsDump::readGpsDump(CommProgressBar* progress) {
    VS_SCOPE("VARIOGPSDUMP:_READGPSDUMP");
    VS_TRACE(port(), cName_, cSubType_, dwTimeout_);
    const QString com = portNumber(port());
    if (progress) progress->setValue(0);
    QVariantList result;
    const QString exe = getGpsDumpExe();
    if (exe.isEmpty()) {
        listingProblems() << pdbTxt1(kTextNoProgram, programFolder());
        return result;
    }
    const int waitMs = static_cast<int>(dwTimeout_ == 0 ? 3 : dwTimeout_) * 1000;
    if (!QFileInfo(exe).isFile()) {
        VS_TRACE(QStringLiteral("not found:") + exe);
        listingProblems() << pdbTxt1(kTextProgramGone, exe);
        return result;
    }
    // The kind goes to GPSDump's command line: plain words only.
    static const QRegularExpression plainKind(QStringLiteral("^[a-z0-9_-]+$"));
    const QString kind = cSubType_.toLower();
    if (!plainKind.match(kind).hasMatch()) {
        listingProblems() << pdbTxt1(kTextKindRefused, kind);
        return result;
    }
    downloadFolder_ = std::make_unique<QTemporaryDir>(tempDirectory() + QStringLiteral("gpsdump-XXXXXX"));
    if (!downloadFolder_->isValid()) {
        listingProblems() << pdbTxt1(kTextNotStarted, downloadFolder_->errorString());
        return result;
    }
    const QString folder = checkPath(downloadFolder_->path());
    const QString listFile = folder + QStringLiteral("flist.txt");

    const QStringList listArguments{QStringLiteral("/gps=") + kind, QStringLiteral("/flightlist"),
                                    QStringLiteral("/notify=") + listFile, QStringLiteral("/exit"),
                                    QStringLiteral("/win=0"), QStringLiteral("/com=") + com};
    VS_TRACE(commandText(exe, listArguments));
    // A run that cannot start or does not end stops the whole download: every further run
    // would fail the same way.
    const auto runFailed = [&](const ProgramEnd& run, const QStringList& arguments) {
        if (!run.started) {
            VS_TRACE(commandText(exe, arguments), QStringLiteral("erfolglos!"));
            listingProblems() << pdbTxt1(kTextNotStarted, exe + QStringLiteral(": ") + run.error);
            return true;
        }
        if (run.timedOut) {
            VS_TRACE(commandText(exe, arguments), QStringLiteral("time-out"));
            listingProblems() << pdbTxt1(kTextTimedOut, QString::number((runLimit + 999) / 1000));
            return true;
        }
        return false;
    };
    const ProgramEnd listRun = runProgram(exe, listArguments, folder, runLimit);
    if (runFailed(listRun, listArguments)) return result;
    if (!QFileInfo::exists(listFile)) {
        const QString how = listRun.crashed ? QStringLiteral("crash") : QString::number(listRun.exitCode);
        listingProblems() << pdbTxt1(kTextNoFlightList, how);
        return result;
    }
    const QString listText = file2Text(listFile);
    VS_TRACE(listText);
    if (progress) {
        progress->setRange(1, static_cast<int>(gpsDumpListLines(listText).size()) + 1);
        progress->setValue(1);
    }
    QFile::remove(listFile);

    const QList<GpsDumpFlight> flights = gpsDumpFlightList(listText, driverSettings().igcCode);
    for (qsizetype l = 1; l <= flights.size(); ++l) {
        const GpsDumpFlight& entry = flights[l - 1];
        const QString igc = folder + entry.fileName;
        QFile::remove(igc);
        const QStringList arguments{QStringLiteral("/gps=") + kind, QStringLiteral("/track=") + QString::number(l - 1),
                                    QStringLiteral("/igc_log=") + igc, QStringLiteral("/exit"),
                                    QStringLiteral("/win=0"), QStringLiteral("/com=") + com};
        if (!dateValid(entry.date)) {
            VS_TRACE(entry.fileName, QStringLiteral("skipped (date)"));
            if (progress) progress->setValue(static_cast<int>(l));
            continue;
        }
        int tries = 0;
        while (!QFileInfo::exists(igc)) {
            if (++tries > kMaxRuns) break;
            VS_TRACE(QString::number(l) + QStringLiteral(": ") + commandText(exe, arguments));
            if (runFailed(runProgram(exe, arguments, folder, runLimit), arguments)) return result;
            instrumentClock().sleep(waitMs);
        }
        const bool found = QFileInfo::exists(igc);
        if (found)
            result.append(QVariant(QVariantList{igc, fileSize(igc), fileDate(igc), fileTime(igc)}));
        else
            listingProblems() << pdbTxt2(kTextFlightMissing, entry.date.toString(QStringLiteral("dd.MM.yyyy")),
                                         QString::number(l));
        VS_TRACE(igc + (tries > 1 ? QStringLiteral(" (") + QString::number(tries) + QLatin1Char(')') : QString()) +
                 (found ? QStringLiteral(", found") : QStringLiteral(" miss")));
        if (progress) progress->setValue(static_cast<int>(l));
    }
    return result;
}

void VarioGpsDump::requestFlightMemory() {
    VS_SCOPE("VARIOGPSDUMP:REQUESTFLIGHTMEMORY");
    CommDialog* dialog = commDialog();
    const QVariantList files = readGpsDump(dialog ? dialog->progressBar() : nullptr);
    for (const QVariant& f : files) VS_TRACE(f.toList().value(0));
    standardFlightListing(files, {.twoStepsPerFile = false, .processEvents = false, .firmwareOnFlights = false});
    // The flights hold their text; the files go with the listing's folder.
    downloadFolder_.reset();
}

}  // namespace vs
