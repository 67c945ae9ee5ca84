#pragma once
// What the core asks of a front end (the windows, the command line, a test recorder).
#include <string>

#include "model/Types.h"
#include "model/WorkCount.h"

namespace morv {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // A line for the log of the current log window (the wizard shows it only when asked to).
    virtual void AddLogLine(const std::string& text) = 0;
    // A line straight into the current log window's memo, never filtered.
    virtual void AppendToMemo(const std::string& text) = 0;
    // A line for the main window's log whatever window is current (loaders at start-up).
    virtual void AddMainLogLine(const std::string& text) = 0;
    // The second panel of the main window's status bar.
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void StartCalcStatus(const std::string& text) = 0;
    virtual void FinishCalcStatus(const std::string& text) = 0;
    // How the share done of the calculation just started can be followed; after StartCalcStatus.
    virtual void PlanProgress(const ProgressPlan& plan) { (void)plan; }
    // A plain message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // An error message box with an OK button.
    virtual void ShowError(const std::string& text) = 0;
    // An error message box whose one button is Yes (the program's answer to a taken screen name).
    virtual void ShowErrorYes(const std::string& text) { ShowError(text); }
    // A Yes/No question; the caller waits for the answer. Returns No once closing has begun.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    virtual void ShowGroupRatios(GroupArray ratios) = 0;
    virtual void EnableControls(bool enable) = 0;
    // Stores the new profile and opens the main window; the caller waits for it.
    virtual void CompleteNewUser() = 0;
};

// A front end that drops everything and answers No.
class NullFrontEnd : public FrontEnd {
public:
    void AddLogLine(const std::string&) override {}
    void AppendToMemo(const std::string&) override {}
    void AddMainLogLine(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    void StartCalcStatus(const std::string&) override {}
    void FinishCalcStatus(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void ShowGroupRatios(GroupArray) override {}
    void EnableControls(bool) override {}
    void CompleteNewUser() override {}
};

}  // namespace morv
