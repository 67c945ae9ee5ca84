#pragma once
// The core's front end for the windows. Calls made on the UI thread act at once; calls from
// the calculation thread are handed to the UI thread in the order they were made. Questions
// and CompleteNewUser wait for the UI thread, except once the program is closing.
#include <QObject>
#include <functional>
#include <string>

#include "model/FrontEnd.h"
#include "shell/HandOver.h"

namespace morv {

class MessageBoxes;
class RunControl;
class Shell;

class QtFrontEnd : public FrontEnd {
public:
    QtFrontEnd(const RunControl& run, Shell& shell, MessageBoxes& boxes);

    void AddLogLine(const std::string& text) override;
    void AppendToMemo(const std::string& text) override;
    void AddMainLogLine(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void StartCalcStatus(const std::string& text) override;
    void FinishCalcStatus(const std::string& text) override;
    void PlanProgress(const ProgressPlan& plan) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowErrorYes(const std::string& text) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowGroupRatios(GroupArray ratios) override;
    void EnableControls(bool enable) override;
    void CompleteNewUser() override;

private:
    bool OnUiThread() const;
    // Runs work on the UI thread: at once when called there, else queued without waiting.
    void Post(std::function<void()> work);
    // Runs work on the UI thread outside any open close question and waits for it; false
    // (work not run) once closing has begun.
    bool Wait(std::function<void()> work);

    const RunControl& run_;
    Shell& shell_;
    MessageBoxes& boxes_;
    HandOver receiver_;  // lives in the UI thread: the queued calls run there
};

}  // namespace morv
