#pragma once
// The program's QApplication: an exception that escapes an event handler ends that
// event's handling and becomes this run's error report, and the program goes on; a close
// from the window manager never reaches a window a modal box blocks.

#include <QApplication>

namespace vs {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vs
