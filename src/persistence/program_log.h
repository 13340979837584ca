#pragma once
// Plain-text logs: one line per call, marked with a one-letter kind ("-" ordinary, "w"
// warning, "e" error, "m" memory trace) and, when asked, the time of day. The program log
// "Logbuch.log" and the Garmin download log are both a Protokoll. Every line is committed
// to disk at once and copied to the debug trace; secrets are masked before a line leaves.
//
//   Protokoll log(dataDir() + "Logbuch.log");   // no file is touched yet
//   log.zeitStempel("log prg init", "-");       // "- 14:03:07: log prg init"
//   log.schreibe("no instrument found", "w");   // "w no instrument found"
//   log.schliessen("reg end");                  // "- reg end", then closed

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

namespace vs {

// File name of the program log in the data folder.
QString programLogPath();
// File name of the Garmin driver's download log in the data folder.
QString garminLogPath();

// The log file handling: opened on the first write, appended to, committed per line.
class ProtokollBasis {
  public:
    using Clock = std::function<QDateTime()>;

    // INIT: stores the path; an empty path makes a log that writes nothing.
    explicit ProtokollBasis(const QString& cName = {});
    virtual ~ProtokollBasis();
    ProtokollBasis(const ProtokollBasis&) = delete;
    ProtokollBasis& operator=(const ProtokollBasis&) = delete;

    // Commits the open file's data to disk.
    virtual void flush();
    // Opens the file on the first write; a failed open silences the log for good.
    virtual void initPointer();
    // Writes one line per text, each with the prefix kind + " ", to the file and/or the
    // trace; answers the bytes written (line ends included), 0 when the file is not open.
    virtual int performWrite(const QStringList& texts, const QString& kind, bool toFile = true,
                             bool toTrace = true);
    int performWrite(const QString& text, const QString& kind, bool toFile = true,
                     bool toTrace = true) {
        return performWrite(QStringList{text}, kind, toFile, toTrace);
    }
    // One line per text with the kind as given; the third argument has no effect.
    virtual int schreibe(const QStringList& uTexts, const QString& cKind, bool unused = true);
    int schreibe(const QString& uText, const QString& cKind, bool unused = true) {
        return schreibe(QStringList{uText}, cKind, unused);
    }
    // The line schreibe writes for "hh:mm:ss: " + cText; 0 at once for an empty path.
    virtual int zeitStempel(const QString& cText, const QString& cKind);
    // Writes cText as a line of kind "-", commits and closes; TRUE when the file was open
    // and closed cleanly. Later writes are dropped.
    virtual bool schliessen(const QString& cText);

    QString fileName() const;  // the path's file-name part
    QString fullPath() const { return cName_; }

    // Each text as a line indented by ten blanks, under the text of a time-stamped line.
    int schreibe10(const QStringList& texts, const QString& kind);
    int schreibe10(const QString& text, const QString& kind) {
        return schreibe10(QStringList{text}, kind);
    }
    unsigned flushFrequency() const { return flushFrequency_; }
    // Resets the line counter, commits the file, then stores the count.
    void setFlushFrequency(unsigned count);
    // The open file's descriptor, -1 when the file is not open.
    int handle() const;
    // Sends the text to the debug trace only.
    void virtualOutput(const QString& text);

    // Time source of the time stamps (tests pin it); empty restores the system clock.
    void setClock(Clock clock) { clock_ = std::move(clock); }

  protected:
    enum class FileState { Unset, Open, Failed, Closed };
    // One log file: the log's own, or the HTML twin of Protokoll.
    struct Target {
        QString name;
        FileState state = FileState::Unset;
        bool created = false;  // the first open created the file
        std::unique_ptr<QFile> file;
    };

    // INITPOINTER for any target.
    static void openTarget(Target& target);
    // PERFORMWRITE for any target.
    int writeTo(Target& target, const QStringList& texts, const QString& kind, bool toFile,
                bool toTrace);
    // Writes to disk what the file buffers; FALSE when that failed.
    static bool commit(Target& target);
    // After a written line: commit at once, or count lines up to the flush frequency.
    void applyFlushRule();
    static bool isOpen(const Target& target) { return target.state == FileState::Open; }
    static QByteArray lineBytes(const QString& line);
    QDateTime now() const;

    Target log_;
    unsigned flushFrequency_ = 0;
    unsigned linesSinceCommit_ = 0;

  private:
    QString cName_;
    Clock clock_;
};

// The log the system creates: drops lines without a kind and uses the kind's first
// letter in lower case.
class Protokoll : public ProtokollBasis {
  public:
    using ProtokollBasis::ProtokollBasis;
    using ProtokollBasis::schreibe;

    int schreibe(const QStringList& uTexts, const QString& cKind, bool unused = true) override;
    // Writes the line into the log's HTML twin; no twin is ever switched on, so this
    // writes nothing and answers 0.
    int schreibeHtml(const QString& text, const QString& kind);

  private:
    Target htmlTwin_;
};

// A log that keeps its lines in memory and writes them on flush or schliessen.
class BufferedProtokoll : public ProtokollBasis {
  public:
    explicit BufferedProtokoll(const QString& cName = {});
    ~BufferedProtokoll() override;
    using ProtokollBasis::performWrite;

    int performWrite(const QStringList& texts, const QString& kind, bool toFile = true,
                     bool toTrace = true) override;
    void flush() override;
    bool schliessen(const QString& cText) override;

    const QStringList& pendingLines() const { return aLines_; }

  private:
    QStringList aLines_;
};

// A buffered log that starts a fresh file and keeps its lines out of the debug trace.
class NewProtokoll : public BufferedProtokoll {
  public:
    explicit NewProtokoll(const QString& cName = {});
    using ProtokollBasis::schreibe;

    int schreibe(const QStringList& uTexts, const QString& cKind, bool unused = true) override;
};

// The program log of this run: with logging on, last run's "Logbuch.log" is deleted and
// the time-stamped line "log prg init" starts the new one; with logging off the log has no
// path and drops every line.
std::unique_ptr<Protokoll> startProgramLog(bool loggingOn);

}  // namespace vs
