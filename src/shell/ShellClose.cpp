// The close queries of the main window and the wizard, and the end of the program.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "market/SnP500.h"
#include "model/AtomicFile.h"
#include "model/Params.h"
#include "model/Session.h"
#include "jobs/CalculationThread.h"
#include "shell/ChartsWindow.h"
#include "shell/CreditsDialog.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NewUserWizard.h"
#include "shell/ProfileDialogs.h"
#include "shell/QtFrontEnd.h"
#include "shell/Shell.h"

namespace morv {

Shell::~Shell() {
    // A thread still waiting for the UI must give up before the windows go.
    s_.AppClosing = true;
    thread_->Join();
}

bool Shell::CalculationRunning() const { return thread_->Running(); }

bool Shell::MainCloseQuery() {
    if (closing_) return false;
    if (logForm_ != LogTarget::None && !s_.CalcRunning) {
        // A failed store keeps the program open, unless the user already chose to end it.
        if (!StoreOnClose() && !s_.CloseConfirmed) return false;
    }
    if (!s_.CloseConfirmed) {
        const bool yes = AskCloseQuestion(CloseQuestionText);
        s_.CloseConfirmed = yes;
        if (yes) s_.AppClosing = true;
        RunDeferred();
        if (!yes) return false;
    }
    closing_ = true;
    WaitForCalculation();
    EndApplication();
    return true;
}

bool Shell::StoreOnClose() {
    try {
        // Only a session's panel belongs to a profile; the wizard's new user is stored elsewhere.
        if (logForm_ == LogTarget::Main) {
            const std::optional<bool> read = ReadPanel();
            if (!read) return false;
            if (*read) SaveProfile(s_);
        }
        const bool wizard = logForm_ == LogTarget::Wizard;
        SaveWindowPlacement(s_, wizard ? NewUserSection : MainWindowSection,
                            PlacementOf(wizard ? static_cast<QWidget*>(wizard_.get()) : main_.get()));
        const auto lock = LockSnP500(s_.SnP500File());
        // Days another process stored meanwhile stay: this session stored each change as it made it.
        if (!ReloadSnP500IfChanged(s_)) SaveSnP500(s_);
    } catch (const FileError& e) {
        boxes_.Error(FileErrorText(e));
        return false;
    }
    return true;
}

void Shell::WizardCloseQuery() {
    if (closing_) return;
    const bool yes = AskCloseQuestion(s_.CloseQuestion);
    s_.CloseConfirmed = yes;
    if (!yes) {
        RunDeferred();
        return;
    }
    if (!s_.NewUserPending) {
        try {
            SaveWindowPlacement(s_, NewUserSection, PlacementOf(wizard_.get()));
        } catch (const FileError& e) {
            boxes_.Error(FileErrorText(e));
        }
    }
    s_.AppClosing = true;
    RunDeferred();
    s_.CloseConfirmed = true;
    RequestMainClose();
}

void Shell::RequestMainClose() {
    if (MainCloseQuery()) main_->hide();
}

bool Shell::AskCloseQuestion(const std::string& question) {
    questionOpen_ = true;
    const bool yes = boxes_.YesNo(question, "");
    questionOpen_ = false;
    return yes;
}

void Shell::RunOutsideQuestion(std::function<void()> work) {
    if (questionOpen_)
        deferred_.push_back(std::move(work));
    else
        work();
}

void Shell::RunDeferred() {
    auto work = std::move(deferred_);
    deferred_.clear();
    for (auto& w : work) w();
}

void Shell::WaitForCalculation() {
    if (thread_->Running()) {
        // Keep handling events: the thread's last queued calls must run for it to finish.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (!thread_->Running()) loop.quit();
        });
        poll.start(10);
        loop.exec();
    }
    thread_->Join();
}

void Shell::EndApplication() {
    ended_ = true;
    if (endApplication) endApplication();
}

}  // namespace morv
