#include "document/rolx_import.h"

#include <QFileInfo>
#include <cmath>

#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "tracks/raw_flight.h"
#include "document/logbook_document.h"

namespace vs {

namespace {

const QChar kChar255(0x00FF);

struct PropertyLine {
    int position;
    QString question;  // the line of the opening question
};

QList<PropertyLine> propertyLines() {
    return {{1, QStringLiteral("01=") + pdbTxt(118)},
            {2, QStringLiteral("02=") + pdbTxt(117)},
            {3, QStringLiteral("03=") + pdbTxt(119)},
            {4, QStringLiteral("04=") + pdbTxt(120)},
            {5, QStringLiteral("05=") + pdbTxt(123)},
            {6, QStringLiteral("06=") + pdbTxt(139)},
            {7, QStringLiteral("07=Wingover (->Acro)")},
            {8, QStringLiteral("08=") + pdbTxt(99)},
            {9, QStringLiteral("09=B-Stall")},
            {10, QStringLiteral("10=SAT (->Acro)")},
            {11, QStringLiteral("11=Heli (->Acro)")},
            {12, QStringLiteral("12=Fullstall (->Acro)")},
            {20, QStringLiteral("20=") + pdbTxt(122).replace(QStringLiteral("&&"), QStringLiteral("&"))}};
}

void applyProperties(Flight& flight, const QString& flags) {
    auto on = [&](int position) { return flags.size() >= position && flags.at(position - 1) == QLatin1Char('1'); };
    flight.setGleitflug(on(1));
    flight.setThermikflug(on(2));
    flight.setDynamikflug(on(3));
    flight.setMotorflug(on(4));
    flight.setToplandung(on(5));
    if (on(6)) appendRemark(flight, QStringLiteral("- ") + pdbTxt(139));
    if (on(7)) {
        appendRemark(flight, QStringLiteral("- WingOver"));
        flight.setAcroflug(true);
    }
    if (on(8)) appendRemark(flight, QStringLiteral("- ") + pdbTxt(99));
    if (on(9)) appendRemark(flight, QStringLiteral("- B-Stall"));
    const std::pair<int, const char*> acro[] = {{10, "- SAT"}, {11, "- Heli"}, {12, "- Fullstall"}};
    for (const auto& [position, remark] : acro) {
        if (!on(position)) continue;
        appendRemark(flight, QLatin1String(remark));
        flight.setAcroflug(true);
    }
    flight.setWalkAndFly(on(20));
}

class RolXRow {
public:
    RolXRow(const QStringList& header, const QStringList& values) : header_(header), values_(values) {}
    QString text(const char* column) const {
        return getStringFromArray(values_, static_cast<int>(header_.indexOf(QLatin1String(column))) + 1);
    }
    // A whole or decimal number; a value that is none names the row's fault.
    std::optional<double> number(const char* column, QString& fault) const {
        const QString value = text(column);
        const std::optional<double> n = readImportNumber(value, true);
        if (!n && fault.isEmpty()) fault = QLatin1String(column) + QStringLiteral(" \"") + value + QLatin1Char('"');
        return n;
    }
    std::optional<QString> time(const char* column, QString& fault) const {
        const QString value = text(column);
        const std::optional<QString> t = readImportTime(value);
        if (!t && fault.isEmpty()) fault = QLatin1String(column) + QStringLiteral(" \"") + value + QLatin1Char('"');
        return t;
    }

private:
    const QStringList& header_;
    const QStringList& values_;
};

int whole(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

QString getStringFromArray(const QStringList& values, int index) {
    if (index <= 0 || index > values.size()) return {};
    return trimImportBlanks(values.at(index - 1));
}

std::optional<TextImportOutcome> importRolXFile(Logbuch& logbook, const QString& path,
                                                bool withProperties, Progress* progress) {
    VS_SCOPE("SDILOGBUCH:IMPORTROLXTXT");
    const std::optional<QStringList> lines = readTextImportLines(path);
    if (!lines) return std::nullopt;
    TextImportOutcome outcome;
    const QString headerLine = lines->value(0).toUpper();
    // Empty fields keep their places: a line that begins with ";" or holds "" must not move
    // its values into the columns before them.
    QStringList header = getToken(headerLine, QStringLiteral(";"), false, QString(), true);
    for (QString& name : header) name.remove(kChar255);
    if (!headerLine.contains(QLatin1String("DATE")) || !headerLine.contains(QLatin1String("SITE")) ||
        !headerLine.contains(QLatin1String("LAUNCHMSL")) || header.size() < 16) {
        outcome.headerValid = false;
        return outcome;
    }
    SameDateCount sameDate;
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        QString line = lines->at(i);
        auto skip = [&](const QString& why) { skipImportRow(outcome, path, lineNumber, line, why); };
        // Blank rows between the flights (spreadsheets leave them) hold no flight.
        if (!importRowReadable(outcome, path, lineNumber, line)) continue;
        line.remove(QLatin1Char('\t'));
        line.remove(kChar255);
        const QStringList values =
            getToken(line, QStringLiteral(";"), false, QStringLiteral("\""), true);
        const RolXRow row(header, values);

        const QString dateText = row.text("DATE");
        const QDate date = readImportDate(dateText);
        if (!date.isValid() || date.year() <= 1980) {
            skip(QStringLiteral("DATE \"") + dateText + QLatin1Char('"'));
            continue;
        }
        QString fault;
        const std::optional<QString> start = row.time("TIME", fault);
        const std::optional<QString> duration = row.time("DURATION", fault);
        const auto distance = row.number("DISTANCE", fault);
        const auto launch = row.number("LAUNCHMSL", fault);
        const auto landing = row.number("LANDINGMSL", fault);
        const auto maxMsl = row.number("MAXMSL", fault);
        const auto sumLift = row.number("SUMLIFT", fault);
        const auto sink = row.number("MAX-", fault);
        const auto climb = row.number("MAX+", fault);
        if (!fault.isEmpty()) {
            skip(fault);
            continue;
        }

        const ImportTimes times = importTimes(*start, *duration, sameDate.next(date));
        auto raw = std::make_shared<RawFlight>();
        raw->setFlightDate(date);
        raw->setTimeStart(times.start);
        raw->setTimeLand(times.land);
        raw->setMinutes(times.minutes);
        raw->setDistance(*distance);
        raw->setPilot(row.text("PILOT"));
        raw->setAltStart(whole(*launch));
        raw->setAltLand(whole(*landing));
        if (!row.text("MAXMSL").isEmpty()) {
            raw->setMaxA1(whole(*maxMsl));
            if (whole(*launch) != 0) raw->setMaxA2(std::max(0, whole(*maxMsl) - whole(*launch)));
        }
        raw->setGewinn(whole(*sumLift));
        raw->setMaxDescent(-std::fabs(*sink));
        raw->setMaxAscent(*climb);

        const FlightPtr flight = logbook.createFlight();
        flight->setRawFlight(raw);
        const QString passenger = row.text("PASSENGER");
        if (!passenger.isEmpty()) {
            flight->setPassenger(passenger);
            flight->setTandem(true);
        }
        const QString comment = row.text("COMMENT");
        if (!comment.isEmpty()) appendRemark(*flight, comment);
        flight->setWing(row.text("GLIDER"));
        flight->setArea(row.text("SITE"));
        if (withProperties) applyProperties(*flight, row.text("PROPERTIES"));
        restoreRawData(*flight, false, false, 0, false, false, false);
        flight->setId(importedFlightId(date, times));
        addImportedFlight(logbook, flight, outcome);
        if (progress) progress->update(importProgressLine(lineNumber - 2, date, times));
    }
    return outcome;
}

void importRolXTxt(LogbookDocument& document, const QString& chosen) {
    const QString title = pdbTxt(12137);
    const auto target = textImportTarget(document, chosen, pdbTxt(12135) + QStringLiteral(" (*.CSV *.csv)"));
    if (!target) return;
    const auto& [file, logbook] = *target;
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly)) {
        zulErrorBox(pdbTxt1(12136, file), title);
        return;
    }
    probe.close();
    QString question = pdbTxt(12138) + QStringLiteral("\r\n\r\n");
    for (const PropertyLine& line : propertyLines()) question += line.question + QStringLiteral("\r\n");
    question += QStringLiteral("\r\n") + pdbTxt(12139);
    const bool withProperties = zulJaNeinBox(question, title);

    ProgressSpec spec;
    spec.caption = title;
    spec.lines = {file, pdbTxt(12140) + QStringLiteral(" - ") + pdbTxt(10026)};
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    const std::optional<TextImportOutcome> outcome = importRolXFile(*logbook, file, withProperties, progress.get());
    progress->end();
    document.host().refreshBrowser(false);
    if (!outcome) {
        zulErrorBox(pdbTxt1(12136, file), title);
        return;
    }
    reportTextImport(document, file, title, *outcome);
}

}  // namespace vs
