#include "shell/HandOver.h"

#include <utility>

namespace morv {

void HandOver::Add(std::function<void()> work) {
    {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(work));
    }
    // One wake-up for each work, so work still runs one at a time between other events, and in
    // a nested event loop (an open message box) as before.
    QMetaObject::invokeMethod(this, "RunNext", Qt::QueuedConnection);
}

void HandOver::RunNext() {
    std::function<void()> work;
    {
        std::lock_guard lock(m_);
        if (queue_.empty()) return;
        work = std::move(queue_.front());
        queue_.pop_front();
    }
    work();
}

}  // namespace morv
