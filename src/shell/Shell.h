#pragma once
// The desktop program's controller: the start-up, the profile choice, the session load, the
// new user's completion, the close queries, the button handlers, and the window updates that
// the front end carries out on the UI thread.
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/CalculationCase.h"
#include "jobs/Flows.h"
#include "jobs/ParamPanel.h"
#include "model/FileLock.h"
#include "model/ProgressShare.h"
#include "model/ProfileStore.h"
#include "model/Types.h"

class QWidget;

namespace morv {

class ChartsWindow;
class CreditsDialog;
class Installation;
class LogView;
class MainWindow;
struct MarketData;
class MessageBoxes;
class NewUserWizard;
class ProfileChooser;
class ProfileListDialog;
class ProfileState;
class QtFrontEnd;
class RunControl;
class Session;
class StatusLine;
class CalculationThread;

// The window that receives log lines and status texts.
enum class LogTarget { None, Wizard, Main };
enum class StartOutcome { Login, NewUser, Quit };

inline constexpr const char* TodayUproQuestion =
    "Are you sure you updated Stocks ($), Gold ($), Montly Expences ($) and SnP500 quote? If no, please press the "
    "Find Best Ratio button after update. ";

// The stores of the main window's close; tests put failing ones in place.
struct CloseStores {
    std::function<void(const Installation&, const RunControl&, ProfileState&)> profile;
    std::function<void(const Installation&, const RunControl&, const std::string& section, const WindowPlacement&)>
        placement;
    std::function<void(const Installation&, const RunControl&, MarketData&)> history;
};

class Shell : public QObject {
public:
    Shell(Session& s, MessageBoxes& boxes);
    ~Shell() override;

    // The start-up sequence with the profile choice; the main window is visible after a login.
    StartOutcome Start();
    // True once the close query has ended the application.
    bool Ended() const { return ended_; }
    // The user has agreed to close, or nothing needed asking.
    bool CloseConfirmed() const { return closeConfirmed_; }
    // What ending the application does (quits the event loop); tests replace it.
    std::function<void()> endApplication;
    CloseStores closeStores;
    // How a file is opened (tests replace it).
    std::function<bool(const std::string& file)> openFile;

    MainWindow& Main() { return *main_; }
    NewUserWizard* Wizard() { return wizard_.get(); }
    CreditsDialog& Credits() { return *credits_; }
    ChartsWindow& Charts() { return *charts_; }
    LogTarget LogForm() const { return logForm_; }
    bool CalculationRunning() const;

    // Loads CurrentProfile into the main window; false (after a message, nothing changed) when
    // the profile cannot be shown.
    bool LoadSession();
    void CompleteNewUser();
    bool MainCloseQuery();
    void WizardCloseQuery();

    // The window updates of the front end, on the UI thread.
    void AddLogLine(const std::string& text);
    void AppendToMemo(const std::string& text);
    void AddMainLogLine(const std::string& text);
    void SetStatusText(const std::string& text);
    void StartCalcStatus(const std::string& text);
    void FinishCalcStatus(const std::string& text);
    void PlanProgress(const ProgressPlan& plan) { progress_.Plan(plan); }
    void ShowGroupRatios(const GroupArray& ratios);
    void EnableControls(bool enable);
    // Runs work now, or right after the close question that is open at the moment.
    void RunOutsideQuestion(std::function<void()> work);

    // Event handlers.
    void ButtonBestRatioClick();
    void ButtonCalculateRiskClick();
    void ButtonCalculateEVClick();
    void ButtonTodayUPROClick();
    void ButtonAddUserClick();
    void BtnCreditsClick();
    void ButtonChartsClick();
    // "Record today's capital...": the stock capital held today into the profile's records.
    void RecordCapitalClick();
    // Asks for the capital to record, offering the panel's; nullopt when cancelled. Tests replace it.
    std::function<std::optional<double>(double suggested)> askRecordedStocks;
    void ButtonExplainShareClick();
    void Timer1Timer();
    // The Stop button and Escape: the running calculation ends, storing nothing.
    void StopCalculation();
    // F1: opens the manual, or says where it was looked for.
    void ShowManual();
    // What the first dialog says under its buttons: the Demo profile to try, where the manual is.
    std::string FirstStartHint() const;

private:
    StartOutcome ChooseProfile();
    void OpenWizard();
    void WizardFormCreate();
    bool ReadWizardFields();
    // ReadParamPanel (ReadParamPanelForNewTable when the case makes the table) on the main window;
    // nullopt after the message of a failed computation.
    std::optional<bool> ReadPanel(bool tableToBeMade = false);
    bool StoreOnClose();
    // Runs one store of the close; a failure adds its message and what it leaves unsaved.
    void TryStore(const std::function<void()>& store, const std::string& what, std::string& errors,
                  std::vector<std::string>& unsaved);
    bool AskCloseQuestion(const std::string& question);
    void RunDeferred();
    void RequestMainClose();
    void StartCase(TCalculationCase c);
    // A flow of the main window's panel, starting case c when it gets that far.
    using PanelFlow = FlowOutcome (*)(FrontEnd&, ProfileState&, PanelTexts&, const CaseStart&);
    void RunPanelFlow(PanelFlow flow, TCalculationCase c);
    void WaitForCalculation();
    void EndApplication();
    void ApplyPlacement(QWidget* window, const char* section);
    // F1 on the window opens the manual.
    void AddHelpKey(QWidget* window);
    LogView* LogMemo() const;
    StatusLine* LogStatus() const;
    void ShowCaption();
    // The log line and message that the newest stored day is too old for today's advice, if it is.
    void WarnIfHistoryIsOld();
    // Reads SNP_500.txt again when another program changed it since, so that the advice and the
    // charts rest on the stored days; the grid then shows them.
    void RefreshHistory();
    // A profile that another process has open (or stores into) is opened only after a Yes.
    bool MayOpen(const std::string& name);
    // The profile's files as this window read or stored them last, and the panel as they showed it.
    void RememberProfileFiles(bool panelToo);
    // Before the window stores or shows the profile: files another program stored meanwhile are
    // read again and shown, the edits made here since kept, and the log says so. True when it did.
    bool TakeInOtherStores();

    Session& s_;
    MessageBoxes& boxes_;
    std::unique_ptr<QtFrontEnd> ui_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<NewUserWizard> wizard_;
    std::unique_ptr<CreditsDialog> credits_;
    std::unique_ptr<ChartsWindow> charts_;
    std::unique_ptr<ProfileChooser> chooser_;
    std::unique_ptr<ProfileListDialog> login_;
    std::unique_ptr<CalculationThread> thread_;
    LogTarget logForm_ = LogTarget::None;
    std::string baseCaption_;
    bool ended_ = false;
    bool closing_ = false;
    bool questionOpen_ = false;
    // The user has agreed to close (or nothing needed asking): the next close goes through.
    bool closeConfirmed_ = false;
    // When the running calculation started, for the elapsed time in the log's status bar.
    double calcStartTime_ = 0;
    // The share done of the running calculation, from its log lines; shown while calcShown_.
    ProgressShare progress_;
    bool calcShown_ = false;
    // The user stopped the running case: the wizard's fields come back once it has ended.
    bool stopAsked_ = false;
    std::vector<std::function<void()>> deferred_;
    // Held while the main window shows a profile: others are told it is open here.
    std::unique_ptr<SharedHold> hold_;
    std::string filesStamp_;
    PanelTexts shownTexts_;
};

// The placement of a top-level window as startup.ini stores it.
WindowPlacement PlacementOf(const QWidget* window);

}  // namespace morv
