// profile.ini: the profile reader on any text, and the parameters it read stored and read again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "IniNames.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "model/TextFile.h"

namespace {

using namespace morv;

// The stored text has 15 significant digits; the percent keys are also scaled by 100 and back.
bool Close(double a, double b) { return std::fabs(a - b) <= 1e-300 + 1e-12 * std::max(std::fabs(a), std::fabs(b)); }

std::string AsStored(std::string value) {
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return std::string(fuzz::TrimBlanks(value));
}

void CheckSameParameters(const TParameter& a, const TParameter& b) {
    FUZZ_CHECK(b.ScreenName == AsStored(a.ScreenName));
    FUZZ_CHECK(FormatDateDMY(a.DateOfBirth) == FormatDateDMY(b.DateOfBirth));
    FUZZ_CHECK(FormatDateDMY(a.StartDate) == FormatDateDMY(b.StartDate));
    FUZZ_CHECK(Close(a.TargetRisk, b.TargetRisk) && Close(a.TodayRisk, b.TodayRisk));
    FUZZ_CHECK(Close(a.StocksCapital, b.StocksCapital) && Close(a.GoldCapital, b.GoldCapital));
    FUZZ_CHECK(Close(a.MonthlyExpences, b.MonthlyExpences));
    FUZZ_CHECK(a.BusinessDaysLeft == b.BusinessDaysLeft && a.TodayDayLeft == b.TodayDayLeft);
    FUZZ_CHECK(a.AdvancedUser == b.AdvancedUser && a.IsBankruptcy == b.IsBankruptcy);
    FUZZ_CHECK(a.NumSim == b.NumSim && a.UPROBankr == b.UPROBankr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    NullFrontEnd ui;
    const Installation install{DataFolders{fuzz::Home().path(), fuzz::Home().path()}, fuzz::Home().path()};
    const RunControl run(ui);
    ProfileState profile(install.ProfilesDir());
    profile.CurrentProfile = "Fuzz";
    fuzz::Home().Write("Profiles/Fuzz/profile.ini", text);
    if (const Checked loaded = LoadProfile(ui, profile); !loaded) {
        // A refused profile names its file and changes nothing.
        FUZZ_CHECK(loaded.Refused().Message().find("profile.ini") != std::string::npos);
        FUZZ_CHECK(profile.UserParams.ScreenName.empty() && profile.UserParams.NumSim == 0);
        return 0;
    }
    const TParameter first = profile.UserParams;
    SaveProfile(install, run, profile);
    // What the program stored itself must always load again.
    FUZZ_CHECK(LoadProfile(ui, profile).Ok());
    CheckSameParameters(first, profile.UserParams);
    return 0;
}
