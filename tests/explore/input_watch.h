#pragma once
// Whether the program takes the pilot's input. Now and then a key goes through the X server to
// a window of the pilot's own on the program's connection; the program must take it (its event
// filter sees it) within the limit. A program that is stuck, or that runs a loop of its own
// which leaves input waiting (a wait that excludes user input), takes none, though its timers
// may run on.
//
//   InputWatch watch(20000, [](qint64 silentMs) { ... });  // told on the watch's own thread
//   watch.start();  // on the program's thread, once its X connection is there

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vs::explore {

class InputWatch {
public:
    InputWatch(int limitMs, std::function<void(qint64 silentMs)> broken);
    ~InputWatch();
    InputWatch(const InputWatch&) = delete;
    InputWatch& operator=(const InputWatch&) = delete;

    // FALSE where there is no X server to send through.
    bool start();
    void stop();

private:
    class Filter;
    void run();

    const int limitMs_;
    std::function<void(qint64)> broken_;
    std::unique_ptr<Filter> filter_;
    quint32 window_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<quint32> taken_{0};  // the last key the program took
    std::thread sender_;
};

}  // namespace vs::explore
