#include "mainwindow/connection_probe.h"

#include <QCoreApplication>
#include <QThread>

#include "foundation/shell.h"

namespace vs {

namespace {
ConnectionProbe::Test& installedTest() {
    static ConnectionProbe::Test test;
    return test;
}
}  // namespace

void ConnectionProbe::setTest(Test test) {
    installedTest() = std::move(test);
}

ConnectionProbe::ConnectionProbe(QObject* parent) : QObject(parent) {}

ConnectionProbe::~ConnectionProbe() {
    if (thread_) thread_->wait();
}

bool ConnectionProbe::state() {
    if (!known_ || age_.elapsed() > kRefreshMs) refresh();
    return state_;
}

void ConnectionProbe::refresh() {
    if (thread_) return;
    const Test test = installedTest() ? installedTest() : Test([] { return ping(); });
    QThread* thread = QThread::create([this, test] {
        const bool online = test();
        // Handed to the user-interface thread; dropped when the probe is gone by then.
        QMetaObject::invokeMethod(this, [this, online] { finished(online); }, Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread_ = thread;
    thread->start();
}

void ConnectionProbe::wait() {
    if (thread_) thread_->wait();
    QCoreApplication::sendPostedEvents(this);
}

void ConnectionProbe::finished(bool online) {
    thread_ = nullptr;
    state_ = online;
    known_ = true;
    age_.start();
    emit answered(online);
}

}  // namespace vs
