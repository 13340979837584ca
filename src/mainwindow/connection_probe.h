#pragma once
// The ONLINE state of the status bar: whether the map service's host answers. The test
// (a TCP connection with a short time-out) runs on a thread of its own and its answer is
// kept, so reading the state never waits and the status bar never stops painting; a read
// starts a new test once the answer is older than the refresh interval.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>

namespace vs {

class ConnectionProbe : public QObject {
    Q_OBJECT
public:
    using Test = std::function<bool()>;
    // The test in use: the default connects to the map service's host (ping()); tests
    // install their own. Empty restores the default.
    static void setTest(Test test);

    static constexpr int kRefreshMs = 60000;

    explicit ConnectionProbe(QObject* parent = nullptr);
    ~ConnectionProbe() override;

    // The last answer (FALSE before the first one); starts a test when the answer is
    // older than kRefreshMs, or there is none yet, and no test runs.
    bool state();
    bool known() const { return known_; }
    bool running() const { return thread_ != nullptr; }
    // Starts a test unless one runs.
    void refresh();
    // Waits for a running test (tests; bounded by the test's own time-out).
    void wait();

signals:
    void answered(bool online);

private:
    void finished(bool online);

    QPointer<QThread> thread_;
    bool state_ = false;
    bool known_ = false;
    QElapsedTimer age_;
};

}  // namespace vs
