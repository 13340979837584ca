#include "real_desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <memory>

namespace vs::test {

namespace {

constexpr const char* kMarker = "VS_REAL_DESKTOP";

// A process started for the desktop, ended with it.
struct Started {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Started() {
        if (process->state() == QProcess::NotRunning) return;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
};

// The display number the X server writes once it takes connections; empty when it does not.
QString startServer(Started& server, const QString& program, const QSize& screen) {
    server.process->setProgram(program);
    server.process->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                  QStringLiteral("0"),
                                  QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server.process->setProcessChannelMode(QProcess::SeparateChannels);
    server.process->start();
    if (!server.process->waitForStarted(10000)) return {};
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    while (!out.contains('\n') && !deadline.hasExpired() && server.process->state() == QProcess::Running)
        if (server.process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            out += server.process->readAllStandardOutput();
    const QByteArray number = out.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

QString currentTest() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name())
                : QString();
}

}  // namespace

bool onRealDesktop() { return qEnvironmentVariableIsSet(kMarker); }

DesktopRun runOnRealDesktop(const QSize& screen, bool windowManager, int limitMs) {
    DesktopRun run;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || (windowManager && openbox.isEmpty())) {
        const bool required = qEnvironmentVariable("VS_DESKTOP_TESTS") == QLatin1String("required");
        run.outcome = required ? DesktopRun::Failed : DesktopRun::Skipped;
        run.message = QStringLiteral("needs a window manager on an X server: %1 is not installed "
                                     "(scripts/install-deps installs Xvfb and openbox)")
                          .arg(xvfb.isEmpty() ? QStringLiteral("Xvfb") : QStringLiteral("openbox"));
        return run;
    }
    Started server;
    const QString display = startServer(server, xvfb, screen);
    if (display.isEmpty()) {
        run.message = QStringLiteral("the X server did not start: ") +
                      QString::fromLocal8Bit(server.process->readAllStandardError());
        return run;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    Started manager;
    if (windowManager) {
        manager.process->setProcessEnvironment(env);
        manager.process->setProgram(openbox);
        manager.process->setArguments({QStringLiteral("--sm-disable")});
        manager.process->setProcessChannelMode(QProcess::MergedChannels);
        manager.process->start();
        if (!manager.process->waitForStarted(10000)) {
            run.message = QStringLiteral("openbox did not start");
            return run;
        }
    }

    // The test once more, on the desktop. The window manager may still be starting: the
    // test waits for frames where it needs them.
    env.insert(QLatin1String(kMarker), QStringLiteral("1"));
    QProcess test;
    test.setProcessEnvironment(env);
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--gtest_filter=") + currentTest()});
    const bool ended = test.waitForStarted(30000) && test.waitForFinished(limitMs);
    const QString output = QString::fromLocal8Bit(test.readAll());
    if (!ended) {
        test.kill();
        test.waitForFinished(5000);
        run.message = QStringLiteral("the run on the desktop did not end:\n") + output;
    } else if (output.contains(QLatin1String("[  SKIPPED ]"))) {
        run.outcome = DesktopRun::Skipped;
        run.message = output;
    } else if (test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0 &&
               output.contains(QLatin1String("[  PASSED  ] 1 test"))) {
        run.outcome = DesktopRun::Passed;
        run.message = output;
    } else {
        run.message = QStringLiteral("on the desktop (%1):\n").arg(display) + output;
    }
    return run;
}

}  // namespace vs::test
