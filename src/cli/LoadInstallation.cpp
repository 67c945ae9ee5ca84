#include "cli/LoadInstallation.h"

#include <algorithm>
#include <filesystem>

#include "cli/CliErrors.h"
#include "engine/ResultFiles.h"
#include "market/Mortality.h"
#include "market/PriceSeries.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/ProfileDamage.h"
#include "model/ProfileStore.h"
#include "jobs/Session.h"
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

void LoadInstallation(Session& s, const std::string& profile, const InstallationNeeds& needs) {
    SelectProfile(s.Install, s.Profile, profile);
    if (auto refused = LoadTableDayRisk(s.Run.Ui(), s.Profile.ProfileDir(), s.Profile.TableDayRisk))
        RefuseProfile(s.Profile, *refused);
    ReadProfileIni(s.Run.Ui(), s.Profile);
    if (auto refused = LoadArchiveRatio(s.Profile.ProfileDir(), s.Profile.GroupRatios)) RefuseProfile(s.Profile, *refused);
    s.Profile.SavedGroupRatios = s.Profile.GroupRatios;
    if (needs.prices) LoadAllPrices(s.Install, s.Run.Ui(), s.Market);
    if (needs.mortality) LoadProbDeath(s.Install, s.Run.Ui(), s.Market);
    LoadSnP500(s.Install, s.Market);
}

}  // namespace morv::cli
