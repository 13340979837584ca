#include "document/text_import_rows.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "foundation/codec.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/time_builder.h"
#include "foundation/value_text.h"
#include "foundation/message_boxes.h"
#include "foundation/ui_services.h"
#include "logbook/logbuch.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"

namespace vs {

namespace {

// Rows named one by one in the closing message; the rest are counted.
constexpr int kListedRows = 15;

QString hhmm(int minutesOfDay) {
    return QTime(0, 0).addSecs(minutesOfDay * 60).toString(QStringLiteral("hh:mm"));
}

}  // namespace

QString trimImportBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

void skipImportRow(TextImportOutcome& outcome, const QString& path, int lineNumber,
                   const QString& line, const QString& why) {
    outcome.skipped << pdbTxt2(93803, QString::number(lineNumber), why);
    VS_TRACE(path + QStringLiteral(" line ") + QString::number(lineNumber) +
             QStringLiteral(" skipped: ") + why + QStringLiteral(" | ") + line);
}

bool importRowReadable(TextImportOutcome& outcome, const QString& path, int lineNumber,
                       const QString& line) {
    if (line.trimmed().isEmpty()) return false;
    if (line.size() <= kTextImportLineLimit) return true;
    skipImportRow(outcome, path, lineNumber, line,
                  pdbTxt1(93804, QString::number(kTextImportLineLimit)));
    return false;
}

std::optional<QStringList> readTextImportLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    QStringList lines = fromWin1252(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // The line end of the last line gives no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::optional<double> readImportNumber(const QString& value, bool commaDecimal) {
    QString text = value.trimmed();
    if (text.isEmpty()) return 0.0;
    if (commaDecimal) text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<QString> readImportTime(const QString& value) {
    static const QRegularExpression withColons(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{1,2})(\\d{0,2})(\\d{0,2})$"));
    const QString text = value.trimmed();
    if (text.isEmpty()) return QStringLiteral("00:00:00");
    QRegularExpressionMatch match = withColons.match(text);
    if (!match.hasMatch()) match = digitsOnly.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).toInt();
    // Checked before the parts are combined, where 75 minutes would quietly become 1:15.
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    return TimeBuilder::textOf(hours, minutes, seconds);
}

QDate readImportDate(const QString& value) {
    const QStringList parts = value.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    int year = parts[2].toInt(&okYear);
    if (!okDay || !okMonth || !okYear) return {};
    if (parts[2].size() <= 2) {
        // Two-digit years: this century up to the current year, else the last.
        const int thisYear = QDate::currentDate().year();
        year += (year <= thisYear % 100) ? thisYear / 100 * 100 : (thisYear / 100 - 1) * 100;
    }
    return QDate(year, month, day);
}

int SameDateCount::next(const QDate& date) {
    if (date != last_) {
        last_ = date;
        count_ = 0;
    }
    return ++count_;
}

ImportTimes importTimes(const QString& start, const QString& duration, int sameDate) {
    const TimeBuilder from(start);
    int startMinutes = from.hours() * 60 + from.minutes();
    if (startMinutes == 0 && from.seconds() == 0) startMinutes = sameDate;
    const TimeBuilder length(duration);
    const int lengthMinutes = length.hours() * 60 + length.minutes();
    ImportTimes times;
    times.start = hhmm(startMinutes);
    times.land = hhmm((startMinutes + lengthMinutes) % (24 * 60));
    times.minutes = lengthMinutes % (24 * 60);
    return times;
}

QString importedFlightId(const QDate& date, const ImportTimes& times) {
    return date.toString(QStringLiteral("yyyyMMdd")) + QString(times.start).remove(QLatin1Char(':')) +
           QString(times.land).remove(QLatin1Char(':'));
}

QString importProgressLine(int number, const QDate& date, const ImportTimes& times) {
    return QString::number(number).rightJustified(5, QLatin1Char(' ')) + QStringLiteral(": ") +
           standardText(date) + QStringLiteral(", ") + times.start + QLatin1Char('-') + times.land +
           QStringLiteral("; ") + TimeBuilder::textOf(times.minutes / 60, times.minutes % 60, 0);
}

void appendRemark(Flight& flight, const QString& line) {
    const QString old = flight.remarks();
    flight.setRemarks(old.isEmpty() ? line : old + QStringLiteral("\r\n") + line);
}

void addImportedFlight(Logbuch& logbook, const FlightPtr& flight, TextImportOutcome& outcome) {
    if (logbook.addFlight(flight, false, 0, false, true) > 0)
        ++outcome.added;
    else
        ++outcome.alreadyThere;
}

QString importOutcomeText(const TextImportOutcome& outcome) {
    QString text = fluegeVerarbeitet(outcome.added);
    if (outcome.alreadyThere > 0)
        text += QStringLiteral("\r\n") + pdbTxt1(93801, QString::number(outcome.alreadyThere));
    if (!outcome.skipped.isEmpty()) {
        text += QStringLiteral("\r\n\r\n") + pdbTxt1(93800, QString::number(outcome.skipped.size()));
        for (qsizetype i = 0; i < outcome.skipped.size() && i < kListedRows; ++i)
            text += QStringLiteral("\r\n") + outcome.skipped.at(i);
        if (outcome.skipped.size() > kListedRows)
            text += QStringLiteral("\r\n") +
                    pdbTxt1(93802, QString::number(outcome.skipped.size() - kListedRows));
    }
    return text;
}

std::optional<std::pair<QString, std::shared_ptr<Logbuch>>> textImportTarget(LogbookDocument& document, const QString& chosen,
                                                                            const QString& filter) {
    if (!checkActualLogbuch()) return std::nullopt;
    QString file = chosen;
    if (file.isEmpty()) file = ui().openFileName(QString(), QString(), filter);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return std::nullopt;
    document.host().prepareFlightList();
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook) return std::nullopt;
    return std::make_pair(file, logbook);
}

void reportTextImport(LogbookDocument& document, const QString& file, const QString& title, const TextImportOutcome& outcome) {
    if (!outcome.headerValid) zulMessageBox(pdbTxt2(12119, QStringLiteral("1"), file), title);
    if (outcome.added > 0) document.setChanged(true);
    zulMessageBox(importOutcomeText(outcome), title);
}

}  // namespace vs
