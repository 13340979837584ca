#pragma once
// The barogram: the analysed track of one flight. It holds the track points, the chart
// series derived from them, the take-off and landing that the analysis found and the
// flight's measured values. Readers fill the point list (igc_reader.h for IGC files) or a
// loaded object rebuilds it from its stored point text; analyze() (flight_analysis.cpp)
// then computes everything else.
//
//   auto baro = Barogram::create();           // defaults, thresholds from the settings
//   baro->setPointsAsString("0:500|1:505|...");
//   baro->analyze({}, {}, true, -1);           // build, walk, maxima, smoothing
//   baro->altMax(); baro->timeStartUtc(); baro->graphValues().altitude;
//
// Time axis. Every point's seconds, every chart entry's x value and the manual take-off
// and landing limits given to analyze() are seconds on one axis: seconds since the
// barogram's start time (timeStartUtc() before any manual limit, i.e. the first kept
// point). A limit is written as an "hh:mm:ss" text of axis seconds (axisText()). The
// times of day that readers and flights use are converted with axisSecondsOfUtc(),
// utcAtAxis() and localAtAxis(); a flight that crosses midnight UTC keeps counting on
// the axis past 24 hours.
//
// User-interface thread only.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "persistence/persistent.h"

namespace vs {

// One track point: the nine values of a point record.
struct BaroPoint {
    qint32 seconds = 0;   // 1: seconds on the barogram's time axis
    qint32 altitude = 0;  // 2: m (after the build: pressure altitude lifted to GPS level)
    qint32 speed = 0;     // 3: km/h
    bool marker = false;  // 4: marker flag
    bool valid = false;   // 5: valid flag
    qint32 gpsDiff = 0;   // 6: GPS altitude minus pressure altitude, m
    double breite = 0;    // 7: latitude, 1/100000 degree (IGC digit form in reader rows)
    double laenge = 0;    // 8: longitude, 1/100000 degree (IGC digit form in reader rows)
    double gLoad = 1.0;   // 9: G load, g
};
using BaroPointList = QList<BaroPoint>;

// STRUCPOINT: the working copy of one point during the analysis, handed to the
// plausibility checks and to the thermal search.
struct StrucPoint {
    quint32 seconds = 0;
    qint32 altitude = 0;
    quint16 speed = 0;
    bool marker = false;
    bool valid = false;
    qint32 breite = 0;  // latitude, 1/100000 degree
    qint32 laenge = 0;  // longitude, 1/100000 degree
    float climb = 0;    // m/s, set by the climb check
    float gLoad = 0;
};

// One entry {x, y} of a chart series; x is seconds on the time axis.
struct ChartPoint {
    double x = 0;
    double y = 0;
};

// One row of the track series (series 5).
struct TrackRow {
    qint32 laenge = 0;  // 1/100000 degree
    qint32 breite = 0;
    quint32 seconds = 0;
    qint32 altitude = 0;
    double climb = 0;  // m/s, smoothed after the walk
    double gLoad = 1.0;
};

// The nine chart series of the flight display, in their order.
struct GraphValues {
    QList<ChartPoint> altitude;  // 1: m
    QList<ChartPoint> vario;     // 2: m/s (0 outside the range)
    QList<ChartPoint> speed;     // 3: whole km/h (0 outside the range), smoothed
    QList<double> markers;       // 4: seconds of points whose marker is set
    QList<TrackRow> track;       // 5: every accepted point
    QList<ChartPoint> distance;  // 6: km from the first accepted point (0 outside the range)
    QList<ChartPoint> terrain;   // 7: terrain elevation, m; only points whose terrain is known
    QList<ChartPoint> glide;     // 8: glide ratio (0 outside the range), smoothed
    QList<ChartPoint> gLoad;     // 9: g (1 outside the range)

    bool isEmpty() const;
    void clear();
};

// Thresholds and analysis settings that the barogram reads from the settings object; the
// application core fills them. A threshold of 0 keeps the barogram's own value.
struct BarogramSettings {
    qint32 baroLevelDiffStart = 9;
    qint32 baroLevelDiffLand = 9;
    qint32 baroDistanceDiffStart = 15;
    qint32 baroDistanceDiffLand = 30;
    qint32 baroSecondsDiffStart = 30;
    qint32 baroSecondsDiffLand = 30;
    qint32 baroVarioLimit = 25;
    qint32 baroCalcInterval = 2;      // seconds; 0 counts as 2
    quint32 glaettung = 4;            // smoothing seconds of the analysis
    bool barogramStringMode = false;  // developer switch: the IGC reader builds point text
};
BarogramSettings& barogramSettings();
// The smoothing seconds an analysis uses for that argument (-1 = the setting GLAETTUNG): at
// least 1.
qint32 analysisSmoothing(qint64 smoothing = -1);

// Raised only around a full trace dump of track objects: IGC barograms (and thermals)
// are then written with their fields instead of as a class name.
bool trackObjectsDumpMode();
void setTrackObjectsDumpMode(bool on);

class Barogram : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Barogram)

    // A bare object with the declared defaults (the object reader creates it so).
    Barogram() = default;
    ~Barogram() override;
    // A new barogram: defaults, then the thresholds from the settings.
    static std::shared_ptr<Barogram> create();
    // INIT: defaults, then setup().
    void init();
    // _SETUP: reads the thresholds from the settings.
    virtual void setup();
    // SETBAROCALCPARAMS: each threshold from its setting when that is not 0.
    void setBaroCalcParams();
    // DESTROY: drops the point list, the thermals and the chart series.
    void destroy();

    // ---- stored form -------------------------------------------------------------------
    std::optional<QVariantList> serialize() const override;
    int chunks() const override { return 5; }
    void deserialize() override;
    std::optional<QString> asString() const override;

    // ---- accessors ---------------------------------------------------------------------
    bool outdated() const { return lOutdated_; }
    void setOutdated(bool on) { lOutdated_ = on; }
    qint32 altStart() const { return nAltStart_; }
    qint32 altLand() const { return nAltLand_; }
    qint32 altMax() const { return nAltMax_; }
    qint32 altMaxAgl() const { return nAltMaxAgl_; }
    qint32 altMin() const { return nAltMin_; }
    // Height of the highest point above take-off, at least 0.
    virtual qint32 maxA2() const;
    virtual qint32 calcInterval();
    void setCalcInterval(qint32 value);
    qint32 interval() const { return nInterval_; }
    qint32 vMax() const { return nVMax_; }
    void setVMax(qint32 value) { nVMax_ = value; }
    // Take-off to landing in a straight line, km: between the markers where they are set.
    double distance() const { return nDistance_; }
    void setDistance(double value) { nDistance_ = value; }
    double distanceMax() const { return nDistanceMax_; }
    double maxAscent() const { return fMaxAscent_; }
    double maxDescent() const { return fMaxDescent_; }
    double maxG() const { return nMaxG_; }
    qint32 seconds() const { return nSeconds_; }
    qint32 gewinn() const { return nA3_; }  // height gain, m
    virtual bool overrideRawFlight() const { return lOverrideRawFlight_; }
    void setOverrideRawFlight(bool on) { lOverrideRawFlight_ = on; }
    bool winde() const { return lWinde_; }
    void setWinde(bool on) { lWinde_ = on; }

    const BaroPointList& pointList() const { return aPointList_; }
    void setPointList(const BaroPointList& points) { aPointList_ = points; }
    const GraphValues& graphValues() const { return aGraphValues_; }
    void setGraphValues(const GraphValues& values) { aGraphValues_ = values; }
    QString pointsAsString() const { return cPointsAsString_; }
    void setPointsAsString(const QString& text) { cPointsAsString_ = text; }
    // The thermals found by the analysis, in track order.
    const QList<std::shared_ptr<SerializableBusinessObject>>& thermals() const {
        return aThermals_;
    }
    void setThermals(const QList<std::shared_ptr<SerializableBusinessObject>>& list) {
        aThermals_ = list;
    }
    int size() const { return static_cast<int>(aPointList_.size()); }

    // Times of day, "hh:mm:ss". With a manual limit set, take-off and landing are the
    // take-off base moved by the limit's axis seconds.
    QString timeStart() const;
    QString timeLand() const;
    void setTimeStart(const QString& time) { cTimeStart_ = time; }
    void setTimeLand(const QString& time) { cTimeLand_ = time; }
    QString timeStartUtc() const;
    QString timeLandUtc() const;
    // The detected times without manual limits.
    QString rawTimeStart() const { return cTimeStart_; }
    QString rawTimeStartUtc() const { return cTimeStartUtc_; }
    QString rawTimeLand() const { return cTimeLand_; }
    QString rawTimeLandUtc() const { return cTimeLandUtc_; }
    QString timeStartManual() const { return cTimeStartManual_; }
    QString timeLandManual() const { return cTimeLandManual_; }
    // DAUER: flight time "hh:mm:ss", rounded to the minute ("00:00:00" without points).
    QString dauer() const;

    qint32 levelDiffStart() const { return nLevelDiffStart_; }
    qint32 levelDiffLand() const { return nLevelDiffLand_; }
    void setLevelDiffStart(qint32 v) { nLevelDiffStart_ = v; }
    void setLevelDiffLand(qint32 v) { nLevelDiffLand_ = v; }
    qint32 distanceDiffStart() const { return nDistanceDiffStart_; }
    qint32 distanceDiffLand() const { return nDistanceDiffLand_; }
    qint32 secondsDiffStart() const { return nSecondsDiffStart_; }
    qint32 secondsDiffLand() const { return nSecondsDiffLand_; }
    qint32 varioLimit() const { return nVarioLimit_; }
    void setVarioLimit(qint32 v) { nVarioLimit_ = v; }

    qint32 breiteStart() const { return nBreiteStart_; }
    qint32 laengeStart() const { return nLaengeStart_; }
    qint32 breiteLand() const { return nBreiteLand_; }
    qint32 laengeLand() const { return nLaengeLand_; }
    void setBreiteStart(qint32 v) { nBreiteStart_ = v; }
    void setLaengeStart(qint32 v) { nLaengeStart_ = v; }
    void setBreiteLand(qint32 v) { nBreiteLand_ = v; }
    void setLaengeLand(qint32 v) { nLaengeLand_ = v; }

    qint32 lastAnalyzeGlaettung() const { return nLastAnalyzeGlaettung_; }
    qint32 setLastAnalyzeGlaettung(qint32 v) { return nLastAnalyzeGlaettung_ = v; }

    // ---- time axis ---------------------------------------------------------------------
    // Seconds of a time text ("hh:mm:ss", "hh:mm" or "hhmmss"); 0 for an empty text.
    static qint32 secondsOfTime(const QString& time);
    // Axis seconds as the "hh:mm:ss" text that manual limits use (hours may pass 23).
    static QString axisText(qint32 seconds);
    // The axis seconds of a UTC time of day: seconds after timeStartUtc(), counted into
    // the next day when the time of day lies before the start.
    qint32 axisSecondsOfUtc(const QString& utcTime) const;
    // The UTC and local times of day at axis seconds.
    QString utcAtAxis(qint32 seconds) const;
    QString localAtAxis(qint32 seconds) const;

    // GETTIMEPOS: 1-based position of the first point whose seconds are at least those of
    // the axis time text; 0 for an empty text or when no point qualifies.
    int getTimePos(const QString& axisTime) const;

    // SMOOTHENARRAY: in-place passes of (v(j) + (v(j-1) + v(j+1)) / 2) / 2 over the inner
    // values; the first and last value stay.
    static void smoothenArray(QList<double>& values, int passes = 1);
    // SMOOTHEN2DARRAY: the same on the y values, 0 meaning "missing".
    static void smoothen2dArray(QList<ChartPoint>& rows, int passes = 1);

    // ---- analysis (flight_analysis.cpp) ------------------------------------------------
    // _ANALYZE: manual take-off and landing limits (axis time texts, empty = none), build
    // the point list first, smoothing seconds (-1 = the setting), the reader's rows (they
    // make the build run), write the point text when it is empty.
    void analyze(const QString& manualStart, const QString& manualLand, bool build, int smoothing,
                 std::optional<BaroPointList> rows = std::nullopt, bool writeText = false);

    // Steps of the analysis, public for the tests.
    // __ANALYZE_BUILDPOINTLIST: TRUE when the list was empty and a build was attempted.
    bool analyzeBuildPointList(std::optional<BaroPointList> rows);
    // __ANALYZE_UPDATESTRUCPOINT: fills the working point from point n (1-based).
    void analyzeUpdateStrucPoint(StrucPoint& point, int n) const;
    // Checks and averaged maxima (plausibility.cpp).
    double analyzeCheckRawAscent(const StrucPoint& prev, StrucPoint& cur, double dt,
                                 double prevClimb, bool update);
    bool analyzeCheckLateralAcceleration(const StrucPoint& last, const StrucPoint& cur,
                                         qint32& speed, bool flag, quint32 minStep);
    static void analyzeSetLastValidStrucPoint(StrucPoint& dest, const StrucPoint& src);
    void analyzeUpdateAveragedMaxima(quint32 n, quint32 first, quint32 last, quint32 w,
                                     bool& winch);
    void analyzeUpdateAveragedSpeed(quint32 n, quint32 w);
    // The two above for every position: first..last, and every entry of the speed series.
    void analyzeAveragedMaxima(quint32 first, quint32 last, quint32 w, bool& winch);
    void analyzeAveragedSpeed(quint32 w);

    // The point text of the list: fields 1 to 8 of each point.
    QString buildPointsText() const;

protected:
    // Parses the point text into points (tokens of up to nine fields, defaults filled).
    static BaroPointList parsePointsText(const QString& text, bool overriding, bool* hasPressure,
                                         bool* hasGpsDiff);
    // The working point of a point of the list (the climb stays); a point without time
    // counts only at the first position.
    static void strucPointOf(const BaroPoint& p, bool firstPosition, StrucPoint& point);
    // Moves a time text forward by seconds, as a time of day.
    static QString moveTime(const QString& time, qint32 seconds);

    BaroPointList aPointList_;
    GraphValues aGraphValues_;
    QString cPointsAsString_;
    qint32 nInterval_ = 0;
    qint32 nAltStart_ = 0;
    qint32 nAltLand_ = 0;
    qint32 nAltMax_ = 0;
    qint32 nAltMaxAgl_ = 0;
    qint32 nAltMin_ = 0;
    qint32 nVMax_ = 0;
    double nDistance_ = 0;
    double nDistanceMax_ = 0;
    qint32 nA3_ = 0;
    qint32 nSeconds_ = 0;
    double fMaxAscent_ = 0;
    double fMaxDescent_ = 0;
    double nMaxG_ = 0;
    qint32 nLevelDiffStart_ = 9;
    qint32 nLevelDiffLand_ = 9;
    qint32 nSecondsDiffStart_ = 30;
    qint32 nSecondsDiffLand_ = 30;
    qint32 nVarioLimit_ = 25;
    QString cTimeStart_;
    QString cTimeLand_;
    QString cTimeStartUtc_;
    QString cTimeLandUtc_;
    qint32 nCalcInterval_ = 0;
    qint32 nBreiteStart_ = 0;
    qint32 nBreiteLand_ = 0;
    qint32 nLaengeStart_ = 0;
    qint32 nLaengeLand_ = 0;
    qint32 nDistanceDiffLand_ = 30;
    qint32 nDistanceDiffStart_ = 15;
    bool lWinde_ = false;
    bool lOverrideRawFlight_ = false;
    QString cTimeStartManual_;
    QString cTimeLandManual_;
    QList<std::shared_ptr<SerializableBusinessObject>> aThermals_;
    bool lOutdated_ = false;
    qint32 nLastAnalyzeGlaettung_ = 0;
    // The point list's altitudes are the GNSS altitudes (the file has no pressure altitude);
    // set with the point list, not stored.
    bool gnssAltitudes_ = false;
};

}  // namespace vs
