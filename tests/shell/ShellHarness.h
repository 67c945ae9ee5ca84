#pragma once
// What the Qt tests of the desktop program share: scripted message boxes, a temporary
// installation, a shell on it, and a driver for the modal dialogs of the profile choice.
#include <QObject>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/FrontEnd.h"
#include "jobs/Session.h"
#include "shell/MessageBoxes.h"
#include "shell/Shell.h"
#include "support/TempDir.h"

namespace morv::test {

// Message boxes that answer questions from a queue (No when it is empty) and keep every text.
class ScriptedBoxes : public MessageBoxes {
public:
    std::vector<std::string> messages;   // Message, Error and ErrorYes, in order
    std::vector<std::string> yesErrors;  // ErrorYes
    std::vector<std::string> questions;  // YesNo and QuitWithoutSaving
    std::deque<bool> answers;            // true: Yes, or quit without saving
    // Runs while a question is on screen, before it is answered.
    std::function<void()> whileAsking;
    // Runs while a message is on screen, with its text.
    std::function<void(const std::string&)> whileTelling;

    void Message(const std::string& text) override { Tell(text); }
    void Error(const std::string& text) override { Tell(text); }
    void ErrorYes(const std::string& text) override {
        Tell(text);
        yesErrors.push_back(text);
    }
    bool YesNo(const std::string& text, const std::string&) override { return Answer(text); }
    bool QuitWithoutSaving(const std::string& text) override { return Answer(text); }

private:
    void Tell(const std::string& text) {
        messages.push_back(text);
        if (whileTelling) whileTelling(text);
    }
    bool Answer(const std::string& text) {
        questions.push_back(text);
        if (whileAsking) whileAsking();
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A copy of the bundled installation without its profiles.
class TempInstallation {
public:
    TempInstallation();
    const std::filesystem::path& Home() const { return dir_.path(); }
    std::string Read(const std::string& rel) const { return TempDir::Read(dir_ / rel); }

private:
    TempDir dir_;
};

// A session and its shell on a fresh installation; ending the application only sets a flag.
struct ShellRig {
    ShellRig();
    // A stored profile born dateOfBirth with a table of daily risk and one ratio file.
    // tableDays: the entries of its table (too few leave today without a limit).
    void AddProfile(const std::string& name, double dateOfBirth, double startDate, std::size_t tableDays = 20000);
    // A copy of a profile of the bundled installation (the build makes "Demo").
    void CopyBundledProfile(const std::string& name);
    // The bundled history ends in 2001, so a login warns once that the advice is old: tests of
    // other things take that message off. False when it was not there.
    bool TakeOldHistoryWarning();

    TempInstallation install;
    NullFrontEnd none;
    Session s;
    ScriptedBoxes boxes;
    std::unique_ptr<Shell> shell;
};

// Presses buttons of modal dialogs as they come up: each step names the dialog (object name)
// and the button to press, or an empty button for the close box; or the keys to press on the
// dialog's focused control, or the row of the profile list to double-click.
class ModalScript : public QObject {
    Q_OBJECT
public:
    struct Step {
        std::string dialog;
        std::string button;
        int selectRow = -1;  // a row of the profile list to select first
        std::vector<int> keys = {};
        int doubleClickRow = -1;
    };
    explicit ModalScript(std::vector<Step> steps);
    bool Done() const { return steps_.empty(); }
    // Dialogs seen, in order, with the state the script checked when it acted.
    std::vector<std::string> seen;
    std::vector<bool> loginEnabled;
    std::vector<int> listSelection;
    std::vector<std::vector<std::string>> listTexts;  // the lines of each profile list shown
    // The first dialog's hint, and whether it lies wholly inside the dialog.
    std::vector<std::string> hints;
    std::vector<bool> hintFits;

private:
    void Poll();
    std::deque<Step> steps_;
    QTimer timer_;
    QPointer<QWidget> lastActed_;
    QElapsedTimer sinceActed_;
};

using Steps = std::vector<ModalScript::Step>;

// Today in the session's clock.
double Today();

// The warning that s's newest stored day is too old for today's advice ("" when it is not).
std::string OldHistoryWarning(const Session& s);

}  // namespace morv::test
