#include "shell/QtFrontEnd.h"

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "model/RunControl.h"
#include "shell/MessageBoxes.h"
#include "shell/Shell.h"

namespace morv {

namespace {
// Completion of a call that the calculation thread waits for.
class Completion {
public:
    void Set() {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_all();
    }
    bool WaitFor(std::chrono::milliseconds t) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, t, [this] { return done_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
};

constexpr std::chrono::milliseconds ClosingPoll{20};
}  // namespace

QtFrontEnd::QtFrontEnd(const RunControl& run, Shell& shell, MessageBoxes& boxes) : run_(run), shell_(shell), boxes_(boxes) {}

bool QtFrontEnd::OnUiThread() const { return QThread::currentThread() == receiver_.thread(); }

void QtFrontEnd::Post(std::function<void()> work) {
    if (OnUiThread()) {
        work();
        return;
    }
    receiver_.Add(std::move(work));
}

bool QtFrontEnd::Wait(std::function<void()> work) {
    if (run_.AppClosing) return false;
    if (OnUiThread()) {
        work();
        return true;
    }
    auto done = std::make_shared<Completion>();
    Shell* shell = &shell_;
    receiver_.Add([shell, done, work = std::move(work)] { shell->RunOutsideQuestion([done, work] {
        work();
        done->Set();
    }); });
    // The UI thread may be waiting for this thread to end: stop waiting once closing has begun.
    while (!done->WaitFor(ClosingPoll))
        if (run_.AppClosing) return false;
    return true;
}

void QtFrontEnd::AddLogLine(const std::string& text) {
    Post([this, text] { shell_.AddLogLine(text); });
}

void QtFrontEnd::AppendToMemo(const std::string& text) {
    Post([this, text] { shell_.AppendToMemo(text); });
}

void QtFrontEnd::AddMainLogLine(const std::string& text) {
    Post([this, text] { shell_.AddMainLogLine(text); });
}

void QtFrontEnd::SetStatusText(const std::string& text) {
    Post([this, text] { shell_.SetStatusText(text); });
}

void QtFrontEnd::StartCalcStatus(const std::string& text) {
    Post([this, text] { shell_.StartCalcStatus(text); });
}

void QtFrontEnd::PlanProgress(const ProgressPlan& plan) {
    Post([this, plan] { shell_.PlanProgress(plan); });
}

void QtFrontEnd::FinishCalcStatus(const std::string& text) {
    Post([this, text] { shell_.FinishCalcStatus(text); });
}

void QtFrontEnd::ShowMessage(const std::string& text) {
    Post([this, text] {
        if (!run_.AppClosing) boxes_.Message(text);
    });
}

void QtFrontEnd::ShowError(const std::string& text) {
    Post([this, text] {
        if (!run_.AppClosing) boxes_.Error(text);
    });
}

void QtFrontEnd::ShowErrorYes(const std::string& text) {
    Post([this, text] {
        if (!run_.AppClosing) boxes_.ErrorYes(text);
    });
}

bool QtFrontEnd::AskYesNo(const std::string& text, const std::string& caption) {
    auto answer = std::make_shared<bool>(false);
    const bool asked = Wait([this, text, caption, answer] {
        if (!run_.AppClosing) *answer = boxes_.YesNo(text, caption);
    });
    return asked && *answer;
}

void QtFrontEnd::ShowGroupRatios(GroupArray ratios) {
    Post([this, ratios] { shell_.ShowGroupRatios(ratios); });
}

void QtFrontEnd::EnableControls(bool enable) {
    Post([this, enable] { shell_.EnableControls(enable); });
}

void QtFrontEnd::CompleteNewUser() {
    Wait([this] {
        if (!run_.AppClosing) shell_.CompleteNewUser();
    });
}

}  // namespace morv
