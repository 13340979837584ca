#pragma once
// The raw flight of a flight whose track is an IGC file. Its barogram, read from the file,
// holds what the headers and fixes give; pilot, glider and date are read through it, and
// rereadFromIgcFile / rereadFromIgcText read the file or text (again) into a new barogram.
//
//   auto raw = RawFlightFromIgc::create();
//   raw->rereadFromIgcFile(folder + name, 0, false, false, {}, {}, true);
//   raw->pilot(); raw->timeStart(); raw->maxA1();

#include "tracks/raw_flight.h"

namespace vs {

class BarogramFromIgc;

class RawFlightFromIgc : public RawFlight {
public:
    VS_PERSISTENT(RawFlightFromIgc)

    RawFlightFromIgc() = default;
    static std::shared_ptr<RawFlightFromIgc> create();

    // The barogram's; empty without one.
    QString pilot() const override;
    // Sets the barogram's and answers it; without a barogram nothing is kept and the
    // answer is empty.
    QString setPilot(const QString& v) override;
    QString wing() const;
    QString setWing(const QString& v);
    // The barogram's flight date when one is attached, else the raw flight's own.
    QDate flightDate() const override;

    // Reads the IGC file or text into a new barogram: winch launch as the reader takes it,
    // the flight's take-off and landing limits (the chart's markers: "hh:mm:ss" seconds on
    // the barogram's time axis, not times of day; empty: none) as the limits of the
    // analysis. When the barogram has points it replaces the attached one, dated with the
    // file's date (today for a text), and unless keepValues its values are copied
    // (getBaroValues(force)). A missing, unreadable or empty file, or a track without
    // points, changes nothing. TRUE when a new barogram was attached. The number is not
    // used.
    bool rereadFromIgcFile(const QString& path, qint32 number, bool winch, bool keepValues,
                           const QString& utcStart, const QString& utcLand, bool force) override;
    bool rereadFromIgcText(const QString& igcText, qint32 number, bool winch, bool keepValues,
                           const QString& utcStart, const QString& utcLand, bool force) override;

private:
    BarogramFromIgc* igcBaro() const;
    bool reread(const QString& text, const QString& fileName, const QDate& dateRead, bool winch,
                bool keepValues, const QString& utcStart, const QString& utcLand, bool force);
};
using RawFlightFromIgcPtr = std::shared_ptr<RawFlightFromIgc>;

}  // namespace vs
