#pragma once
// What the imports of other logbook programs' text exports share: reading the file as
// Windows-1252 lines, checking and reading one row's values, the flight's times and
// identity, and the closing report. A row that cannot be read is skipped and named in the
// report; it never ends the import, and the report says how many rows were left out.

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

#include "logbook/flight.h"

namespace vs {

class Logbuch;
class Progress;
class LogbookDocument;

// The text without leading and trailing blanks (other white space stays).
QString trimImportBlanks(const QString& text);

// Longest data line read; a longer one is reported instead of being cut.
inline constexpr int kTextImportLineLimit = 1024;

struct TextImportOutcome {
    bool headerValid = true;
    int added = 0;
    int alreadyThere = 0;     // rows whose flight the logbook held already
    QStringList skipped;      // "line 7: TIME "25:99"", in file order
};

// Names a row that is left out in the report and the trace.
void skipImportRow(TextImportOutcome& outcome, const QString& path, int lineNumber,
                   const QString& line, const QString& why);
// FALSE for a row that holds no flight to read: a blank one (passed silently) or one longer
// than kTextImportLineLimit (reported).
bool importRowReadable(TextImportOutcome& outcome, const QString& path, int lineNumber,
                       const QString& line);

// The file's lines without their line ends (CR LF or LF), decoded from Windows-1252;
// nullopt when it cannot be read.
std::optional<QStringList> readTextImportLines(const QString& path);

// A decimal number; "," is read as "." when commaDecimal. Empty reads as 0; nullopt when
// the text is no number.
std::optional<double> readImportNumber(const QString& value, bool commaDecimal);
// A time or duration: h:mm, hh:mm:ss or, without ":", up to six digits (hhmmss); nullopt
// otherwise. Empty reads as "00:00:00".
std::optional<QString> readImportTime(const QString& value);
// Day.month.year; a null date when the text is none.
QDate readImportDate(const QString& value);

// Counts consecutive rows of one date (the minute given to take-offs at 00:00).
class SameDateCount {
public:
    int next(const QDate& date);
    void clear() { last_ = QDate(); count_ = 0; }

private:
    QDate last_;
    int count_ = 0;
};

// Take-off and landing "hh:mm" and the minutes between them (a landing before the take-off
// is on the next day). A take-off at 00:00 becomes 00:00 plus sameDate minutes; an empty or
// zero duration lands at the take-off time.
struct ImportTimes {
    QString start;
    QString land;
    int minutes = 0;
};
ImportTimes importTimes(const QString& start, const QString& duration, int sameDate);

// yyyyMMdd + take-off + landing without ":".
QString importedFlightId(const QDate& date, const ImportTimes& times);
// The progress line: number right-aligned in 5, date, take-off-landing and the duration.
QString importProgressLine(int number, const QDate& date, const ImportTimes& times);
// Appends a line to the flight's remarks (CR LF between lines).
void appendRemark(Flight& flight, const QString& line);
// Adds the flight unless the logbook holds it already; counts either way.
void addImportedFlight(Logbuch& logbook, const FlightPtr& flight, TextImportOutcome& outcome);
// The closing message: flights gained, and the rows left out with their line numbers.
QString importOutcomeText(const TextImportOutcome& outcome);

// The file an import reads and the logbook it fills, the list showing every flight: the
// given file or the pilot's choice among the filter's files; nullopt when there is no file
// or no logbook.
std::optional<std::pair<QString, std::shared_ptr<Logbuch>>> textImportTarget(LogbookDocument& document, const QString& chosen,
                                                                            const QString& filter);
// The end of an import: the header warning, the change mark and the closing report.
void reportTextImport(LogbookDocument& document, const QString& file, const QString& title, const TextImportOutcome& outcome);

}  // namespace vs
