#include "cli/TerminalFrontEnd.h"

#include "jobs/Cases.h"

namespace morv::cli {

namespace {
constexpr auto RedrawInterval = std::chrono::milliseconds(250);
}

TerminalFrontEnd::TerminalFrontEnd(std::ostream& out, std::ostream& err, bool showProgress)
    : out_(out), err_(err), showProgress_(showProgress), progress_(err), statusStart_(std::chrono::steady_clock::now()) {}

TerminalFrontEnd::~TerminalFrontEnd() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        progress_.Erase();
    }
    wake_.notify_all();
    if (ticker_.joinable()) ticker_.join();
}

void TerminalFrontEnd::SetDefaultAnswer(bool yes) {
    std::lock_guard lock(mutex_);
    defaultAnswer_ = yes;
}

void TerminalFrontEnd::QueueAnswer(bool yes) {
    std::lock_guard lock(mutex_);
    answers_.push_back(yes);
}

void TerminalFrontEnd::SetCompleteNewUser(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    completeNewUser_ = std::move(callback);
}

void TerminalFrontEnd::SetLogToErr(bool toErr) {
    std::lock_guard lock(mutex_);
    logToErr_ = toErr;
}

void TerminalFrontEnd::PrintDocument(const std::string& text) {
    std::lock_guard lock(mutex_);
    progress_.Erase();
    out_ << text << '\n' << std::flush;
}

void TerminalFrontEnd::PrintOut(const std::string& text) {
    std::lock_guard lock(mutex_);
    progress_.Erase();
    (logToErr_ ? err_ : out_) << text << '\n' << std::flush;
    if (logToErr_ || text.empty())
        paragraph_.clear();
    else
        paragraph_.push_back(text);
}

void TerminalFrontEnd::PrintErr(const std::string& text) {
    std::lock_guard lock(mutex_);
    progress_.Erase();
    err_ << text << '\n' << std::flush;
    paragraph_.clear();
}

void TerminalFrontEnd::RepeatLogReasonOnErr() {
    std::lock_guard lock(mutex_);
    progress_.Erase();
    for (const std::string& line : paragraph_) err_ << line << '\n';
    err_ << std::flush;
    paragraph_.clear();
}

void TerminalFrontEnd::AddLogLine(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        progress_.Follow(text);
    }
    PrintOut(text);
    // A script that keeps only stderr must still see why the calculation failed.
    if (text.rfind(CalculationFailedPrefix, 0) == 0 && !LogToErr()) PrintErr(text);
}
bool TerminalFrontEnd::LogToErr() {
    std::lock_guard lock(mutex_);
    return logToErr_;
}

void TerminalFrontEnd::AppendToMemo(const std::string& text) {
    // The step lines of a calculation ("Calculate 2 / 4 ...") move the progress bar.
    {
        std::lock_guard lock(mutex_);
        progress_.Follow(text);
    }
    PrintOut(text);
}
void TerminalFrontEnd::AddMainLogLine(const std::string& text) { PrintOut(text); }
void TerminalFrontEnd::ShowMessage(const std::string& text) { PrintErr(text); }
void TerminalFrontEnd::ShowError(const std::string& text) { PrintErr(text); }

void TerminalFrontEnd::SetStatusText(const std::string& text) {
    std::lock_guard lock(mutex_);
    progress_.SetText(text);
}

void TerminalFrontEnd::StartCalcStatus(const std::string& text) {
    PrintOut(text);
    {
        std::lock_guard lock(mutex_);
        paragraph_.clear();
        progress_.SetText(text);
        progress_.Restart();
        progressActive_ = true;
        statusStart_ = std::chrono::steady_clock::now();
    }
    StartTicker();
}

void TerminalFrontEnd::PlanProgress(const ProgressPlan& plan) {
    std::lock_guard lock(mutex_);
    progress_.Plan(plan);
}

void TerminalFrontEnd::FinishCalcStatus(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        progressActive_ = false;
        progress_.SetText(text);
    }
    PrintOut(text);
}

bool TerminalFrontEnd::AskYesNo(const std::string& text, const std::string& caption) {
    std::lock_guard lock(mutex_);
    bool answer = defaultAnswer_;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    progress_.Erase();
    err_ << (caption.empty() ? "" : caption + ": ") << text << " -> " << (answer ? "Yes" : "No") << '\n' << std::flush;
    paragraph_.clear();
    return answer;
}

void TerminalFrontEnd::ShowGroupRatios(GroupArray) {}
void TerminalFrontEnd::EnableControls(bool) {}

void TerminalFrontEnd::CompleteNewUser() {
    std::function<void()> callback;
    {
        std::lock_guard lock(mutex_);
        callback = completeNewUser_;
    }
    if (callback) callback();
}

double TerminalFrontEnd::Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - statusStart_).count();
}

void TerminalFrontEnd::StartTicker() {
    std::lock_guard lock(mutex_);
    if (!showProgress_ || ticker_.joinable() || stopping_) return;
    ticker_ = std::thread([this] { Tick(); });
}

void TerminalFrontEnd::Tick() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (progressActive_) progress_.Draw(Elapsed());
        wake_.wait_for(lock, RedrawInterval, [this] { return stopping_; });
    }
}

}  // namespace morv::cli
