#pragma once
// A small line-based driver of our own for the framework tests: "$PING" answers the model,
// "$LIST" the flights ("$FL,number,yyyy-mm-dd,hh:mm,minutes" lines, then "$END"), "$GET,n"
// a track of B records ended by "$EOT".

#include <QDate>

#include "instruments/drivers/vario_mit_gps.h"

namespace vs::test {

class PingDriver : public VarioMitGps {
public:
    using VarioMitGps::VarioMitGps;
    QString className() const override { return QStringLiteral("PINGVARIO"); }
    QString modelCaption() const override { return QStringLiteral("Ping Vario"); }
    void setupSerialParameters() override {
        Vario::setupSerialParameters();
        serialParameters()->baudRate = 57600;
        serialParameters()->dcbFlags = 0x220;
        serialParameters()->xonChar = 11;
        serialParameters()->xoffChar = 13;
        serialParameters()->serialMessageMode = messageMode;
    }
    void requestDeviceInfo() override {
        setSymRequest(QStringLiteral("SERIALNO"));
        sendString("$PING\r\n");
        startRequestTimer(commDialog(), 2);
    }
    void requestFlightMemory() override {
        setSymRequest(QStringLiteral("FLIGHTLIST"));
        listed.clear();
        sendString("$LIST\r\n");
    }
    void requestSingleFlight(const RawFlightPtr& flight) override {
        setSymRequest(QStringLiteral("TRACK"));
        current = flight;
        sendString("$GET," + QByteArray::number(flight->number()) + "\r\n");
    }
    void requestTimeoutAction() override {
        ++timeouts;
        stopRequestTimer(commDialog());
        setSymRequest(QStringLiteral("ENDWAIT"));
    }
    void readDataSet(quint16 code) override {
        codes.append(code);
        completePendingReads();
        QByteArray buf = buffer();
        int end;
        while ((end = buf.indexOf("\r\n")) >= 0) {
            handleLine(QString::fromLatin1(buf.left(end)));
            buf.remove(0, end + 2);
        }
        clearBuffer();
        addToBuffer(buf);
        if (readMode()) endStep();
    }

    void handleLine(const QString& line) {
        const QStringList f = line.split(',');
        if (f[0] == "$PONG") {
            stopRequestTimer(commDialog());
            setModel(f.value(1));
            setSymRequest(QString());
        } else if (f[0] == "$FL") {
            auto flight = RawFlight::create();
            flight->setNumber(f.value(1).toInt());
            flight->setFlightDate(QDate::fromString(f.value(2), "yyyy-MM-dd"));
            flight->setTimeStart(f.value(3));
            flight->setTimeStartRaw(f.value(3) + ":00");
            flight->setMinutes(f.value(4).toInt());
            listed.append(flight);
        } else if (f[0] == "$END") {
            handFlightList(listed);
            makeJobsFromDialog();
            chooseJob();
        } else if (f[0].startsWith('B') && readIgcMode() && commDialog()) {
            if (commDialog()->igcBuffer() == "INITIGC") startTrack();
            commDialog()->setIgcBuffer(commDialog()->igcBuffer() + line + "\r\n");
        } else if (f[0] == "$EOT" && current) {
            auto done = current;
            current.reset();
            finishTrack(done);
        }
    }

    QList<RawFlightPtr> listed;
    RawFlightPtr current;
    QList<quint16> codes;
    int timeouts = 0;
    bool messageMode = false;
};

}  // namespace vs::test
