// The log lines, status texts and elapsed time of the window that is LogForm.
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "jobs/Session.h"
#include "shell/ChartsWindow.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/NewUserWizard.h"
#include "shell/QtText.h"
#include "shell/Shell.h"

namespace morv {

namespace {
constexpr double SecondsPerDay = 86400;
}

LogView* Shell::LogMemo() const {
    switch (logForm_) {
        case LogTarget::Main: return main_->Memo1;
        case LogTarget::Wizard: return wizard_ ? wizard_->Memo1 : nullptr;
        case LogTarget::None: break;
    }
    return nullptr;
}

StatusLine* Shell::LogStatus() const {
    switch (logForm_) {
        case LogTarget::Main: return main_->StatusBar1;
        case LogTarget::Wizard: return wizard_ ? wizard_->StatusBar1 : nullptr;
        case LogTarget::None: break;
    }
    return nullptr;
}

void Shell::AddLogLine(const std::string& text) {
    progress_.Follow(text);
    if (logForm_ == LogTarget::Wizard && wizard_ && !wizard_->CheckBoxShowCalculating->isChecked()) return;
    if (LogView* memo = LogMemo()) memo->AppendLine(text);
}

void Shell::AppendToMemo(const std::string& text) {
    progress_.Follow(text);
    if (LogView* memo = LogMemo()) memo->AppendLine(text);
}

void Shell::AddMainLogLine(const std::string& text) { main_->Memo1->AppendLine(text); }

void Shell::SetStatusText(const std::string& text) { main_->StatusBar1->SetMessage(ToQ(text)); }

void Shell::StartCalcStatus(const std::string& text) {
    if (StatusLine* status = LogStatus()) {
        status->SetMessage(ToQ(text));
        status->SetProgressText(ProgressText(0, 0));
    }
    if (LogView* memo = LogMemo()) memo->AppendLine(text);
    main_->Timer1->start();
    calcStartTime_ = s_.Run.Now();
    progress_.Restart();
    calcShown_ = true;
}

void Shell::FinishCalcStatus(const std::string& text) {
    if (StatusLine* status = LogStatus()) status->SetMessage(ToQ(text));
    if (LogView* memo = LogMemo()) memo->AppendLine(text);
    // The final elapsed time stays on show, also for a calculation shorter than one tick.
    Timer1Timer();
    calcShown_ = false;
    if (StatusLine* status = LogStatus()) status->SetProgressText({});
    main_->Timer1->stop();
}

void Shell::Timer1Timer() {
    StatusLine* status = LogStatus();
    if (!status) return;
    status->SetTimeText(ElapsedText(s_.Run.Now(), calcStartTime_));
    if (calcShown_) status->SetProgressText(ProgressText(progress_.Share(), (s_.Run.Now() - calcStartTime_) * SecondsPerDay));
}

void Shell::StopCalculation() {
    if (!s_.Run.RequestStop()) return;
    stopAsked_ = true;
    if (StatusLine* status = LogStatus()) status->SetMessage("Stopping ...");
}

void Shell::ShowGroupRatios(const GroupArray& ratios) { main_->ShowGroupRatios(ratios); }

void Shell::EnableControls(bool enable) {
    if (s_.Run.AppClosing) return;
    main_->SetControlsEnabled(enable);
    // The Stop button and the share done show while a case runs.
    for (StatusLine* status : {main_->StatusBar1, wizard_ ? wizard_->StatusBar1 : nullptr})
        if (status) status->SetRunning(!enable);
    // A stopped new user's set-up may start again.
    if (enable && stopAsked_ && logForm_ == LogTarget::Wizard && wizard_) {
        s_.Run.NewUserPending = false;
        wizard_->EnableFields();
    }
    if (enable) stopAsked_ = false;
    // The picture is drawn from the session, which the calculation thread is writing meanwhile.
    if (charts_) {
        charts_->ButtonSavePng->setEnabled(enable);
        charts_->ButtonExportCsv->setEnabled(enable);
        charts_->ButtonExplainShare->setEnabled(enable);
    }
    // The calculation thread enables the controls as its very last step: every result of the
    // calculation is in the session now.
    if (enable && charts_ && charts_->isVisible()) charts_->Refresh();
    // What the case stored is this window's own.
    if (enable && logForm_ == LogTarget::Main) RememberProfileFiles(false);
}

}  // namespace morv
