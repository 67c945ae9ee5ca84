#pragma once
// The front end of morv-cli: log lines on stdout, messages and questions on stderr, and on a
// terminal a progress line on stderr redrawn by a ticker thread. Safe to call from any thread.
// With --json the log lines go to stderr too, so that stdout holds only the results document.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "cli/ProgressLine.h"
#include "model/FrontEnd.h"

namespace morv::cli {

class TerminalFrontEnd : public FrontEnd {
public:
    // showProgress: draw the progress line (only when err is a terminal).
    TerminalFrontEnd(std::ostream& out, std::ostream& err, bool showProgress);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    // Answers of AskYesNo: queued ones first, then the default (No unless set).
    void SetDefaultAnswer(bool yes);
    void QueueAnswer(bool yes);
    void SetCompleteNewUser(std::function<void()> callback);
    // Sends the log lines to stderr from now on.
    void SetLogToErr(bool toErr);
    // Writes a results document on stdout.
    void PrintDocument(const std::string& text);
    // Puts the last paragraph of the log on stderr too, unless stderr has had a line since it began:
    // the reason of a refusal that only the log gave.
    void RepeatLogReasonOnErr();

    void AddLogLine(const std::string& text) override;
    void AppendToMemo(const std::string& text) override;
    void AddMainLogLine(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void StartCalcStatus(const std::string& text) override;
    void FinishCalcStatus(const std::string& text) override;
    void PlanProgress(const ProgressPlan& plan) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowGroupRatios(GroupArray ratios) override;
    void EnableControls(bool enable) override;
    void CompleteNewUser() override;

private:
    void PrintOut(const std::string& text);
    void PrintErr(const std::string& text);
    bool LogToErr();
    void StartTicker();
    void Tick();
    double Elapsed() const;

    std::ostream& out_;
    std::ostream& err_;
    const bool showProgress_;
    std::mutex mutex_;
    ProgressLine progress_;
    bool progressActive_ = false;
    std::chrono::steady_clock::time_point statusStart_;
    std::deque<bool> answers_;
    bool defaultAnswer_ = false;
    bool logToErr_ = false;
    // The log lines on stdout since the last empty one, the start of a status or a line on stderr.
    std::vector<std::string> paragraph_;
    std::function<void()> completeNewUser_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread ticker_;
};

}  // namespace morv::cli
