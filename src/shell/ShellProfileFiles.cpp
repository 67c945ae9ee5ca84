// The profile open in the main window while other programs may use it too: the hold that tells
// them, and the files they stored meanwhile, taken in before this window stores or shows them.
#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>

#include "jobs/ParamPanel.h"
#include "jobs/Session.h"
#include "market/Advice.h"
#include "model/FrontEnd.h"
#include "model/OpenProfile.h"
#include "model/ProfileStore.h"
#include "model/TextFile.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/QtText.h"
#include "shell/Shell.h"

namespace morv {

namespace {

// The user's edits since the panel showed the files: each field the user changed keeps its text.
void KeepEdits(MainWindow& m, const PanelTexts& mine, const PanelTexts& shown) {
    if (mine.Stocks != shown.Stocks) m.Fields.EditStocks->setText(ToQ(mine.Stocks));
    if (mine.Gold != shown.Gold) m.Fields.EditGold->setText(ToQ(mine.Gold));
    if (mine.MonthlyExpences != shown.MonthlyExpences) m.Fields.EditMonthlyExpences->setText(ToQ(mine.MonthlyExpences));
    if (mine.NumSim != shown.NumSim) m.Fields.EditNumSim->setText(ToQ(mine.NumSim));
    if (mine.UPROBankr != shown.UPROBankr) m.Fields.EditUPROBankr->setText(ToQ(mine.UPROBankr));
    if (mine.Advanced != shown.Advanced) m.Fields.CheckBoxAdvanced->setChecked(mine.Advanced);
    if (mine.Bankruptcy != shown.Bankruptcy) m.Fields.CheckBoxBankruptcy->setChecked(mine.Bankruptcy);
}

}  // namespace

bool Shell::MayOpen(const std::string& name) {
    const auto holder = ProfileHolder(s_.Install, name);
    if (!holder) return true;
    return boxes_.YesNo("The profile " + name + " is open in " + *holder +
                            ". Open it here too? Before this window stores or shows the profile, it takes in what "
                            "the other has stored.",
                        "");
}

void Shell::RememberProfileFiles(bool panelToo) {
    if (s_.Profile.CurrentProfile.empty()) return;
    filesStamp_ = ProfileFilesStamp(s_.Profile.ProfileDir());
    if (panelToo) shownTexts_ = main_->ReadTexts();
}

bool Shell::TakeInOtherStores() {
    if (logForm_ != LogTarget::Main || s_.Profile.CurrentProfile.empty() || CalculationRunning()) return false;
    ProfileState& profile = s_.Profile;
    const std::filesystem::path dir = profile.ProfileDir();
    if (ProfileFilesStamp(dir) == filesStamp_) return false;
    const std::string name = profile.CurrentProfile;
    // Read whole first: files that cannot be read change nothing here.
    NullFrontEnd quiet;
    const Outcome<OpenedProfile> read = OpenProfile(quiet, s_.Install, name);
    const PanelTexts mine = main_->ReadTexts(), shownBefore = shownTexts_;
    // Parameters that give no day counts cannot be shown: refused before anything is taken.
    TParameter shownParams = read ? read.Value().Params : TParameter{};
    const Outcome<PanelView> view =
        read ? ShowParamPanel(s_.Run, shownParams, mine.PickerDate) : Outcome<PanelView>(read.Refused());
    if (!view) {
        AddMainLogLine("The profile " + name + " was changed by another program, and its files cannot be read: " +
                       view.Refused().Text);
        RememberProfileFiles(false);
        return false;
    }
    TakeOpenedProfile(profile, read.Value());
    profile.UserParams = shownParams;
    main_->ShowPanel(view.Value());
    RememberProfileFiles(true);
    KeepEdits(*main_, mine, shownBefore);
    ReadPanel();
    main_->ShowGroupRatios(profile.GroupRatios);
    if (auto advice = ShowTodayAdvice(s_.Market, profile)) main_->ShowAdvice(*advice);
    ShowCaption();
    AddMainLogLine("The profile " + name +
                   " was changed by another program: its files were read again; the changes made here are kept.");
    return true;
}

}  // namespace morv
