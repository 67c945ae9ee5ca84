// The start-up sequence, the profile choice, the session load and the new user's completion.
#include <QAction>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QShortcut>
#include <QUrl>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jobs/NewUserStore.h"
#include "jobs/ParamPanel.h"
#include "market/Advice.h"
#include "market/Mortality.h"
#include "market/PriceSeries.h"
#include "market/SnP500.h"
#include "model/FailedStore.h"
#include "model/Dates.h"
#include "model/FileLock.h"
#include "model/Format.h"
#include "model/OpenProfile.h"
#include "model/ProfileDamage.h"
#include "jobs/Session.h"
#include "model/TextFile.h"
#include "jobs/CalculationThread.h"
#include "shell/ChartsWindow.h"
#include "shell/CreditsDialog.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NewUserWizard.h"
#include "shell/ProfileDialogs.h"
#include "shell/QtFrontEnd.h"
#include "shell/QtText.h"
#include "shell/QuotePanel.h"
#include "shell/Shell.h"
#include "shell/Widgets.h"

namespace morv {

namespace {
// What a session load changes, so that a failed load leaves nothing half-loaded behind.
struct SessionSnapshot {
    explicit SessionSnapshot(const ProfileState& profile)
        : params(profile.UserParams), name(profile.CurrentProfile), table(profile.TableDayRisk), ratios(profile.GroupRatios),
          saved(profile.SavedGroupRatios) {}
    void Restore(ProfileState& profile) const {
        profile.UserParams = params;
        profile.CurrentProfile = name;
        profile.TableDayRisk = table;
        profile.GroupRatios = ratios;
        profile.SavedGroupRatios = saved;
    }
    TParameter params;
    std::string name;
    TArrayReal table;
    GroupArray ratios, saved;
};

namespace fs = std::filesystem;

// The profile list's lines: a damaged profile says so, with what it lacks.
std::vector<std::string> ProfileListTexts(const Installation& install, const ProfileState& profile) {
    std::vector<std::string> texts;
    for (const std::string& name : profile.ProfileList) {
        const std::string damage = ProfileDamage(install.ProfilesDir() / name);
        texts.push_back(damage.empty() ? name : DamagedListText(name, damage));
    }
    return texts;
}

bool InRange(const PanelView& v) { return v.PickerMin <= v.PickerDate && v.PickerDate <= v.PickerMax; }

uint32_t ClockSeed() {
    using namespace std::chrono;
    return static_cast<uint32_t>(system_clock::now().time_since_epoch().count());
}
}  // namespace

WindowPlacement PlacementOf(const QWidget* window) {
    const QRect r = window->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

Shell::Shell(Session& s, MessageBoxes& boxes) : s_(s), boxes_(boxes) {
    ui_ = std::make_unique<QtFrontEnd>(s.Run, *this, boxes);
    s_.Run.SetFrontEnd(*ui_);
    thread_ = std::make_unique<CalculationThread>(s);
    endApplication = [] { QCoreApplication::quit(); };
    openFile = [](const std::string& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(file))); };
    closeStores = {SaveProfile, SaveWindowPlacement,
                   [](const Installation& install, const RunControl& run, MarketData& market) {
                       const auto lock = LockSnP500(install.SnP500File());
                       // Days another process stored meanwhile stay: this session stored each change as it made it.
                       if (!ReloadSnP500IfChanged(install, market, run.Today())) SaveSnP500(install, run, market);
                   }};
    main_ = std::make_unique<MainWindow>(s.Install, s.Run, s.Market);
    CentreOnScreen(main_.get());
    main_->closeQuery = [this] { return MainCloseQuery(); };
    main_->onEscape = [this] { StopCalculation(); };
    AddHelpKey(main_.get());
    connect(main_->StatusBar1->ButtonStop, &QPushButton::clicked, this, [this] { StopCalculation(); });
    connect(main_->Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(main_->ButtonBestRatio, &QPushButton::clicked, this, [this] { ButtonBestRatioClick(); });
    connect(main_->ButtonCalculateRisk, &QPushButton::clicked, this, [this] { ButtonCalculateRiskClick(); });
    connect(main_->ButtonCalculateEV, &QPushButton::clicked, this, [this] { ButtonCalculateEVClick(); });
    connect(main_->ButtonTodayUPRO, &QPushButton::clicked, this, [this] { ButtonTodayUPROClick(); });
    connect(main_->ActionCredits, &QAction::triggered, this, [this] { BtnCreditsClick(); });
    connect(main_->ActionHelp, &QAction::triggered, this, [this] { ShowManual(); });
    credits_ = std::make_unique<CreditsDialog>(s.Install.DataDir(), main_.get());
    charts_ = std::make_unique<ChartsWindow>(s.Market, s.Profile, s.Results, boxes);
    charts_->explainShare = [this] { ButtonExplainShareClick(); };
    connect(main_->ButtonCharts, &QPushButton::clicked, this, [this] { ButtonChartsClick(); });
    connect(main_->ActionRecordCapital, &QAction::triggered, this, [this] { RecordCapitalClick(); });
}

StartOutcome Shell::Start() {
    s_.Engine.RandSeed = ClockSeed();
    baseCaption_ = FromQ(main_->windowTitle());
    s_.Profile.CurrentProfile.clear();
    if (const auto unreadable = ListProfiles(s_.Install, s_.Profile)) boxes_.Error(*unreadable + ".");
    const StartOutcome outcome = ChooseProfile();
    chooser_.reset();
    // Nothing of the session is needed when the program ends right away.
    if (outcome == StartOutcome::Quit) return outcome;
    if (logForm_ == LogTarget::Main) ApplyPlacement(main_.get(), MainWindowSection);
    if (logForm_ == LogTarget::Wizard) ApplyPlacement(wizard_.get(), NewUserSection);
    LoadAllPrices(s_.Install, s_.Run.Ui(), s_.Market);
    LoadProbDeath(s_.Install, s_.Run.Ui(), s_.Market);
    // A refused history is only reported: it is shared by all profiles and needed only for the advice.
    if (auto refused = LoadSnP500(s_.Install, s_.Market, s_.Run.Today())) s_.Run.Ui().AddMainLogLine(refused->Message() + ".");
    main_->Panel1->FillQuoteGrid();
    main_->Panel1->SetupQuoteGrid();
    if (outcome == StartOutcome::Login) {
        FitToScreen(main_.get());
        main_->show();
        WarnIfHistoryIsOld();
    }
    return outcome;
}

void Shell::AddHelpKey(QWidget* window) {
    auto* help = new QShortcut(QKeySequence::HelpContents, window);
    connect(help, &QShortcut::activated, this, [this] { ShowManual(); });
}

void Shell::ShowManual() {
    const auto manual = s_.Install.FindReadme();
    if (!manual) {
        boxes_.Message(s_.Install.ReadmeMissingText());
        return;
    }
    if (!openFile(manual->string())) boxes_.Message("The manual " + manual->string() + " could not be opened.");
}

std::string Shell::FirstStartHint() const {
    std::string hint;
    const auto& names = s_.Profile.ProfileList;
    if (std::find(names.begin(), names.end(), "Demo") != names.end())
        hint = "To try the program, log in to the Demo profile.\n";
    const auto manual = s_.Install.FindReadme();
    hint += manual ? "F1 opens the manual, " + manual->string() : std::string("The manual README.md is not installed.");
    return hint;
}

StartOutcome Shell::ChooseProfile() {
    for (;;) {
        if (!chooser_) {
            chooser_ = std::make_unique<ProfileChooser>(!s_.Profile.ProfileList.empty(), main_.get(),
                                                        ToQ(FirstStartHint()));
            AddHelpKey(chooser_.get());
        }
        const int chosen = chooser_->exec();
        if (chosen == mrYes) {
            OpenWizard();
            return StartOutcome::NewUser;
        }
        if (chosen != mrOk) {
            closeConfirmed_ = true;
            RequestMainClose();
            return StartOutcome::Quit;
        }
        if (!login_) login_ = std::make_unique<ProfileListDialog>(ProfileListTexts(s_.Install, s_.Profile), main_.get());
        const int listed = login_->exec();
        if (listed == mrAbort) continue;
        const int index = login_->SelectedIndex();
        if (listed != mrOk || index < 0) {
            closeConfirmed_ = true;
            RequestMainClose();
            login_.reset();
            return StartOutcome::Quit;
        }
        const std::string name = s_.Profile.ProfileList[static_cast<size_t>(index)];
        login_.reset();
        if (!MayOpen(name)) continue;
        s_.Profile.CurrentProfile = name;
        logForm_ = LogTarget::Main;
        if (LoadSession()) {
            hold_ = HoldProfile(s_.Install, name);
            return StartOutcome::Login;
        }
        // The profile cannot be shown: its message is out, choose again, with none current.
        logForm_ = LogTarget::None;
        s_.Profile.CurrentProfile.clear();
    }
}

void Shell::OpenWizard() {
    if (!wizard_) {
        wizard_ = std::make_unique<NewUserWizard>();
        CentreOnScreen(wizard_.get());
        wizard_->closeQuery = [this] { WizardCloseQuery(); };
        wizard_->onEscape = [this] { StopCalculation(); };
        AddHelpKey(wizard_.get());
        connect(wizard_->StatusBar1->ButtonStop, &QPushButton::clicked, this, [this] { StopCalculation(); });
        connect(wizard_->ButtonAddUser, &QPushButton::clicked, this, [this] { ButtonAddUserClick(); });
        WizardFormCreate();
    }
    FitToScreen(wizard_.get());
    wizard_->show();
}

void Shell::WizardFormCreate() {
    const double today = s_.Run.Today();
    wizard_->DateTimePicker1->setDateRange(ToQDate(today - 30681), ToQDate(today - 5479));
    wizard_->DateTimePicker1->setDate(ToQDate(today - 19724));
    logForm_ = LogTarget::Wizard;
    ApplyPlacement(wizard_.get(), NewUserSection);
    ReadWizardFields();
    s_.Run.CloseQuestion = CloseQuestionText;
}

void Shell::ApplyPlacement(QWidget* window, const char* section) {
    const WindowPlacement now = PlacementOf(window);
    const WindowPlacement p = LoadWindowPlacement(s_.Install, section, now);
    if (p.Left == now.Left && p.Top == now.Top) return;
    // A place stored on a screen that is gone would hide the window: keep it where it is then.
    // On a screen, the window goes wholly onto it, so no title bar stays above its top edge.
    const QRect wanted(QPoint(p.Left, p.Top), window->frameGeometry().size());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersected(wanted).width() >= 100) {
            window->move(FitInto(wanted, screen->availableGeometry()).topLeft());
            return;
        }
    }
}

bool Shell::LoadSession() {
    if (s_.Profile.CurrentProfile.empty()) return true;
    const SessionSnapshot before(s_.Profile);
    const std::string name = s_.Profile.CurrentProfile;
    ApplyPlacement(main_.get(), MainWindowSection);
    // A damaged table is never read as something else, but it is only the last calculation's
    // result: the session opens without it, as without a table, and "Recalculate Daily Risks"
    // makes it again. A damaged ratio file or profile.ini refuses the profile.
    const Outcome<OpenedProfile> opened = OpenProfile(s_.Run.Ui(), s_.Install, name, {.passOverDamagedTable = true});
    if (!opened) {
        const Refusal& refused = opened.Refused();
        boxes_.Error(refused.File.empty() ? refused.Text : "The profile " + name + " cannot be opened: " + refused.Text);
        return false;
    }
    TakeOpenedProfile(s_.Profile, opened.Value());
    // Values profile.ini holds at the very edge of what the derived days allow, shown and read back.
    const auto underived = [&](const morv::Refusal& why) {
        before.Restore(s_.Profile);
        boxes_.Error("The profile " + name + " cannot be opened: " + why.Message());
        return false;
    };
    const Outcome<PanelView> shown =
        ShowParamPanel(s_.Run, s_.Profile.UserParams, FromQDate(main_->DateTimePicker1->date()));
    if (!shown) return underived(shown.Refused());
    const PanelView& view = shown.Value();
    if (!InRange(view)) {
        before.Restore(s_.Profile);
        boxes_.Error("The profile " + name + " cannot be opened: today's date " + FormatDateDMY(view.PickerDate) +
                     " is outside its dates " + FormatDateDMY(view.PickerMin) + " - " +
                     FormatDateDMY(view.PickerMax) + ".");
        return false;
    }
    main_->ShowPanel(view);
    PanelTexts texts = main_->ReadTexts();
    if (const Outcome<bool> read = ReadParamPanel(s_.Run.Ui(), s_.Profile, texts); !read)
        return underived(read.Refused());
    main_->WriteBack(texts);
    // Said once the profile opens: a folder that cannot be read fails on profile.ini as well.
    const std::optional<std::string>& tableRefused = opened.Value().TableRefused;
    if (tableRefused) boxes_.Error(*tableRefused + ".");
    main_->ShowGroupRatios(s_.Profile.GroupRatios);
    if (auto advice = ShowTodayAdvice(s_.Market, s_.Profile)) {
        main_->ShowAdvice(*advice);
        WarnIfHistoryIsOld();
    }
    ShowCaption();
    RememberProfileFiles(true);
    return true;
}

void Shell::WarnIfHistoryIsOld() {
    const auto warning = AdviceAgeWarning(s_.Market.SnP500Data, s_.Run.Today(), s_.Install.ReadmeName());
    if (!warning) return;
    AddMainLogLine(*warning);
    boxes_.Message(*warning);
}

void Shell::ShowCaption() {
    const TParameter& p = s_.Profile.UserParams;
    const std::string caption = baseCaption_ + ",  Born: " + FormatDateDMY(p.DateOfBirth) + ",  Risk: " +
                                FormatFixed(p.TargetRisk * 100, 2) + "%" + ",  Start: " + FormatDateDMY(p.StartDate);
    main_->setWindowTitle(ToQ(caption));
}

void Shell::CompleteNewUser() {
    const auto failed = FailedStoreText([&] {
        SaveWindowPlacement(s_.Install, s_.Run, NewUserSection, PlacementOf(wizard_.get()));
        StoreNewUser(s_.Install, s_.Run, s_.Profile);
    });
    if (failed) {
        // Without its files the profile cannot be used: say so and stay in the wizard.
        boxes_.Error(*failed);
        return;
    }
    wizard_->hide();
    logForm_ = LogTarget::Main;
    // The first calculation's log goes on in the main window.
    for (const QString& line : wizard_->Memo1->Lines()) main_->Memo1->AppendLine(FromQ(line));
    // The first calculation took a while: the advice rests on the days stored now.
    RefreshHistory();
    if (!LoadSession()) {
        logForm_ = LogTarget::Wizard;
        FitToScreen(wizard_.get());
        wizard_->show();
        return;
    }
    hold_ = HoldProfile(s_.Install, s_.Profile.CurrentProfile);
    FitToScreen(main_.get());
    main_->show();
}

}  // namespace morv
