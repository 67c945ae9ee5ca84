#include "jobs/ParamPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>

#include "model/Format.h"
#include "model/NewProfile.h"
#include "model/Params.h"
#include "model/ScreenName.h"

namespace morv {

namespace {

namespace fs = std::filesystem;

constexpr double NotANumberMark = -2147483648.0;

// The runs count simulations in 32-bit integers and several of them take NumSim x 10.
constexpr int64_t NumSimLimit = std::numeric_limits<int32_t>::max() / 10;
const std::string NumSimField = "Number of Simulations";

double RealOr(const std::string& text, double def) { return ParseReal(text).value_or(def); }

int64_t IntOr(const std::string& text, int64_t def) { return ParseInt(text).value_or(def); }

int32_t Int32Or(const std::string& text, int32_t def) {
    auto v = ParseInt(text);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int32_t>(*v);
}

std::string IntText(int64_t v) { return Format("%d", {v}); }

void LogNoNeedForMorv(FrontEnd& ui) {
    ui.AddLogLine("You will never be broke.");
    ui.AddLogLine("Your gold assets are enough for the rest of your life.");
    ui.AddLogLine("Invest all your stock money to UPRO and have fun.");
    ui.AddLogLine("YOU DON'T NEED MORV.");
}

// The range of one field beyond CheckNumberAbove's lower bound: the upper bound, and whether only
// whole numbers are taken (the integer fields).
struct FieldRange {
    const std::string& name;
    int32_t above;
    double atMost;
    bool whole;
};

// Amounts are dollars; the counts are 32-bit fields (NumSim also times ten, in the run counters).
FieldRange StocksRange() { static const std::string n = "Stocks"; return {n, 0, MaxAmount, false}; }
FieldRange GoldRange() { static const std::string n = "Gold"; return {n, -1, MaxAmount, false}; }
FieldRange ExpencesRange() { static const std::string n = "Monthly Expences"; return {n, 0, MaxAmount, false}; }
FieldRange NumSimRange() { return {NumSimField, 999, static_cast<double>(NumSimLimit), true}; }
FieldRange BankrRange() {
    static const std::string n = "UPRO Daily Fail";
    return {n, 0, static_cast<double>(std::numeric_limits<int32_t>::max()), true};
}

std::optional<std::string> CheckRangeText(const std::string& text, const FieldRange& r) {
    if (auto e = CheckNumberAboveText(text, r.name, r.above)) return e;
    if (r.whole && !ParseInt(text)) return "Field " + r.name + " should be a whole number!";
    if (!(RealOr(text, 0) <= r.atMost))
        return "Field " + r.name + " should not be greater then " + FormatGeneral(r.atMost) + "!";
    return std::nullopt;
}

// The gold and the expenses must give the daily figures before anything is read from them.
std::optional<std::string> DerivedFieldsText(const std::string& gold, const std::string& monthlyExpences) {
    if (auto problem = DerivedParamsProblem(RealOr(monthlyExpences, 0), RealOr(gold, 0))) return problem->message;
    return std::nullopt;
}

// The five money and simulation fields, in the order of the panel.
std::optional<std::string> FiguresText(const CalcFieldTexts& f) {
    for (const auto& [text, range] : {std::pair{&f.Stocks, StocksRange()}, std::pair{&f.Gold, GoldRange()},
                                      std::pair{&f.MonthlyExpences, ExpencesRange()},
                                      std::pair{&f.NumSim, NumSimRange()}, std::pair{&f.UPROBankr, BankrRange()}})
        if (auto e = CheckRangeText(*text, range)) return e;
    return DerivedFieldsText(f.Gold, f.MonthlyExpences);
}

// The copy of the ten shared fields into p, with the derived values for date written back. The
// callers have checked the texts, so the fallbacks are never taken for a figure. Refused as
// CalcDerivedParams refuses, with the day counts' texts as they were.
Checked ReadParamTexts(TParameter& p, ParamTexts& t, double date) {
    p.StocksCapital = RealOr(t.Stocks, 0);
    p.GoldCapital = RealOr(t.Gold, 0);
    p.TotalBankroll = p.StocksCapital + p.GoldCapital;
    t.TotalBankroll = FormatGeneral(p.TotalBankroll);
    p.MonthlyExpences = RealOr(t.MonthlyExpences, 0);
    p.AdvancedUser = t.Advanced;
    p.NumSim = IntOr(t.NumSim, 25000);
    p.IsBankruptcy = t.Bankruptcy;
    p.UPROBankr = Int32Or(t.UPROBankr, 50000);
    if (Checked derived = CalcDerivedParams(p, date); !derived) return derived;
    t.BusinessDaysLeft = IntText(p.BusinessDaysLeft);
    t.TodayDayLeft = IntText(p.TodayDayLeft);
    return Done{};
}

// An amount beyond what a field takes is no figure to store.
bool IsFigure(const std::string& text) {
    const double v = RealOr(text, -1);
    return v != -1 && std::fabs(v) <= MaxAmount;
}

}  // namespace

std::string NumSimTooLargeText() {
    return "Field " + NumSimField + " should not be greater then " + IntText(NumSimLimit) + "!";
}

std::optional<std::string> CheckNotEmptyText(const std::string& text, const std::string& name) {
    if (text.empty()) return "Field " + name + " can not be empty!";
    return std::nullopt;
}

std::optional<std::string> CheckNumberAboveText(const std::string& text, const std::string& name, int32_t bound) {
    if (auto e = CheckNotEmptyText(text, name)) return e;
    double v = RealOr(text, NotANumberMark);
    if (v == NotANumberMark) return "Field " + name + " should have a numeric value!";
    if (!(v > bound)) return "Field " + name + " should be greater then " + IntText(bound) + "!";
    return std::nullopt;
}

bool CheckNotEmpty(FrontEnd& ui, const std::string& text, const std::string& name) {
    if (auto e = CheckNotEmptyText(text, name)) {
        ui.ShowMessage(*e);
        return false;
    }
    return true;
}

bool CheckNumberAbove(FrontEnd& ui, const std::string& text, const std::string& name, int32_t bound) {
    if (auto e = CheckNumberAboveText(text, name, bound)) {
        ui.ShowMessage(*e);
        return false;
    }
    return true;
}

std::optional<std::string> CalcFieldsProblem(const CalcFieldTexts& f) { return FiguresText(f); }

bool CheckCalcFields(FrontEnd& ui, const CalcFieldTexts& f) {
    if (auto e = FiguresText(f)) {
        ui.ShowMessage(*e);
        return false;
    }
    return true;
}

CalcFieldTexts CalcFieldsOf(const ParamTexts& t) {
    return {t.Stocks, t.Gold, t.MonthlyExpences, t.NumSim, t.UPROBankr};
}

namespace {

// The risk a user may aim at; the messages are the wizard's.
bool TargetRiskInRange(FrontEnd& ui, double target) {
    if (target >= 0.01 && target <= 0.99) return true;
    ui.AddLogLine(target < 0.01 ? "Your Risk is too small." : "Your Risk is too big.");
    ui.AddLogLine("Your Risk should be beetween 1% - 99%");
    return false;
}

Outcome<bool> ReadPanelInto(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, bool tableToBeMade) {
    for (const std::string* t : {&panel.Stocks, &panel.Gold, &panel.MonthlyExpences})
        if (!IsFigure(*t)) return false;
    for (const std::string* t : {&panel.NumSim, &panel.UPROBankr})
        if (RealOr(*t, -1) == -1) return false;

    TParameter& p = profile.UserParams;
    if (const Checked read = ReadParamTexts(p, panel, panel.PickerDate); !read) return read.Refused();

    bool ok = false;
    if (p.TodayDayLeft < 0) {
        p.TodayDayLeft = 0;
        LogNoNeedForMorv(ui);
    } else if (p.BusinessDaysLeft < 0 || static_cast<std::size_t>(p.BusinessDaysLeft) >= profile.TableDayRisk.size()) {
        if (tableToBeMade) {
            panel.TodayRisk = FormatFixed(p.TodayRisk * 100, 2);
            ok = true;
        } else {
            ui.AddLogLine("");
            ui.AddLogLine("Today Risk not finded.");
            ui.AddLogLine("First of all create Table Day Risk.");
        }
    } else {
        p.TodayRisk = profile.TableDayRisk[static_cast<std::size_t>(p.BusinessDaysLeft)];
        panel.TodayRisk = FormatFixed(p.TodayRisk * 100, 2);
        ok = true;
    }
    panel.TodayDayLeft = IntText(p.TodayDayLeft);
    // The new table is made for the target: profile.ini may hold one no user could have entered.
    return ok && (!tableToBeMade || TargetRiskInRange(ui, p.TargetRisk));
}

}  // namespace

Outcome<bool> ReadParamPanel(FrontEnd& ui, ProfileState& profile, PanelTexts& panel) {
    return ReadPanelInto(ui, profile, panel, false);
}

Outcome<bool> ReadParamPanelForNewTable(FrontEnd& ui, ProfileState& profile, PanelTexts& panel) {
    return ReadPanelInto(ui, profile, panel, true);
}

Outcome<PanelView> ShowParamPanel(const RunControl& run, TParameter& p, double pickerDateBefore) {
    if (Checked derived = CalcDerivedParams(p, pickerDateBefore); !derived) return derived.Refused();
    PanelView v;
    v.ScreenName = p.ScreenName;
    v.PickerMin = p.StartDate;
    v.PickerMax = p.DateOfBirth + 31046;
    v.PickerDate = run.Today();
    v.TodayRisk = FormatGeneral(p.TodayRisk * 100);
    v.Stocks = FormatGeneral(p.StocksCapital);
    v.Gold = FormatGeneral(p.GoldCapital);
    p.TotalBankroll = p.StocksCapital + p.GoldCapital;
    v.TotalBankroll = FormatGeneral(p.TotalBankroll);
    v.MonthlyExpences = FormatGeneral(p.MonthlyExpences);
    v.Advanced = p.AdvancedUser;
    v.NumSim = IntText(p.NumSim);
    v.Bankruptcy = p.IsBankruptcy;
    v.UPROBankr = IntText(p.UPROBankr);
    v.BusinessDaysLeft = IntText(p.BusinessDaysLeft);
    v.TodayDayLeft = IntText(p.TodayDayLeft);
    return v;
}

Outcome<bool> ReadNewUserFields(const RunControl& run, ProfileState& profile, NewUserTexts& f) {
    TParameter& p = profile.UserParams;
    p.ScreenName = f.ScreenName;
    p.DateOfBirth = f.DateOfBirth;
    p.TargetRisk = RealOr(f.TargetRisk, 5) / 100;
    p.TodayRisk = p.TargetRisk;
    if (const Checked read = ReadParamTexts(p, f, run.Today()); !read) return read.Refused();
    profile.CurrentProfile = p.ScreenName;

    FrontEnd& ui = run.Ui();
    if (p.TodayDayLeft < 0) {
        p.TodayDayLeft = 0;
        LogNoNeedForMorv(ui);
        return false;
    }
    return TargetRiskInRange(ui, p.TargetRisk);
}

bool CheckNewUserFields(FrontEnd& ui, const NewUserTexts& f) {
    return CheckNotEmpty(ui, f.ScreenName, "Screen Name") && CheckNumberAbove(ui, f.TargetRisk, "Target Risk", 0) &&
           CheckCalcFields(ui, CalcFieldsOf(f));
}

bool CheckNewScreenName(const Installation& install, FrontEnd& ui, const ProfileState& profile,
                        const std::string& name) {
    const std::string taken = ScreenNameTakenText;
    if (std::find(profile.ProfileList.begin(), profile.ProfileList.end(), name) != profile.ProfileList.end()) {
        ui.ShowErrorYes(taken);
        return false;
    }
    if (auto e = CheckScreenName(name)) {
        ui.ShowError(*e);
        return false;
    }
    // The list was read at start-up and leaves out what is no profile: the folder itself decides
    // (the file system's own comparison of names included), so nothing there is ever written over.
    const fs::path folder = install.ProfilesDir() / name;
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(folder, ec).type();
    if (type != fs::file_type::not_found) {
        if (ec)
            ui.ShowError("The folder " + folder.string() + " cannot be checked: " + ec.message());
        else
            ui.ShowErrorYes(taken);
        return false;
    }
    return true;
}

}  // namespace morv
