#include "document/flychart_import.h"

#include <QFileInfo>
#include <cmath>

#include "foundation/formats.h"
#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_places.h"
#include "logbook/logbuch.h"
#include "tracks/raw_flight.h"
#include "document/logbook_document.h"

namespace vs {

namespace {

// Positions counted from 1, as the export's columns are.
enum Column {
    kDate = 3, kStart = 4, kStartPlace = 5, kLandPlace = 6, kDuration = 7, kDistance = 9,
    kPilot = 10, kWing = 11, kMaxAlt = 12, kGain = 13, kSink = 14, kClimb = 15, kRemarks = 16
};

int wholeMetres(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

std::optional<TextImportOutcome> importFlyChartFile(Logbuch& logbook, const QString& path,
                                                    Progress* progress) {
    VS_SCOPE("SDILOGBUCH:IMPORTFLYCHARTTXT");
    const std::optional<QStringList> lines = readTextImportLines(path);
    if (!lines) return std::nullopt;
    TextImportOutcome outcome;
    const QString header = lines->value(0);
    if (!header.contains(QLatin1String("FLNUM")) || !header.contains(QLatin1String("FLDATA")) ||
        !header.contains(QLatin1String("FLSTIME")) ||
        getToken(header, QStringLiteral("\t"), false).size() < 12) {
        outcome.headerValid = false;
        return outcome;
    }
    SameDateCount sameDate;
    // Line 2 holds the export's own notes, never a flight.
    for (qsizetype i = 2; i < lines->size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        QString line = lines->at(i);
        auto skip = [&](const QString& why) { skipImportRow(outcome, path, lineNumber, line, why); };
        if (!importRowReadable(outcome, path, lineNumber, line)) continue;
        line.remove(QChar(0x00FF));
        QStringList fields = line.split(QLatin1Char('\t'));
        for (QString& field : fields) field = trimImportBlanks(field);
        const int count = static_cast<int>(fields.size());
        auto at = [&](int column) { return fields.value(column - 1); };
        if (count < kWing) {
            skip(pdbTxt1(93805, QString::number(count)));
            continue;
        }
        const QDate date = readImportDate(at(kDate));
        if (!date.isValid() || date.year() <= 1980) {
            skip(QStringLiteral("3 \"") + at(kDate) + QLatin1Char('"'));
            continue;
        }
        QString fault;
        auto number = [&](int column) -> std::optional<double> {
            if (column > count) return 0.0;
            const std::optional<double> n = readImportNumber(at(column), false);
            if (!n && fault.isEmpty())
                fault = QString::number(column) + QStringLiteral(" \"") + at(column) + QLatin1Char('"');
            return n;
        };
        auto time = [&](int column) -> std::optional<QString> {
            const std::optional<QString> t = readImportTime(at(column));
            if (!t && fault.isEmpty())
                fault = QString::number(column) + QStringLiteral(" \"") + at(column) + QLatin1Char('"');
            return t;
        };
        const auto start = time(kStart);
        const auto duration = time(kDuration);
        const auto distance = number(kDistance);
        const auto maxAlt = number(kMaxAlt);
        const auto gain = number(kGain);
        const auto sink = number(kSink);
        const auto climb = number(kClimb);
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
        raw->setPilot(at(kPilot));
        const FlyChartLocation takeOff = flyChartString2Location(at(kStartPlace));
        raw->setBreiteStart(takeOff.breite);
        raw->setLaengeStart(takeOff.laenge);
        raw->setAltStart(takeOff.hoehe);
        const FlyChartLocation landing = flyChartString2Location(at(kLandPlace));
        raw->setBreiteLand(landing.breite);
        raw->setLaengeLand(landing.laenge);
        raw->setAltLand(landing.hoehe);

        const FlightPtr flight = logbook.createFlight();
        flight->setRawFlight(raw);
        refreshLocationData(*flight, false);
        if (flight->start().isEmpty()) flight->setStart(takeOff.name);
        if (flight->land().isEmpty()) flight->setLand(landing.name);
        if (count >= kMaxAlt) {
            raw->setMaxA1(wholeMetres(*maxAlt));
            if (takeOff.hoehe != 0)
                raw->setMaxA2(std::max(0, wholeMetres(*maxAlt) - takeOff.hoehe));
        }
        if (count >= kGain) raw->setGewinn(wholeMetres(*gain));
        if (count >= kSink) raw->setMaxDescent(*sink);
        if (count >= kClimb) raw->setMaxAscent(*climb);
        flight->setRemarks(count >= kRemarks ? at(kRemarks) : pdbTxt(10059) + QStringLiteral(" FlyChart"));
        flight->setWing(at(kWing));
        restoreRawData(*flight, false, false, 0, false, false, false);
        flight->setId(importedFlightId(date, times));
        addImportedFlight(logbook, flight, outcome);
        if (progress) progress->update(importProgressLine(lineNumber - 2, date, times));
    }
    return outcome;
}

void importFlyChartTxt(LogbookDocument& document, const QString& chosen) {
    const QString title = pdbTxt(12118);
    const auto target = textImportTarget(document, chosen, pdbTxt(12116) + QStringLiteral(" (*.TXT *.txt)"));
    if (!target) return;
    const auto& [file, logbook] = *target;
    ProgressSpec spec;
    spec.caption = title;
    spec.lines = {file, pdbTxt(12117)};
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    const std::optional<TextImportOutcome> outcome = importFlyChartFile(*logbook, file, progress.get());
    progress->end();
    document.host().refreshBrowser(false);
    // A file that cannot be read ends silently, as a cancelled choice does.
    if (outcome) reportTextImport(document, file, title, *outcome);
}

}  // namespace vs
