// The program's start-up as a pilot waits for it: the program is started offscreen from a
// folder of its own, once with an empty data folder and once with a logbook of N flights,
// and timed from its launch until its main window is shown and the event loop idle (the
// program's start-up probe says so and ends the run). Boxes of a first start are answered
// by the probe at once. Prints per case the fastest of the runs:
//
//   logbook_flights=<n> startup_ms=<t> peak_rss_mb=<m> boxes=<b>
//
//   bench_startup_bench <volatiscriptor> [flights ...]   (default: 0 10000)
//
// RUNS sets the number of runs per case (default 3). CALLGRIND=<prefix> runs the program under
// valgrind's callgrind instead, writing <prefix>-<flights>.out (the times are then the
// profiler's, not the program's).

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <unistd.h>
#include <cstdio>
#include <limits>

#include "logbook/logbuch.h"
#include "sample_logbook.h"

namespace {

using namespace vs;

constexpr char kLogbookName[] = "Bench";

struct Run {
    qint64 ms = -1;
    double peakMb = 0;
    int boxes = 0;
};

// A program folder of its own: the program beside a fresh data folder.
bool prepareFolder(const QString& folder, const QString& program, const QString& logbookFile) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder + QStringLiteral("/DATA"))) return false;
    const QString copy = folder + QStringLiteral("/volatiscriptor");
    // A hard link where the file system allows it: the program finds its folder by its own
    // path, so a symbolic link would not do.
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(copy).constData()) != 0 &&
        !QFile::copy(program, copy))
        return false;
    if (!logbookFile.isEmpty() &&
        !QFile::copy(logbookFile, folder + QStringLiteral("/DATA/") + kLogbookName +
                                      QStringLiteral(".xml")))
        return false;
    return true;
}

Run runOnce(const QString& folder, int flights) {
    const bool withLogbook = flights > 0;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VS_STARTUP_PROBE"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments;
    if (withLogbook) arguments << QStringLiteral("/LB") + kLogbookName;
    Run run;
    QElapsedTimer timer;
    timer.start();
    const QString program = folder + QStringLiteral("/volatiscriptor");
    const QString profile = qEnvironmentVariable("CALLGRIND");
    if (profile.isEmpty()) {
        process.start(program, arguments);
    } else {
        process.start(QStringLiteral("valgrind"),
                      QStringList{QStringLiteral("--tool=callgrind"),
                                  QStringLiteral("--callgrind-out-file=%1-%2.out")
                                      .arg(QFileInfo(profile).absoluteFilePath())
                                      .arg(flights),
                                  program} +
                          arguments);
    }
    QByteArray output;
    static const QRegularExpression line(
        QStringLiteral("startup_idle peak_rss_kb=(\\d+) boxes=(\\d+)"));
    while (timer.elapsed() < 900000) {
        if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning) break;
        output += process.readAllStandardOutput();
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(output));
        if (m.hasMatch()) {
            run.ms = timer.elapsed();
            run.peakMb = m.captured(1).toDouble() / 1024.0;
            run.boxes = m.captured(2).toInt();
            break;
        }
    }
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !QFileInfo(args[1]).isExecutable()) {
        std::fprintf(stderr, "usage: %s <volatiscriptor> [flights ...]\n", argv[0]);
        return 2;
    }
    const QString program = QFileInfo(args[1]).absoluteFilePath();
    QList<int> cases;
    for (qsizetype i = 2; i < args.size(); ++i) cases.append(args[i].toInt());
    if (cases.isEmpty()) cases = {0, 10000};
    const int runs = qMax(1, qEnvironmentVariableIntValue("RUNS") > 0
                                 ? qEnvironmentVariableIntValue("RUNS")
                                 : 3);

    // Beside the program, so that the program can be linked rather than copied.
    QTemporaryDir work(QFileInfo(program).absolutePath() + QStringLiteral("/startup-bench-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "no work folder\n");
        return 1;
    }
    registerLogbookClasses();
    int failed = 0;
    for (const int flights : cases) {
        QString logbookFile;
        if (flights > 0) {
            // Flights up to yesterday: a logbook with flights after the day of the start
            // would not be saved by the program.
            logbookFile = work.path() + QStringLiteral("/logbook-%1.xml").arg(flights);
            auto book = sample::logbook(flights, QDate::currentDate().addDays(-1));
            if (!book->writeToFile(logbookFile, false)) {
                std::fprintf(stderr, "logbook not written\n");
                return 1;
            }
        }
        Run best;
        best.ms = std::numeric_limits<qint64>::max();
        bool any = false;
        for (int r = 0; r < runs; ++r) {
            const QString folder = work.path() + QStringLiteral("/program");
            if (!prepareFolder(folder, program, logbookFile)) {
                std::fprintf(stderr, "program folder not prepared\n");
                return 1;
            }
            const Run run = runOnce(folder, flights);
            if (run.ms < 0) continue;
            any = true;
            if (run.ms < best.ms) best = run;
        }
        if (!any) {
            std::printf("logbook_flights=%d error=the main window was not shown idle\n", flights);
            ++failed;
            continue;
        }
        std::printf("logbook_flights=%d startup_ms=%lld peak_rss_mb=%.1f boxes=%d\n", flights,
                    static_cast<long long>(best.ms), best.peakMb, best.boxes);
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
