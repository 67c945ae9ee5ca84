#include "cli/LoadInstallation.h"

#include <algorithm>
#include <filesystem>

#include "cli/CliErrors.h"
#include "engine/ResultFiles.h"
#include "market/MarketData.h"
#include "market/Mortality.h"
#include "market/PriceSeries.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/ProfileDamage.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/TextFile.h"

namespace morv::cli {

namespace {

void SelectProfile(const Installation& install, ProfileState& profile, const std::string& name) {
    ListProfiles(install, profile);
    const auto& list = profile.ProfileList;
    if (name.empty() || std::find(list.begin(), list.end(), name) == list.end())
        throw Refusal("Profile " + name + " not found in " + install.ProfilesDir().string() + ".");
    const std::filesystem::path folder = install.ProfilesDir() / name;
    if (const std::string damage = ProfileDamage(folder); !damage.empty())
        throw Refusal(DamagedProfileText(name, folder, damage));
    profile.CurrentProfile = name;
}

// A damaged file of the profile is never read as something else: nothing runs on the rest.
[[noreturn]] void RefuseProfile(const ProfileState& profile, const std::string& why) {
    throw Refusal("Profile " + profile.CurrentProfile + " cannot be opened: " + why + ".");
}

void ReadProfileIni(FrontEnd& ui, ProfileState& profile) {
    try {
        LoadProfile(ui, profile);
    } catch (const DataFileError& e) {
        RefuseProfile(profile, e.what());
    }
}

}  // namespace

void LoadInstallation(const Installation& install, FrontEnd& ui, MarketData& market, ProfileState& profile,
                      double today, const std::string& name, const InstallationNeeds& needs) {
    SelectProfile(install, profile, name);
    if (auto refused = LoadTableDayRisk(ui, profile.ProfileDir(), profile.TableDayRisk)) RefuseProfile(profile, *refused);
    ReadProfileIni(ui, profile);
    if (auto refused = LoadArchiveRatio(profile.ProfileDir(), profile.GroupRatios)) RefuseProfile(profile, *refused);
    profile.SavedGroupRatios = profile.GroupRatios;
    if (needs.prices) LoadAllPrices(install, ui, market);
    if (needs.mortality) LoadProbDeath(install, ui, market);
    LoadSnP500(install, market, today);
}

}  // namespace morv::cli
