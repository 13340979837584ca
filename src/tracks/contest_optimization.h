#pragma once
// The contest optimisation of a track as the program hands it to its optimiser library: the
// fixes of an IGC text, the exact optimiser of lb_optimizer run over them, and the result as
// an OPTIMIZEDIGC record, in memory or as the object text that the library answers.
//
//   const ContestOptimization run = optimizeContestText(igcText);
//   if (run.result) flight->setOptimizedIgc(run.result);  // scored with the settings' factors
//   if (run.timedOut) ...                                  // best found, not proven best
//
//   installContestOptimizer();  // optimizeBuffer() (small_services.h) then runs it
//
// User-interface thread only (the distances trace through the error-handler stack).

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "optimizer/track_metric.h"
#include "tracks/fix_screen.h"
#include "tracks/optimized_igc.h"

namespace vs {

// The seconds a search may take before it answers the best routes found so far.
inline constexpr double kContestTimeLimit = 10.0;

struct ContestFixes {
    std::vector<TrackFix> fixes;  // in track order; times count on past midnight UTC
    int bRecords = 0;             // B records read (well-formed, possible, in time order)
    int invalid = 0;              // left out as the logger marked them or as implausible
    FixFindings findings;         // left out as no glider can have recorded them
};

// The fixes the optimiser scores: the B records as the barogram's IGC reader takes them
// (35 characters at least, screened as fix_screen.h says, on the time line of IgcFixClock),
// none when most of them cannot be real, without the fixes
// the barogram does not use: those the logger
// marks invalid (unless it marks all of them), those without GPS altitude once the logger
// gave one, those at 0/0, and, with speedCheck, those that the barogram's speed check rejects
// (a change of ground speed above 10 m/s^2).
ContestFixes contestFixes(const QString& igcText, bool speedCheck = true);
ContestFixes contestFixes(const QByteArray& igcBytes, bool speedCheck = true);  // file bytes

struct ContestOptions {
    double timeLimit = kContestTimeLimit;  // seconds; 0: none
    std::uint64_t workLimit = 0;           // search nodes (OptimizerOptions); 0: none
    const std::atomic<bool>* cancel = nullptr;
    bool speedCheck = true;  // false for a track of route points, whose speeds mean nothing
};

struct ContestOptimization {
    // Null when the text holds no usable fix; else every kind's km, points (the settings'
    // factors, deserialize() has run) and route points, empty for a kind without a route.
    std::shared_ptr<OptimizedIgc> result;
    int fixes = 0;            // fixes scored
    bool timedOut = false;    // the time limit ended the search: the best found, maybe not the best
    bool overWorkLimit = false;  // the work limit ended it, as the time limit would
    bool cancelled = false;   // the cancel flag ended it
    bool proven = false;      // each kind is the best the track holds
    double milliseconds = 0;  // the whole run, reading the text included
};

// Scores the fixes (contestFixes) of an IGC text or an IGC file. A result that the time
// limit or the cancel flag cut short is traced as such.
ContestOptimization optimizeContestText(const QString& igcText, const ContestOptions& options = {});
ContestOptimization optimizeContestFile(const QString& path, const ContestOptions& options = {});

// The result as the object writer writes it: the text the optimiser library answers; empty
// for no result.
QString optimizedIgcText(const std::shared_ptr<OptimizedIgc>& result);

// The library's entry: mode 0 takes the input as the path of a flight's IGC file, any other
// mode as IGC text of route points (every fix counts: no speed check). Answers the object text of
// one OPTIMIZEDIGC, or an empty text when the track gives no result. The text stays below the 8000
// bytes that callers hold for it.
QString optimizeEntry(const QString& input, int mode);

// Installs optimizeEntry and the object reader behind optimizeBuffer (small_services.h).
void installContestOptimizer();

}  // namespace vs
