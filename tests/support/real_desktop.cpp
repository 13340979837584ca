#include "real_desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vs::test {

namespace {

constexpr const char* kMarker = "VS_REAL_DESKTOP";
constexpr const char* kManagerMarker = "VS_REAL_DESKTOP_WM";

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

QString desktopWindowManager() { return qEnvironmentVariable(kManagerMarker); }

DesktopRun runOnRealDesktop(const QSize& screen, bool windowManager, int limitMs, const QString& managerName) {
    DesktopRun run;
    const bool kwin = windowManager && managerName == QLatin1String("kwin");
    // Xfce's window manager, asked for by the test; else a hand run of the openbox tests under
    // another window manager of the desktops Debian has (metacity, xfwm4): VS_DESKTOP_MANAGER
    // names it.
    const bool xfwm4Asked = windowManager && managerName == QLatin1String("xfwm4");
    const QString other = kwin ? QString() : xfwm4Asked ? managerName : qEnvironmentVariable("VS_DESKTOP_MANAGER");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QStringList needed{QStringLiteral("Xvfb")};
    if (windowManager) needed << (kwin ? QStringList{QStringLiteral("kwin_x11"), QStringLiteral("dbus-run-session")}
                                       : QStringList{other.isEmpty() ? QStringLiteral("openbox") : other});
    if (other == QLatin1String("xfwm4")) needed << QStringLiteral("dbus-run-session");
    for (const QString& program : std::as_const(needed)) {
        if (!QStandardPaths::findExecutable(program).isEmpty()) continue;
        const bool required = qEnvironmentVariable("VS_DESKTOP_TESTS") == QLatin1String("required");
        run.outcome = required ? DesktopRun::Failed : DesktopRun::Skipped;
        run.message = QStringLiteral("needs a window manager on an X server: %1 is not installed "
                                     "(scripts/install-deps installs Xvfb, openbox, kwin_x11 and xfwm4)")
                          .arg(program);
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
    // KWin and xfwm4 keep their settings and their session bus's sockets here, not in the
    // user's folders.
    QTemporaryDir home;
    Started manager;
    if (windowManager) {
        QProcessEnvironment managerEnv = env;
        manager.process->setProcessChannelMode(QProcess::MergedChannels);
        // KWin and xfwm4 keep their settings and their session bus's sockets in the desktop's
        // own folder, never in the user's.
        if (kwin || other == QLatin1String("xfwm4"))
            for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
                managerEnv.insert(QLatin1String(folder), home.path());
        if (kwin) {
            // A window manager of the X server, whatever platform the tests draw on; no
            // compositing, which Xvfb cannot give.
            managerEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            managerEnv.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
            manager.process->setProgram(QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")));
            manager.process->setArguments({QStringLiteral("--"), QStandardPaths::findExecutable(QStringLiteral("kwin_x11")),
                                           QStringLiteral("--replace")});
        } else if (!other.isEmpty()) {
            // xfwm4 reads its settings over a session bus (xfconfd, started by the bus as it
            // is asked for them); without compositing, which Xvfb cannot give.
            if (other == QLatin1String("xfwm4")) {
                manager.process->setProgram(QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")));
                manager.process->setArguments({QStringLiteral("--"), QStandardPaths::findExecutable(other),
                                               QStringLiteral("--replace"), QStringLiteral("--compositor=off")});
            } else {
                manager.process->setProgram(QStandardPaths::findExecutable(other));
                manager.process->setArguments({QStringLiteral("--replace")});
            }
        } else {
            manager.process->setProgram(QStandardPaths::findExecutable(QStringLiteral("openbox")));
            manager.process->setArguments({QStringLiteral("--sm-disable")});
        }
        manager.process->setProcessEnvironment(managerEnv);
        manager.process->start();
        if (!manager.process->waitForStarted(10000)) {
            run.message = manager.process->program() + QStringLiteral(" did not start");
            return run;
        }
        env.insert(QLatin1String(kManagerMarker),
                   kwin ? QStringLiteral("kwin") : other.isEmpty() ? QStringLiteral("openbox") : other);
    }

    // The test once more, on the desktop. The window manager may still be starting: the
    // test waits for it (desktop_fixture.h) and for frames where it needs them.
    env.insert(QLatin1String(kMarker), QStringLiteral("1"));
    // Nothing of the tests draws with OpenGL (the web engine composes in software there). Qt's
    // GLX integration would load the machine's GL driver where one is installed and unload it
    // at exit, before the leak check, which then finds memory of a library it cannot name:
    // the tests run alike with and without a GL driver on the machine.
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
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
    if (kwin || other == QLatin1String("xfwm4")) {
        // Ended with its X server, the window manager ends its session bus: the bus outlives a session ended
        // by a signal.
        server.process->terminate();
        server.process->waitForFinished(5000);
        manager.process->waitForFinished(10000);
    }
    return run;
}

}  // namespace vs::test
