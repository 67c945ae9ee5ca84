#pragma once
// Work handed from any thread to the thread this object lives in, run there in the order it was
// handed over. The queue is ours, under our lock, and Qt only carries the wake-up: the hand-over
// is a lock that ThreadSanitizer sees (Qt is not built with it, so its own event queue's locks
// are invisible to it and whatever the work carries would look raced).
#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace morv {

class HandOver : public QObject {
    Q_OBJECT
public:
    void Add(std::function<void()> work);

private:
    Q_INVOKABLE void RunNext();

    std::mutex m_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace morv
