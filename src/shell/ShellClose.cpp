// The close queries of the main window and the wizard, and the end of the program.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "model/FailedStore.h"
#include "model/Params.h"
#include "jobs/Session.h"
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
    s_.Run.RequestClose();
    thread_->Join();
}

bool Shell::CalculationRunning() const { return thread_->Running(); }

bool Shell::MainCloseQuery() {
    if (closing_) return false;
    if (logForm_ != LogTarget::None && !s_.Run.CalcRunning && !StoreOnClose()) return false;
    if (!closeConfirmed_) {
        const bool yes = AskCloseQuestion(CloseQuestionText);
        closeConfirmed_ = yes;
        if (yes) s_.Run.RequestClose();
        RunDeferred();
        if (!yes) return false;
    }
    closing_ = true;
    WaitForCalculation();
    EndApplication();
    return true;
}

void Shell::TryStore(const std::function<void()>& store, const std::string& what, std::string& errors,
                     std::vector<std::string>& unsaved) {
    if (const auto failed = FailedStoreText(store)) {
        errors += *failed + "\n";
        unsaved.push_back(what);
    }
}

// False keeps the program open: the panel could not be read, or a store failed and the user
// chose to stay (to make room, say, and close again). Each store is tried, so one failure does
// not cost the others.
bool Shell::StoreOnClose() {
    std::string errors;
    std::vector<std::string> unsaved;
    // Only a session's panel belongs to a profile; the wizard's new user is stored elsewhere.
    if (logForm_ == LogTarget::Main) {
        // What another program stored meanwhile is not written over with what this window read before.
        TakeInOtherStores();
        const std::optional<bool> read = ReadPanel();
        if (!read) return false;
        if (*read)
            TryStore([this] { closeStores.profile(s_.Install, s_.Run, s_.Profile); },
                     "the parameters of profile " + s_.Profile.CurrentProfile + " as the window shows them", errors, unsaved);
        RememberProfileFiles(true);
    }
    const bool wizard = logForm_ == LogTarget::Wizard;
    const WindowPlacement placement = PlacementOf(wizard ? static_cast<QWidget*>(wizard_.get()) : main_.get());
    TryStore([&] { closeStores.placement(s_.Install, s_.Run, wizard ? NewUserSection : MainWindowSection, placement); },
             "the place and size of the window", errors, unsaved);
    TryStore([this] { closeStores.history(s_.Install, s_.Run, s_.Market); }, "the S&P 500 history as the window shows it", errors, unsaved);
    if (unsaved.empty()) return true;
    std::string lost;
    for (const std::string& what : unsaved) lost += (lost.empty() ? "" : ", ") + what;
    const std::string text = errors + "\nNot saved: " + lost + ".";
    // The user already chose to end (closing the wizard): say what is lost and go on.
    if (closeConfirmed_) {
        boxes_.Error(text);
        return true;
    }
    if (!boxes_.QuitWithoutSaving(text)) return false;
    closeConfirmed_ = true;
    s_.Run.RequestClose();
    return true;
}

void Shell::WizardCloseQuery() {
    if (closing_) return;
    const bool yes = AskCloseQuestion(s_.Run.CloseQuestion);
    closeConfirmed_ = yes;
    if (!yes) {
        RunDeferred();
        return;
    }
    if (!s_.Run.NewUserPending) {
        if (const auto failed = FailedStoreText(
                [&] { SaveWindowPlacement(s_.Install, s_.Run, NewUserSection, PlacementOf(wizard_.get())); }))
            boxes_.Error(*failed);
    }
    s_.Run.RequestClose();
    RunDeferred();
    closeConfirmed_ = true;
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
