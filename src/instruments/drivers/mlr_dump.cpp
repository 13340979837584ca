// The memory dump of the CoMo and the MLR24: the receive loop (text sentences outside a dump,
// track packets while it runs) and the cutting of the dumped B records into flights.

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/drivers/mlr_family.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/instrument_trace.h"

namespace vs {

namespace {

const QString kMlrInitIgc = QStringLiteral("INITIGC");
// Two records further apart than this belong to two flights.
constexpr qint64 kFlightGapSeconds = 300;

// A dumped line: "B" + hhmmss + the rest of the record + "|" + YYYYMMDD.
struct DumpLine {
    QString record;  // without "|" and the date
    QDate date;
    QString time;    // hh:mm:ss (UTC)
    qint64 absolute = 0;
};

std::optional<DumpLine> parseDumpLine(const QString& line) {
    const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
    if (bar < 7 || !line.startsWith(QLatin1Char('B'))) return std::nullopt;
    DumpLine d;
    d.date = QDate::fromString(line.mid(bar + 1, 8), QStringLiteral("yyyyMMdd"));
    const QTime t = QTime::fromString(line.mid(1, 6), QStringLiteral("HHmmss"));
    if (!d.date.isValid() || !t.isValid()) return std::nullopt;
    d.record = line.left(bar);
    d.time = t.toString(QStringLiteral("HH:mm:ss"));
    d.absolute = QDateTime(d.date, t, QTimeZone::utc()).toSecsSinceEpoch();
    return d;
}

}  // namespace

void Mlr24Family::readDump(quint16 code, const QString& errorText) {
    VS_SCOPE("MLR24_FAMILY:READDATASET");
    if (code != 1) {
        safeDebOut32({errorText});
        return;
    }
    int taken = 0;
    while (serialDevice() && serialDevice()->receiverPending() > 0) {
        // A chatty instrument cannot hold the interface: the rest comes with the next call.
        if (++taken > kMaxDrainBytes) {
            readRestLater(*this);
            break;
        }
        const QByteArray one = serialDevice()->read(1);
        if (one.isEmpty()) break;
        addToBuffer(one);
        CommDialog* dialog = commDialog();
        if (dialog && dialog->igcBuffer() == kMlrInitIgc) {
            // The first byte of the dump: what the buffer held before is not part of it.
            setCommControlText(pdbTxt(dumpStartText()) + kParagraphBreak + defaultProblemHintText());
            setReadIgcMode(true);
            setReadIgc(0);
            setTimeStart(QString());
            dialog->setIgcBuffer(QString());
            clearBuffer();
            addToBuffer(one);
            dumpRecords_ = 0;
            dumpProgress_ = 1;
            if (CommProgressBar* progress = dialog->progressBar()) {
                progress->setValue(0);
                progress->setRange(1, 100);
                progress->setPosition(1);
            }
        }
        const QByteArray line = buffer();
        if (!packetComplete(line)) {
            if (line.size() > kMaxLine) clearBuffer();
            continue;
        }
        if (readIgcMode()) {
            instrumentClock().sleep(100);
        } else if (instrumentTrace().serialComm) {
            emitTraceLine(QStringLiteral("READIGCMODE ") + QString::number(readIgcMode()) + QLatin1Char(' ') +
                          fromWin1252(line.trimmed()) + QLatin1Char(' ') + QString::fromLatin1(line.toHex(' ')));
        }
        QString name;
        QByteArray body = line;
        if (readIgcMode()) {
            if (line.contains("FIN")) {
                requestStopTransmission();
                setReadIgc(readIgc() + 1);
            }
            appendDumpRecords(mlr2Igc(line, true));
            clearBuffer();
            if (dialog && dialog->progressBar()) {
                if (++dumpProgress_ >= 100) dumpProgress_ = 1;
                dialog->progressBar()->setPosition(dumpProgress_);
            }
            if (readIgc() == 0) continue;
        }
        if (readIgc() != 0) {
            setReadIgc(0);
            setReadIgcMode(false);
            name = QStringLiteral("$PBUF");
        } else {
            const qsizetype comma = body.indexOf(',');
            if (comma >= 0) {
                if (!answerChecksumOk(body)) {
                    clearBuffer();
                    continue;
                }
                name = fromWin1252(body.left(comma));
                body = body.mid(comma + 1);
                const qsizetype star = body.lastIndexOf('*');
                if (star >= 0) body.truncate(star);
            }
        }
        debOut({name});
        if (name == QLatin1String("$PBUF")) {
            assembleFlights();
            return;
        }
        if (name == QLatin1String("$PMLR")) {
            QStringList fields = getToken(fromWin1252(body), QStringLiteral(","), false);
            // The pilot's name in the code the instrument wrote it in.
            if (const QList<QByteArray> raw = body.split(','); raw.size() == fields.size() && raw.size() > 3)
                fields[3] = instrumentName(raw[3]);
            identityAnswer(fields);
        }
        clearBuffer();
    }
}

void Mlr24Family::appendDumpRecords(const QString& records) {
    CommDialog* dialog = commDialog();
    if (records.isEmpty() || !dialog) return;
    if (dumpRecords_ >= kMaxDumpRecords) return;
    dumpRecords_ += static_cast<int>(records.count(QLatin1Char('\n')));
    // Taken out of the dialog while it grows, so the text is not copied at every packet.
    QString all = dialog->igcBuffer();
    dialog->setIgcBuffer(QString());
    all += records;
    dialog->setIgcBuffer(all);
    if (dumpRecords_ >= kMaxDumpRecords) {
        // More than any memory holds: the instrument is stopped and what came is kept.
        dumpProblem_ = pdbTxt1(14640, QString::number(kMaxDumpRecords));
        requestStopTransmission();
        setReadIgc(readIgc() + 1);
    }
}

void Mlr24Family::storeIdentity(const QStringList& fields) {
    setModel(instrumentText(fields.value(2)));
    setOwner(instrumentText(fields.value(3)));
    const QString serialText = fields.value(4).trimmed();
    // A serial number that is no number leaves the one known.
    if (!serialText.isEmpty() && (serialText[0].isDigit() || serialText[0] == QLatin1Char('-')))
        setSerial(static_cast<qint32>(leadingInteger(serialText)));
    const QString firmware = fields.value(5);
    setFirmware(instrumentText(firmware.left(4) + QLatin1Char(' ') + firmware.mid(8)));
}

bool Mlr24Family::takeIdentity(const QStringList& fields) {
    CommDialog* dialog = commDialog();
    if (fields.size() < 6) {
        if (dialog) dialog->setIgcBuffer(QString());
        setReadIgcMode(false);
        return false;
    }
    storeIdentity(fields);
    setReadMode(true);
    const QString info = guiInfoString();
    setCommControlText(info + (info.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
    if (dialog) dialog->setConnected(true);
    return true;
}

void Mlr24Family::identityAnswer(const QStringList& fields) {
    if (!takeIdentity(fields) || !commDialog()) return;
    commDialog()->setIgcBuffer(kMlrInitIgc);
    setReadIgcMode(true);
}

void Mlr24Family::assembleFlights() {
    VS_SCOPE("MLR24_FAMILY:ASSEMBLEFLIGHTS");
    CommDialog* dialog = commDialog();
    if (!dialog) return;
    if (CommProgressBar* progress = dialog->progressBar()) progress->setPosition(1);
    const QStringList lines = dialog->igcBuffer().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    dialog->flights().clear();
    read().clear();

    // Cut where more than five minutes of absolute time pass, or the time steps back.
    QList<QList<DumpLine>> cuts;
    qint64 previous = 0;
    QString previousTime;
    for (const QString& text : lines) {
        const std::optional<DumpLine> line = parseDumpLine(text);
        if (!line) continue;
        const qint64 gap = line->absolute - previous;
        if (cuts.isEmpty() || gap > kFlightGapSeconds || gap < 0) {
            safeDebOut32({line->date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(' ') + previousTime +
                          QLatin1Char(' ') + line->time});
            cuts.append(QList<DumpLine>());
        }
        cuts.last().append(*line);
        previous = line->absolute;
        previousTime = line->time;
    }

    QList<RawFlightPtr> flights;
    const int n = static_cast<int>(cuts.size());
    for (int k = 1; k <= n; ++k) {
        const QList<DumpLine>& cut = cuts[k - 1];
        setCommControlText(pdbTxt2(14548, QString::number(k), QString::number(n)) + kParagraphBreak + defaultProblemHintText(),
                           kStatusColour);
        auto flight = RawFlight::create();
        flight->setVarioType(Symbol(className()));
        flight->setDateRead(QDate::currentDate());
        flight->setNumber(k);
        flight->setRecLen(0);
        flight->setSerial(serial());
        flight->setFirmware(firmware());
        flight->setDevice(model());
        const DumpLine& first = cut.first();
        const DumpLine& last = cut.last();
        flight->setFlightDate(first.date);
        flight->setTimeStart(
            utcToLocalTime(first.time, dialog->utcOffset(), dialog->utcOffsetMode(), first.date, 0));
        flight->setTimeLand(utcToLocalTime(last.time, dialog->utcOffset(), dialog->utcOffsetMode(), last.date, 0));
        flight->setMinutes(static_cast<qint32>((last.absolute - first.absolute) / 60));
        QString records;
        records.reserve(cut.size() * 37);
        for (const DumpLine& line : cut) records += line.record + QStringLiteral("\r\n");
        flight->setIgcBuffer(records);
        flights.append(flight);
    }
    QList<RawFlightPtr> listed;
    for (const RawFlightPtr& f : flights)
        if (dateValid(f->flightDate())) listed.append(f);
    handFlightList(flights);
    setCommControlText(pdbTxt(14549) + kParagraphBreak + defaultInfoText(), kStatusColour);

    QList<RawFlightPtr>& shown = dialog->flights();
    for (int k = 0; k < shown.size(); ++k) {
        const RawFlightPtr flight = shown[k];
        if (CommMainListBox* list = dialog->mainListBox()) list->setCurrentItemNo(k + 1);
        dialog->setIgcBuffer(flight->igcBuffer());
        flight->setIgcBuffer(dialog->makeIgcFromBRecords(flight));
        flight->setBaro(nullptr);
        dialog->updateFlightList(flight);
    }
    setCommControlText(pdbTxt(14550) + kParagraphBreak + defaultInfoText(), kStatusColour);

    int fresh = 0;
    for (const RawFlightPtr& f : listed)
        if (f->wantsValidFile() && !f->hasValidFile()) ++fresh;
    const QString problem = dumpProblem_.isEmpty() ? QString() : dumpProblem_ + kParagraphBreak;
    dumpProblem_.clear();
    if (fresh == 0) {
        setCommControlText(problem + pdbTxt1(14476, QString()) + kParagraphBreak + defaultInfoText(), kStatusColour);
        return;
    }
    if (dialog->autoCommit())
        dialog->exitButton();
    else
        // The count of the list as it is when told: the pilot may delete flights from it.
        tellReadOver(problem,
                     [this] {
                         int fresh = 0;
                         for (const RawFlightPtr& f : commDialog()->flights())
                             if (f->wantsValidFile() && !f->hasValidFile()) ++fresh;
                         return pdbTxt2(14551, QString::number(fresh), QString::number(commDialog()->flights().size())) +
                                kParagraphBreak + defaultInfoText();
                     },
                     kStatusColour);
    dialog->enableExit(true);
}

}  // namespace vs
