/*
 * Writes plain-text log lines to a file that the first write opens and later writes append to. A
 * call to schreibe ends in the virtual performWrite, which writes each masked line straight away
 * or, in the buffered class, queues it until flush. After a line for the log's own file,
 * applyFlushRule decides whether the virtual flush runs now. The state in log_ goes from Unset to
 * Open or Failed, and from Open to Closed, never back, so a log that failed to open or was closed
 * drops later file writes.
 */
#include "persistence/program_log.h"

#include <unistd.h>

#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/paths.h"
#include "foundation/secrets.h"
#include "foundation/trace.h"

namespace vs {

QString programLogPath() {
    return dataDir() + QStringLiteral("Logbuch.log");
}

QString garminLogPath() {
    return dataDir() + QStringLiteral("Garmin_Read_Protocol.ERR");
}

// ---------------------------------------------------------------------------------------
// ProtokollBasis

ProtokollBasis::ProtokollBasis(const QString& cName) : cName_(cName) {
    log_.name = cName;
}

ProtokollBasis::~ProtokollBasis() = default;

QDateTime ProtokollBasis::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

// The buffered log also measures its queued lines with this, so the count it answers matches the
// bytes that flush later builds.
QByteArray ProtokollBasis::lineBytes(const QString& line) {
    return toWin1252(line) + QByteArrayLiteral("\r\n");
}

void ProtokollBasis::openTarget(Target& target) {
    if (target.state != FileState::Unset || target.name.isEmpty()) return;
    // Append mode keeps lines whole and in order even when another program has the file
    // open as well; it creates a missing file.
    target.created = !QFileInfo::exists(target.name);
    // The existence check has to come before the open, because the open itself creates a missing
    // file.
    auto file = std::make_unique<QFile>(target.name);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Append)) {
        target.state = FileState::Failed;  // silent for good, as the log never retries
        return;
    }
    target.file = std::move(file);
    target.state = FileState::Open;
}

bool ProtokollBasis::commit(Target& target) {
    if (!isOpen(target)) return false;
    // Two steps are needed: flush hands Qt's buffer to the system, and fdatasync makes the system
    // put the data on disk. The sync runs even when the flush failed, so bytes already handed over
    // still reach the disk.
    const bool flushed = target.file->flush();
    return ::fdatasync(target.file->handle()) == 0 && flushed;
}

void ProtokollBasis::applyFlushRule() {
    // A frequency of 0 commits after each line. With a frequency of 2, three lines raise the
    // counter from 0 to 3 and return here; the fourth finds 3 above 2 and commits.
    if (flushFrequency_ > 0 && linesSinceCommit_ <= flushFrequency_) {
        ++linesSinceCommit_;
        return;
    }
    // The call is virtual: in a buffered log it writes out the queued lines, not just the file's
    // own buffer.
    flush();
    linesSinceCommit_ = 0;
}

int ProtokollBasis::writeTo(Target& target, const QStringList& texts, const QString& kind,
                            bool toFile, bool toTrace) {
    VS_SCOPE("PROTOKOLLBASIS:PERFORMWRITE");
    const QString prefix = kind + QLatin1Char(' ');
    // Trace-only output returns before openTarget, so it neither creates nor opens a file.
    if (!toFile) {
        if (toTrace)
            for (const QString& text : texts) virtualOutput(prefix + text);
        return 0;
    }
    openTarget(target);
    if (!isOpen(target)) return 0;
    int written = 0;
    for (const QString& text : texts) {
        // Masking covers prefix and text together, and the one masked line serves both the file
        // and the trace.
        const QString line = maskSecrets(prefix + text);
        const qint64 n = target.file->write(lineBytes(line));
        if (n > 0) written += static_cast<int>(n);
        if (toTrace) safeDebOut32({line});
        // The line counter belongs to log_ alone; another target is committed after each line,
        // whatever the flush frequency.
        if (&target == &log_) {
            applyFlushRule();
        } else {
            commit(target);
        }
    }
    return written;
}

void ProtokollBasis::flush() {
    commit(log_);
}

void ProtokollBasis::initPointer() {
    openTarget(log_);
}

int ProtokollBasis::performWrite(const QStringList& texts, const QString& kind, bool toFile,
                                 bool toTrace) {
    return writeTo(log_, texts, kind, toFile, toTrace);
}

int ProtokollBasis::schreibe(const QStringList& uTexts, const QString& cKind, bool) {
    return performWrite(uTexts, cKind, true, true);
}

int ProtokollBasis::zeitStempel(const QString& cText, const QString& cKind) {
    // Without a path the call ends before the clock is asked or the line is built.
    if (cName_.isEmpty()) return 0;
    return schreibe(now().toString(QStringLiteral("HH:mm:ss: ")) + cText, cKind);
}

bool ProtokollBasis::schliessen(const QString& cText) {
    VS_SCOPE("PROTOKOLLBASIS:SCHLIESSEN");
    schreibe(cText, QStringLiteral("-"));
    // Empties a buffered log's queue, closing line included, while the file is still open. As
    // flush answers nothing, the commit below supplies the result.
    flush();
    if (!isOpen(log_)) return false;
    bool ok = commit(log_);
    log_.file->close();
    ok = ok && log_.file->error() == QFileDevice::NoError;
    log_.file.reset();
    // Closed for good: a later write must not reach the file through a stale handle.
    log_.state = FileState::Closed;
    return ok;
}

QString ProtokollBasis::fileName() const {
    return stripDir(cName_, true);
}

int ProtokollBasis::schreibe10(const QStringList& texts, const QString& kind) {
    const QString indent(10, QLatin1Char(' '));
    QStringList lines;
    lines.reserve(texts.size());
    for (const QString& text : texts) lines << indent + text;
    return schreibe(lines, kind);
}

// The flush runs before the new count is stored, so lines a buffered log still holds are written
// under the old setting.
void ProtokollBasis::setFlushFrequency(unsigned count) {
    linesSinceCommit_ = 0;
    flush();
    flushFrequency_ = count;
}

int ProtokollBasis::handle() const {
    return isOpen(log_) ? log_.file->handle() : -1;
}

void ProtokollBasis::virtualOutput(const QString& text) {
    VS_SCOPE("PROTOKOLLBASIS:VIRTUALOUTPUT");
    safeDebOut32({maskSecrets(text)});
}

// ---------------------------------------------------------------------------------------
// Protokoll

int Protokoll::schreibe(const QStringList& uTexts, const QString& cKind, bool) {
    // Reduces a kind such as "Warning" to "w"; an empty kind or one that starts with white space
    // drops the whole call.
    const QString kind = cKind.left(1).toLower();
    if (kind.isEmpty() || kind.at(0).isSpace()) return 0;
    return performWrite(uTexts, kind, true, true);
}

int Protokoll::schreibeHtml(const QString& text, const QString& kind) {
    VS_SCOPE("PROTOKOLL:SCHREIBEHTML");
    return writeTo(htmlTwin_, {text}, kind, true, true);
}

// ---------------------------------------------------------------------------------------
// BufferedProtokoll

BufferedProtokoll::BufferedProtokoll(const QString& cName) : ProtokollBasis(cName) {
    flushFrequency_ = 10000;
}

BufferedProtokoll::~BufferedProtokoll() {
    // Lines still held would otherwise be lost with the object.
    BufferedProtokoll::flush();
}

int BufferedProtokoll::performWrite(const QStringList& texts, const QString& kind, bool toFile,
                                    bool toTrace) {
    VS_SCOPE("BUFFEREDPROTOKOLL:PERFORMWRITE");
    if (!toFile) return ProtokollBasis::performWrite(texts, kind, toFile, toTrace);
    // The state must be read before initPointer changes it. Only the write that opens the file,
    // and only if that open created it, puts a time stamp line at the head of the queue.
    const bool firstWrite = log_.state == FileState::Unset;
    initPointer();
    if (!isOpen(log_)) return 0;
    if (firstWrite && log_.created)
        aLines_.prepend(QLatin1Char('-') + now().toString(QStringLiteral("yyyyMMddHHmmss")));
    const QString prefix = kind + QLatin1Char(' ');
    int queued = 0;
    for (const QString& text : texts) {
        const QString line = maskSecrets(prefix + text);
        aLines_ << line;
        queued += static_cast<int>(lineBytes(line).size());
        if (toTrace) safeDebOut32({line});
        // May call flush in the middle of the loop, which empties the queue; the byte count goes
        // on regardless.
        applyFlushRule();
    }
    return queued;
}

void BufferedProtokoll::flush() {
    if (!isOpen(log_)) return;
    QByteArray bytes;
    for (const QString& line : std::as_const(aLines_)) bytes += lineBytes(line);
    // The queue is emptied whatever the write below answers, so a line is handed to the file at
    // most once.
    aLines_.clear();
    if (!bytes.isEmpty()) log_.file->write(bytes);
    commit(log_);
}

// The base method reaches this class through the virtual calls: its closing line joins the queue
// behind the waiting lines, and its flush writes them all in order before the file closes.
bool BufferedProtokoll::schliessen(const QString& cText) {
    const bool ok = ProtokollBasis::schliessen(cText);
    aLines_.clear();
    return ok;
}

// ---------------------------------------------------------------------------------------
// NewProtokoll

namespace {
// Returns the path so that the deletion can run inside the constructor's initializer, before the
// base class receives the name.
QString removedFirst(const QString& path) {
    if (!path.isEmpty()) QFile::remove(path);
    return path;
}

// Restores the earlier switch value on leaving the scope, also when an exception ends it.
class TraceSwitchOff {
  public:
    TraceSwitchOff() : saved_(traceSwitch()) { setTraceSwitch(false); }
    ~TraceSwitchOff() { setTraceSwitch(saved_); }
    TraceSwitchOff(const TraceSwitchOff&) = delete;
    TraceSwitchOff& operator=(const TraceSwitchOff&) = delete;

  private:
    bool saved_;
};
}  // namespace

NewProtokoll::NewProtokoll(const QString& cName) : BufferedProtokoll(removedFirst(cName)) {}

int NewProtokoll::schreibe(const QStringList& uTexts, const QString& cKind, bool unused) {
    const TraceSwitchOff quiet;
    return ProtokollBasis::schreibe(uTexts, cKind, unused);
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<Protokoll> startProgramLog(bool loggingOn) {
    VS_SCOPE("STARTPROGRAMLOG");
    QString path;
    if (loggingOn) {
        path = programLogPath();
        // Must come before the first write, since the log appends to a file it finds.
        QFile::remove(path);  // each run starts a fresh file
    }
    auto log = std::make_unique<Protokoll>(path);
    log->zeitStempel(QStringLiteral("log prg init"), QStringLiteral("-"));
    return log;
}

}  // namespace vs
