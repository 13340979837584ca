#pragma once
// InstrumentScript: what a scripted instrument answers. Rules "when these bytes have
// arrived, answer these bytes after this delay", tried in order against everything received
// since the last match; free streams the instrument sends by itself at a time after start.
// Transcripts: recorded dialogues as text, replayed as scripts.
//
//   InstrumentScript s;
//   s.on("$PBRSNP,*21\r\n", "$PBSNP,Competino,,1.13,6125*3A\r\n");
//   s.on(QByteArray("\x02\x00\x01\x78\x79", 5), reply, 120);   // after 120 ms
//   s.stream(0, "@header...");                                   // sent at once
//
// Transcript format, one exchange per line, "#" starts a comment:
//   > 0.000 24 50 42 52 53 4E 50      bytes the host wrote, at seconds since the start
//   < 0.120 24 50 42 53 4E 50         bytes the instrument sent
// fromTranscript() turns every "<" line into the answer to the ">" bytes before it, delayed
// by the time between them; "<" lines before any ">" become free streams.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vs::kit {

struct ScriptRule {
    QByteArray trigger;      // matched anywhere in the input since the last match
    QList<QByteArray> answers;
    QList<int> delaysMs;     // one per answer, from the match
    int uses = -1;           // how often the rule may fire; -1 without limit
};

struct ScriptStream {
    int atMs = 0;
    QByteArray bytes;
};

class InstrumentScript {
public:
    // Adds a rule; answers the rule for further answers (then()).
    ScriptRule& on(const QByteArray& trigger, const QByteArray& answer, int delayMs = 0, int uses = -1);
    void stream(int atMs, const QByteArray& bytes);

    QList<ScriptRule>& rules() { return rules_; }
    const QList<ScriptStream>& streams() const { return streams_; }

private:
    QList<ScriptRule> rules_;
    QList<ScriptStream> streams_;
};

// One line of a transcript.
struct TranscriptLine {
    bool fromHost = true;  // ">" host to instrument, "<" instrument to host
    double seconds = 0;
    QByteArray bytes;
};

// Reads a transcript; nullopt (with the line number in *badLine) for a malformed line.
std::optional<QList<TranscriptLine>> parseTranscript(const QString& text, int* badLine = nullptr);
QString formatTranscript(const QList<TranscriptLine>& lines);
InstrumentScript fromTranscript(const QList<TranscriptLine>& lines);

// "24 50 42" -> bytes; nullopt for anything but pairs of hex digits.
std::optional<QByteArray> parseHex(const QString& text);
QString toHex(const QByteArray& bytes);  // "24 50 42"

}  // namespace vs::kit
