// The receiving half of the IQ Basic driver: identity answers, the flight list, the
// waypoint list and the IGC text of one flight after the other.

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/igc_line_form.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "instruments/transport/instrument_trace.h"

namespace vs {

namespace {

const QString kIqBasicInitIgc = QStringLiteral("INITIGC");
constexpr int kIqBasicMaxLine = 1024;
constexpr qint64 kMaxIndexField = 1000000;

// "The line of flight %1 in the instrument's list came with a damaged time (%2): ..."
constexpr int kTextDamagedListTime = 97260;

// A time of the flight list as the instrument writes it: hours (up to the limit), minutes and
// seconds, digits only.
bool listTimeInForm(const QString& text, int hourLimit) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3}):([0-5]\\d):([0-5]\\d)$"));
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() && m.captured(1).toInt() <= hourLimit;
}

int hexPair(const QString& text, int position) {
    bool ok = false;
    const int value = text.mid(position - 1, 2).toInt(&ok, 16);
    return ok ? value : 0;
}

// The 16-bit value of characters 8-9 (low byte) and 10-11 (high byte) of an answer.
int answerWord(const QString& trimmed) { return hexPair(trimmed, 10) * 256 + hexPair(trimmed, 8); }

}  // namespace

std::optional<qint32> iqBasicCoordinate(const QString& field, QChar positive, double limit) {
    const QString text = field.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QChar hemisphere = text.at(0).toUpper();
    const QString value = text.mid(1).trimmed();
    double degrees = 0;
    const qsizetype separator = value.indexOf(QRegularExpression(QStringLiteral("['°\\s]")));
    if (separator >= 0) {
        // Degrees below 1 are written without their zero ("N    '12.000").
        const QString head = value.left(separator).trimmed();
        bool ok = head.isEmpty();
        const int whole = head.isEmpty() ? 0 : head.toInt(&ok);
        const QString rest = value.mid(separator + 1).trimmed();
        if (!ok || whole < 0 || rest.isEmpty() || !(rest.at(0).isDigit() || rest.at(0) == QLatin1Char('.')))
            return std::nullopt;
        const double minutes = leadingNumber(rest);
        if (minutes >= 60.0) return std::nullopt;
        degrees = whole + minutes / 60.0;
    } else {
        const std::optional<qint32> plain = ddmmPosition(value, QString(positive), positive, limit);
        if (!plain) return std::nullopt;
        degrees = *plain / 100000.0;
    }
    if (!std::isfinite(degrees) || degrees > limit) return std::nullopt;
    if (hemisphere != positive) degrees = -degrees;
    return static_cast<qint32>(std::llround(degrees * 100000.0));
}

void IqBasic::readDataSet(quint16 code) {
    VS_SCOPE("IQBASIC:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("serial thread threw error")});
        return;
    }
    // The list went quiet after lines (request time-out): it is finished with what came.
    if (symRequest() == QLatin1String("ENDFLIGHTLIST")) finishList();
    int taken = 0;
    for (QByteArray one = nextByte(*this, taken); !one.isEmpty(); one = nextByte(*this, taken)) {
        addToBuffer(one);
        CommDialog* dialog = commDialog();
        // A flight starts with an "A" at the start of a line: an "A" among the hex digits of
        // the G lines the flight before still sends starts none.
        if (dialog && dialog->igcBuffer() == kIqBasicInitIgc && buffer() == "A") {
            dropPendingIgc();
            startTrack();
            clearBuffer();
            addToBuffer("A");
            lineCheck_ = IgcLineCheck();
            sentText_.clear();
            flightRecords_ = false;
        }
        if (buffer().endsWith("$PBR")) clearBuffer();
        const QByteArray held = buffer();
        if (!held.endsWith("\r\n")) {
            if (held.size() > kIqBasicMaxLine) {
                // Noise too long for a line: a flight under way is damaged by it.
                if (readIgcMode() && dialog && dialog->igcBuffer() != kIqBasicInitIgc)
                    lineCheck_.take(fromWin1252(held), false);
                clearBuffer();
            }
            continue;
        }
        if (instrumentTrace().serialComm) safeDebOut32({fromWin1252(held)});
        if (readIgcMode()) {
            igcLine(held);
            clearBuffer();
            continue;
        }
        const QString line = fromWin1252(held.chopped(2));
        const QString prefix = line.left(6).toUpper();
        iqDebOut({prefix, symRequest(), QString::fromLatin1(held.left(20).toHex(' ').toUpper())});
        const QString request = symRequest();
        bool leave = false;
        if (request == QLatin1String("SERIALNO"))
            identityAnswer(line, prefix);
        else if (request == QLatin1String("FLIGHTLIST"))
            leave = flightListLine(line, prefix);
        else if (request == QLatin1String("WPTINFO"))
            waypointAnswer(line, prefix);
        clearBuffer();
        if (leave) break;
    }
    flushIgc();
    endStep();
    if (instrumentTrace().serialComm && !buffer().isEmpty())
        emitTraceLine(QStringLiteral("Readdataset done...") + QString::number(buffer().size()));
}

// ---- identity ------------------------------------------------------------------------------

void IqBasic::identityAnswer(const QString& line, const QString& prefix) {
    const QString trimmed = line.trimmed();
    if (prefix.contains(QLatin1String("IQ-BA")) || prefix.contains(QLatin1String("RPA_01"))) {
        setModel(instrumentText(trimmed));
        requestFirmware();
    } else if (prefix.contains(QLatin1String("RPA_02"))) {
        iqDebOut({trimmed});
        QString digits = QString::number(answerWord(trimmed));
        if (digits.size() > 1) digits.insert(1, QLatin1Char('.'));
        if (digits.size() > 3) digits.insert(3, QLatin1Char('.'));
        setFirmware(digits);
        requestSerial();
    } else if (prefix.contains(QLatin1String("RPA_00"))) {
        iqDebOut({trimmed});
        setSerial(answerWord(trimmed));
        requestOwner();
    } else if (prefix.contains(QLatin1String("RFA_00"))) {
        iqDebOut({trimmed});
        QByteArray name;
        for (int position = 8; position + 1 <= trimmed.size(); position += 2)
            name += static_cast<char>(hexPair(trimmed, position));
        setOwner(instrumentName(name));
        const QString part = guiInfoStringWithWaypoints();
        setReadMode(true);
        setCommControlText(part + (part.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
        if (wptEnabled())
            requestWptInfo();
        else
            setSymRequest(QString());
        if (commDialog()) commDialog()->setConnected(true);
    }
}

// ---- flight list ---------------------------------------------------------------------------

bool IqBasic::flightListLine(const QString& line, const QString& prefix) {
    CommDialog* dialog = commDialog();
    if (!listStarted_) {
        listStarted_ = true;
        listSeen_ = false;
        otherLines_ = 0;
        if (dialog) dialog->flights().clear();
        read().clear();
        listProblems_.clear();
        timedByTrack_.clear();
    }
    if (prefix.contains(QLatin1String("DONE"))) {
        if (!listSeen_ && otherLines_ > 0) {
            // The end of another answer (the waypoint list's last lines): no flight list yet,
            // and none of its lines is taken for one.
            safeDebOut32({QStringLiteral("DONE of another answer; the flight list is still to come")});
            listStarted_ = false;
            startRequestTimer(dialog, 2);
            return false;
        }
        // The list is complete: finished at once, whatever follows.
        setSymRequest(QStringLiteral("ENDFLIGHTLIST"));
        finishList();
        return true;
    }
    // The list ends after two seconds without a line, however long it is.
    startRequestTimer(dialog, 2);
    if (prefix.contains(QLatin1String("FLIGH"))) {  // a heading
        listSeen_ = true;
        return false;
    }
    if (flightListString_.size() < kMaxListText) flightListString_ += line;
    ++flightListCount_;
    const QStringList fields = line.split(QLatin1Char(';'));
    // A line of a flight list has its fields; any other (a place of the waypoint list) does
    // not make an answer a flight list.
    if (fields.size() < 11 || prefix.startsWith(QLatin1String("WP "))) {
        ++otherLines_;
        return false;
    }
    listSeen_ = true;
    listRetried_ = false;
    // The instrument's index from 0; held in range so that counting on from it cannot overflow.
    const auto number = static_cast<qint32>(std::clamp<qint64>(leadingInteger(fields[0]), -1, kMaxIndexField) + 1);
    setCommControlText(pdbTxt1(14443, QString::number(number)) + kParagraphBreak + defaultProblemHintText());
    auto flight = RawFlight::create();
    flight->setDateRead(QDate::currentDate());
    flight->setNumber(number);
    flight->setRecLen(0);
    flight->setSerial(serial());
    flight->setFirmware(firmware());
    flight->setDevice(model());
    const QString day = fields[1].trimmed();
    const QDate date = QDate::fromString(QStringLiteral("20") + day.mid(0, 2) + day.mid(3, 2) + day.mid(6, 2),
                                         QStringLiteral("yyyyMMdd"));
    flight->setFlightDate(date);
    // A time with a byte of erased memory or a lost one in it is no time: none is read out of
    // what is left of it, and the pilot hears of it. The track, read all the same, brings the
    // flight's times (timesFromTrack).
    const QString start = fields[2].trimmed(), length = fields[4].trimmed();
    const bool startRead = listTimeInForm(start, 23), lengthRead = listTimeInForm(length, 999);
    const QString startUtc = startRead ? dayTimeText(instrumentTimeSeconds(start)) : QString();
    flight->setTimeStartRaw(startUtc);
    if (startRead)
        flight->setTimeStart(utcToLocalTime(startUtc, dialog ? dialog->utcOffset() : QString(),
                                            dialog ? dialog->utcOffsetMode() : 0, date, 0));
    const qint64 duration = lengthRead ? instrumentTimeSeconds(length) : 0;
    flight->setMinutes(static_cast<qint32>(duration / 60));
    if (startRead && lengthRead) flight->setTimeLand(dayTimeText(instrumentTimeSeconds(flight->timeStart()) + duration));
    flight->setMaxA1(static_cast<qint32>(leadingInteger(fields[6])));
    flight->setMaxAscent(leadingNumber(fields[8]));
    flight->setMaxDescent(leadingNumber(fields[9]));
    flight->setVMax(static_cast<qint32>(leadingInteger(fields[10])));
    flight->setIgnoreBaroValues(
        {QVariantList{makeSymbol(QStringLiteral("MAXASCENT")), makeSymbol(QStringLiteral("MAXDESCENT")),
                              makeSymbol(QStringLiteral("VMAX"))},
         QVariantList{flight->maxAscent(), flight->maxDescent(), flight->vMax()}});
    if (!date.isValid() || date > QDate::currentDate()) flight->setIgcBuffer(QStringLiteral("ERROR"));
    if (!dateValid(date)) return false;
    if (!startRead || !lengthRead) {
        QStringList damaged;
        if (!startRead) damaged << start;
        if (!lengthRead) damaged << length;
        for (QString& time : damaged) time = QLatin1Char('"') + instrumentShownText(time) + QLatin1Char('"');
        listProblems_ << pdbTxt2(kTextDamagedListTime, QString::number(number), damaged.join(QStringLiteral(", ")));
        timedByTrack_ << number;
    }
    if (trackIndex(number).isEmpty() && flight->igcBuffer().isEmpty()) {
        flight->setIgcBuffer(QStringLiteral("ERROR"));
        listProblems_ << pdbTxt1(14521, QString::number(number));
    }
    read().append(flight);
    return false;
}

void IqBasic::finishList() {
    CommDialog* dialog = commDialog();
    stopRequestTimer(dialog);
    setSymRequest(QString());
    flightListString_.clear();
    listStarted_ = false;
    // A copy: the hand-over empties the read list first.
    handFlightList(QList<RawFlightPtr>(read()));
    makeJobsFromDialog();
    // Told again above the closing text, which replaces this one when the read is over.
    for (const QString& lost : std::as_const(listProblems_)) reportJobProblem(lost);
    QString part = QString::number(igcJobs().size()) + QStringLiteral(" ok") + kParagraphBreak + guiInfoStringWithWaypoints();
    if (!listProblems_.isEmpty()) part = listProblems_.join(QStringLiteral("\r\n")) + kParagraphBreak + part;
    listProblems_.clear();
    chooseJob();
    setCommControlText(part + kParagraphBreak + defaultInfoText(), kStatusColour);
}

// ---- waypoints -----------------------------------------------------------------------------

void IqBasic::waypointAnswer(const QString& line, const QString& prefix) {
    if (prefix.contains(QLatin1String("DONE"))) {
        waypointListEnded();
        return;
    }
    waypointListGoesOn();
    // Places this program wrote carry "WP " before their name; others are listed by name.
    const bool marked = prefix.startsWith(QLatin1String("WP "));
    const QStringList fields = (marked ? line.mid(2) : line).split(QLatin1Char(';'));
    if (fields.size() < 5) return;
    const std::optional<qint32> breite = iqBasicCoordinate(fields[1], QLatin1Char('N'), 90.0);
    const std::optional<qint32> laenge = iqBasicCoordinate(fields[2], QLatin1Char('E'), 180.0);
    if (!breite || !laenge) return;
    const QChar north = fields[1].trimmed().at(0).toUpper(), east = fields[2].trimmed().at(0).toUpper();
    if ((north != QLatin1Char('N') && north != QLatin1Char('S')) || (east != QLatin1Char('E') && east != QLatin1Char('W')))
        return;
    addListedPlace(fields[0], QString(), static_cast<qint32>(leadingInteger(fields[3])), *breite, *laenge);
}

// ---- IGC text ------------------------------------------------------------------------------

void IqBasic::igcLine(const QByteArray& line) {
    CommDialog* dialog = commDialog();
    // Before the flight's first "A" nothing belongs to it yet.
    if (!dialog || dialog->igcBuffer() == kIqBasicInitIgc) return;
    const RawFlightPtr job = currentJob();
    CommProgressBar* progress = dialog->progressBar();
    // Each line, kept or not, has to be in the form of its record. The flight's text begins
    // with its A record: an A record before any other record of the flight begins it anew,
    // and what came before it (an answer to the request, noise) is none of the flight's.
    if (line.startsWith('A') && !flightRecords_) {
        lineCheck_ = IgcLineCheck();
        sentText_.clear();
    } else if (!line.isEmpty() && line.front() >= 'B' && line.front() <= 'L') {
        flightRecords_ = true;
    }
    lineCheck_.take(fromWin1252(line.endsWith("\r\n") ? line.chopped(2) : line));
    sentText_ += fromWin1252(line);
    const QString text = igcLineText(line);
    bool keep = false;
    if (line.startsWith('G')) {
        if (progress) progress->setValue(0);
        setReadIgc(readIgc() + 1);
    } else if (line.startsWith('B')) {
        const QString hh = text.mid(1, 2), mm = text.mid(3, 2), ss = text.mid(5, 2);
        const QString fix = hh + QLatin1Char(':') + mm + QLatin1Char(':') + ss;
        if (timeStart().isEmpty()) setTimeStart(fix);
        const qint64 elapsed = ((instrumentTimeSeconds(fix) - instrumentTimeSeconds(timeStart())) % 86400 + 86400) % 86400;
        if (progress) progress->setValue(static_cast<int>(elapsed));
        const auto part = [](const QString& two, int limit) {
            bool ok = false;
            const int v = two.toInt(&ok);
            return two.size() == 2 && ok && v >= 0 && v <= limit;
        };
        keep = part(hh, 23) && part(mm, 59) && part(ss, 59);
        if (keep && job && timedByTrack_.contains(job->number())) timesFromTrack(*job, fix);
    } else if (line.startsWith("HFRFW")) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QString version = instrumentText(colon >= 0 ? text.mid(colon + 1) : QString());
        setFirmware(version);
        if (job) job->setFirmware(version);
        keep = true;
    } else if (line.startsWith("ABRA")) {
        const qint32 number = static_cast<qint32>(leadingInteger(chrOnly(text, QStringLiteral("0123456789"))));
        setSerial(number);
        if (job) job->setSerial(number);
    } else if (line.startsWith("HF")) {
        keep = !QStringLiteral("PLT,GTY,GID").contains(text.mid(2, 3));
    } else if (line.startsWith('I')) {
        keep = true;
    }
    if (keep) collectIgc(text);
}

void IqBasic::timesFromTrack(RawFlight& flight, const QString& fix) {
    CommDialog* dialog = commDialog();
    const QString offset = dialog ? dialog->utcOffset() : QString();
    const int mode = dialog ? dialog->utcOffsetMode() : 0;
    if (flight.timeStartRaw().isEmpty()) {
        flight.setTimeStartRaw(fix);
        flight.setTimeStart(utcToLocalTime(fix, offset, mode, flight.flightDate(), 0));
    }
    flight.setTimeLand(utcToLocalTime(fix, offset, mode, flight.flightDate(), 0));
    const qint64 elapsed = instrumentTimeSeconds(fix) - instrumentTimeSeconds(flight.timeStartRaw());
    flight.setMinutes(static_cast<qint32>((elapsed % 86400 + 86400) % 86400 / 60));
}

}  // namespace vs
