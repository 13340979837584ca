#pragma once
// The program's QApplication: an exception that escapes an event handler ends that
// event's handling and becomes this run's error report, and the program goes on; a close
// that comes while the same window's close is under way is refused.

#include <QApplication>

namespace vs {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool deliver(QObject* receiver, QEvent* event);
};

}  // namespace vs
