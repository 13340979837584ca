// The receiving half of the Competino family driver: "$PBR" answers and the IGC text of one
// flight after the other.

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/transport/instrument_trace.h"

namespace vs {

namespace {

// "The line of flight %1 in the instrument's list arrived damaged at every try: ..."
constexpr int kTextListLineLost = 97610;
constexpr int kTextListLinesLost = 97611;
const QString kCompetinoInitIgc = QStringLiteral("INITIGC");
// A line longer than this without its line end is noise.
constexpr int kCompetinoMaxLine = 1024;
constexpr qint64 kCompetinoMaxListField = 1000000;
// The most airspace points the instruments hold.
constexpr double kAirspacePointsMax = 50000.0;
constexpr int kTextEarlierTransfer = 99655;
// The word between the airspaces and their points in the status line.
constexpr int kTextWith = 99601;

QString crlfShown(const QByteArray& bytes) {
    return fromWin1252(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("[CRLF]"));
}

}  // namespace

void CompetinoFamily::readDataSet(quint16 code) {
    VS_SCOPE("COMPETINO_FAMILY:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("serial thread threw error")});
        return;
    }
    CommDialog* dialog = commDialog();
    QString status;
    if (symRequest() == QLatin1String("ENDWAIT")) {
        // The list with the flight's values went unanswered: never again, the plain one now.
        stopRequestTimer(dialog);
        lNoExtendedFlightRecord_ = true;
        clearBuffer();
        sentence_ = false;
        requestFlightMemory();
    }
    int taken = 0;
    for (QByteArray one = nextByte(*this, taken); !one.isEmpty(); one = nextByte(*this, taken)) {
        addToBuffer(one);
        dialog = commDialog();
        // A flight starts with an "A" at the start of a line, not with one inside a sentence
        // or the G lines of a flight before.
        if (dialog && dialog->igcBuffer() == kCompetinoInitIgc && buffer() == "A") startFlightText();
        if (buffer().endsWith("$PBR")) {
            // Everything before a sentence, and its "$PBR", is dropped.
            clearBuffer();
            sentence_ = true;
            continue;
        }
        const QByteArray held = buffer();
        if (instrumentTrace().serialComm) safeDebOut32({crlfShown(held)});
        if (!held.endsWith("\r\n") && !(held.startsWith('G') && held.size() >= 33)) {
            if (held.size() > kCompetinoMaxLine) {
                // Noise too long for a line: a flight under way keeps it, so that its
                // check finds the flight damaged.
                if (readIgcMode()) igcLine(held);
                clearBuffer();
                sentence_ = false;
            }
            continue;
        }

        if (readIgcMode()) {
            const bool done = igcLine(held);
            clearBuffer();
            sentence_ = false;
            if (done) break;
            continue;
        }

        const bool wasSentence = sentence_;
        sentence_ = false;
        if (!wasSentence && earlierTransferLine(held)) {
            clearBuffer();
            continue;
        }
        const int comma = static_cast<int>(held.indexOf(','));
        const int star = static_cast<int>(held.lastIndexOf('*'));
        QString name;
        QStringList fields;
        QByteArray body;
        if (comma >= 0 && star > comma) {
            if (wasSentence && pbrChecksumMatches(held) == false && !instrumentTrace().lenientChecksums) {
                damagedAnswer(held);
                clearBuffer();
                continue;
            }
            name = fromWin1252(held.left(comma));
            body = held.mid(comma + 1, star - comma - 1);
            fields = fromWin1252(body).split(QLatin1Char(','));
        }
        if (earlierTransfer_ && wasSentence) {
            // The instrument answers again: the earlier transfer is over.
            earlierTransfer_ = false;
            stopRequestTimer(dialog);
        }
        bool leave = false;
        if (name == QLatin1String("TL") || name == QLatin1String("TLE")) {
            leave = flightListLine(fields, status);
        } else if (name == QLatin1String("WPS")) {
            waypointLine(fields);
        } else if (name == QLatin1String("CTRI")) {
            airspaceMemory(fields);
        } else if (name == QLatin1String("SNP")) {
            // The pilot's name in the code the instrument wrote it in.
            if (const QList<QByteArray> raw = body.split(','); raw.size() >= 2) fields[1] = instrumentName(raw[1]);
            identity(fields);
        } else {
            status += QStringLiteral("unknown answer!");
        }
        clearBuffer();
        if (leave) break;
    }
    flushIgc();
    endStep();
    if (instrumentTrace().serialComm)
        emitTraceLine(QStringLiteral("Readdataset done...") + QString::number(buffer().size()));
}

// ---- IGC text ------------------------------------------------------------------------------

void CompetinoFamily::startFlightText() {
    dropPendingIgc();
    startTrack();
    clearBuffer();
    addToBuffer("A");
    sentence_ = false;
    const RawFlightPtr job = currentJob();
    if (CommProgressBar* progress = commDialog() ? commDialog()->progressBar() : nullptr)
        progress->setRange(0, (job ? job->minutes() : 0) + 1);
    lastProgressMinute_ = 0;
}

bool CompetinoFamily::igcLine(const QByteArray& line) {
    CommDialog* dialog = commDialog();
    // Before the flight's first "A" nothing belongs to it yet.
    if (!dialog || dialog->igcBuffer() == kCompetinoInitIgc) return false;
    CommProgressBar* progress = dialog->progressBar();
    const RawFlightPtr job = currentJob();
    const QString number = job ? QString::number(job->number()) : QString();
    // Kept byte for byte: the flight's check decides whether the line is whole.
    QString text = fromWin1252(line);
    if (symRequest() != QLatin1String("SINGLEFLIGHT")) setSymRequest(QStringLiteral("SINGLEFLIGHT"));
    if (line.startsWith('G')) {
        if (progress) progress->setValue(0);
        lastProgressMinute_ = 0;
        setReadIgc(readIgc() + 1);
        debOut({number + QLatin1Char(':') + crlfShown(line) + QStringLiteral(", IGCMode")});
        if (readIgc() >= trackEndGLines()) {
            if (!text.endsWith(QStringLiteral("\r\n"))) text += QStringLiteral("\r\n");
            collectIgc(text);
            return true;
        }
    } else if (line.startsWith('B')) {
        if (timeStart().isEmpty())
            setTimeStart(text.mid(1, 2) + QLatin1Char(':') + text.mid(3, 2) + QLatin1Char(':') + text.mid(5, 2));
        const qint64 fix = instrumentTimeSeconds(text.mid(1, 2) + QLatin1Char(':') + text.mid(3, 2) + QLatin1Char(':') +
                                                 text.mid(5, 2));
        const qint64 elapsed = ((fix - instrumentTimeSeconds(timeStart())) % 86400 + 86400) % 86400;
        const int minute = static_cast<int>(elapsed / 60);
        if (minute != lastProgressMinute_) {
            lastProgressMinute_ = minute;
            if (progress) progress->setValue(minute);
        }
    }
    collectIgc(text);
    return false;
}

// ---- answers ------------------------------------------------------------------------------

void CompetinoFamily::damagedAnswer(const QByteArray& line) {
    safeDebOut32({QStringLiteral("checksum error: ") + crlfShown(line)});
    const QString request = symRequest();
    CommDialog* dialog = commDialog();
    const bool again = damagedAttempts_ < kDamagedAttempts;
    if (request == QLatin1String("FLIGHTLIST") || request == QLatin1String("ENDFLIGHTLIST")) {
        // The rest of the list still arrives; once it has gone quiet the list is asked for
        // again (or, after the last attempt, taken as it is).
        listDamaged_ = true;
        startRequestTimer(dialog, 2);
        return;
    }
    if (again && request == QLatin1String("SERIALNO")) {
        ++damagedAttempts_;
        requestDeviceInfo();
    } else if (again && request == QLatin1String("CTRINFO")) {
        ++damagedAttempts_;
        requestCtrInfo();
    } else {
        lostAnswers_ << pdbTxt(14582);
    }
    setCommControlText(pdbTxt(14582) + kParagraphBreak + defaultProblemHintText(), kStatusColour);
}

bool CompetinoFamily::earlierTransferLine(const QByteArray& line) {
    const QString request = symRequest();
    if (request != QLatin1String("SERIALNO") && request != QLatin1String("CTRINFO") &&
        request != QLatin1String("FLIGHTLIST"))
        return false;
    // An IGC record starts with its upper-case letter; the instrument's answers with "$PBR".
    if (line.isEmpty() || line.front() < 'A' || line.front() > 'Z') return false;
    if (!earlierTransfer_) {
        safeDebOut32({QStringLiteral("earlier transfer on the line: ") + crlfShown(line)});
        setCommControlText(pdbTxt(kTextEarlierTransfer), kStatusColour);
    }
    earlierTransfer_ = true;
    // The line is quiet once this runs out without a further line.
    startRequestTimer(commDialog(), kEarlierTransferQuietSeconds);
    return true;
}

void CompetinoFamily::retryDamagedList() {
    if (!listDamaged_) return;
    listDamaged_ = false;
    if (damagedAttempts_ < kDamagedAttempts) {
        ++damagedAttempts_;
        read().clear();
        requestFlightMemory();
        return;
    }
    // Given up: the flights that arrived whole are listed, and the pilot is told which are
    // missing where the list's count says so.
    damagedAttempts_ = 0;
    QStringList missing;
    for (int index = 0; index < std::min(listCount_, kMaxTrackIndex + 1); ++index)
        if (!listedIndexes_.contains(index)) missing << QString::number(index + 1);
    lostAnswers_ << (missing.isEmpty()       ? pdbTxt(14582)
                     : missing.size() == 1   ? pdbTxt1(kTextListLineLost, missing.first())
                                             : pdbTxt1(kTextListLinesLost, missing.join(QStringLiteral(", "))));
    finishFlightList(QString());
    endStep();
}

bool CompetinoFamily::flightListLine(const QStringList& fields, QString& status) {
    CommDialog* dialog = commDialog();
    if (listDamaged_)
        startRequestTimer(dialog, 2);  // the list is not over while lines keep coming
    else
        stopRequestTimer(dialog);
    setSymRequest(QStringLiteral("ENDFLIGHTLIST"));
    if (fields.size() < 5) {
        status += QStringLiteral("unknown answer!");
        return false;
    }
    // Held in range so that counting on from them cannot overflow.
    const auto count = static_cast<int>(std::clamp<qint64>(leadingInteger(fields[0]), 0, kCompetinoMaxListField));
    const auto index = static_cast<int>(std::clamp<qint64>(leadingInteger(fields[1]), -1, kCompetinoMaxListField));
    listCount_ = count;
    if (index == 0) {
        if (dialog) dialog->flights().clear();
        read().clear();
        lostAnswers_.clear();
        listedIndexes_.clear();
        listSuffix_ = QLatin1Char(' ') + pdbTxt(10060) + QLatin1Char(' ') + QString::number(listCount_);
    }
    listedIndexes_.insert(index);
    if (commControl()) commControl()->setTextColor(kStatusColour);
    const QDate date = instrumentDayMonthYear(fields[2]);
    const QString label = QString::number(index + 1) + listSuffix_;
    if (dateValid(date)) {
        status = pdbTxt1(14443, label) + kParagraphBreak + defaultProblemHintText();
        setCommControlText(status);
        auto flight = RawFlight::create();
        flight->setDateRead(QDate::currentDate());
        flight->setNumber(index + 1);
        flight->setRecLen(0);
        flight->setSerial(serial());
        flight->setFirmware(firmware());
        flight->setFlightDate(date);
        const QString startUtc = dayTimeText(instrumentTimeSeconds(fields[3]));
        flight->setTimeStartRaw(startUtc);
        const QString offset = dialog ? dialog->utcOffset() : QString();
        const int mode = dialog ? dialog->utcOffsetMode() : 0;
        flight->setTimeStart(utcToLocalTime(startUtc, offset, mode, date, 0));
        const qint64 duration = std::max<qint64>(0, instrumentTimeSeconds(fields[4]));
        flight->setMinutes(static_cast<qint32>(std::min<qint64>(duration / 60, 1000000)));
        flight->setTimeLand(dayTimeText(instrumentTimeSeconds(flight->timeStart()) + duration));
        if (fields.size() >= 12) {
            flight->setMaxA1(static_cast<qint32>(leadingInteger(fields[5])));
            flight->setMaxA2(static_cast<qint32>(leadingInteger(fields[6])));
            flight->setGewinn(static_cast<qint32>(leadingInteger(fields[7])));
            flight->setMaxAscent(leadingNumber(fields[9]));
            flight->setMaxDescent(leadingNumber(fields[10]));
            flight->setVMax(static_cast<qint32>(leadingInteger(fields[11])));
            flight->setIgnoreBaroValues(
                {QVariantList{makeSymbol(QStringLiteral("MAXASCENT")), makeSymbol(QStringLiteral("MAXDESCENT")),
                              makeSymbol(QStringLiteral("VMAX")), makeSymbol(QStringLiteral("GEWINN"))},
                 QVariantList{flight->maxAscent(), flight->maxDescent(), flight->vMax(), flight->gewinn()}});
        }
        if (index < 0 || index > kMaxTrackIndex) {
            // The track request has two digits: this flight's track cannot be asked for.
            flight->setIgcBuffer(QStringLiteral("ERROR"));
            lostAnswers_ << pdbTxt1(14521, QString::number(index + 1));
        }
        read().append(flight);
    } else {
        // A flight outside the dates is left out; the list still ends at its last line.
        setCommControlText(pdbTxt1(14444, label) + kParagraphBreak + defaultProblemHintText());
    }
    if (index + 1 < listCount_ || listDamaged_) return false;
    damagedAttempts_ = 0;
    finishFlightList(status);
    return true;
}

void CompetinoFamily::finishFlightList(const QString& status) {
    stopRequestTimer(commDialog());
    // A copy: the hand-over empties the read list first.
    handFlightList(QList<RawFlightPtr>(read()));
    makeJobsFromDialog();
    // Told again above the closing text, which replaces this one when the read is over.
    for (const QString& lost : std::as_const(lostAnswers_)) reportJobProblem(lost);
    chooseJob();
    QString text = status;
    if (!lostAnswers_.isEmpty()) text = lostAnswers_.join(QStringLiteral("\r\n")) + (text.isEmpty() ? QString() : kParagraphBreak + text);
    lostAnswers_.clear();
    setCommControlText(text + (text.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
}

void CompetinoFamily::waypointLine(const QStringList& fields) {
    if (symRequest() == QLatin1String("WPTINFO")) waypointListGoesOn();
    if (fields.size() < 7) return;
    const std::optional<qint32> breite = ddmmPosition(fields[0], fields[1], QLatin1Char('N'), 90.0);
    const std::optional<qint32> laenge = ddmmPosition(fields[2], fields[3], QLatin1Char('E'), 180.0);
    if (!breite || !laenge) return;
    addListedPlace(fields[5], fields[4], static_cast<qint32>(leadingInteger(fields[6])), *breite, *laenge);
}

void CompetinoFamily::airspaceMemory(const QStringList& fields) {
    QString status = guiInfoString();
    if (fields.size() >= 3) {
        const auto count = [&](int i) { return static_cast<quint32>(std::max<qint64>(0, leadingInteger(fields[i]))); };
        setAirspaceCounts(count(0), count(1), count(2));
        const double share = 100.0 * count(2) / kAirspacePointsMax;
        status += QStringLiteral("\r\n") + pdbTxt(14315) + QStringLiteral(" = ") + QString::number(count(0)) +
                  QLatin1Char(' ') + pdbTxt(10060) + QLatin1Char(' ') + QString::number(count(1)) +
                  QLatin1Char(' ') + pdbTxt(kTextWith) + QLatin1Char(' ') + QString::number(count(2)) + QLatin1Char(' ') + pdbTxt(14445) +
                  QStringLiteral(" (") + QLocale().toString(share, 'f', 1) + QStringLiteral(" %) ") + pdbTxt(14446);
    }
    damagedAttempts_ = 0;
    setReadMode(true);
    setCommControlText(status + (status.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
    requestWptInfo();
    if (commDialog()) commDialog()->setConnected(true);
}

void CompetinoFamily::identity(const QStringList& fields) {
    const QString request = symRequest();
    if (request == QLatin1String("CLEARWAYPOINTS")) {
        deletionAnswered();
        setSymRequest(QStringLiteral("CLEARROUTES"));
        sendSentence(QStringLiteral("$PBRRTX,,"));
    } else if (request == QLatin1String("CLEARROUTES")) {
        deletionAnswered();
        safeDebOut32({QStringLiteral("CearRoute answer rcvd")});
    } else if (request == QLatin1String("SERIALNO") && fields.size() >= 4) {
        damagedAttempts_ = 0;
        setSerial(static_cast<qint32>(leadingInteger(fields[2])));
        setOwner(instrumentText(fields[1]));
        setModel(instrumentText(fields[0]));
        setFirmware(instrumentText(fields[3]));
        requestCtrInfo();
    }
}

}  // namespace vs
