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

void SelectProfile(Session& s, const std::string& profile) {
    ListProfiles(s.Install, s.Profile);
    const auto& list = s.Profile.ProfileList;
    if (profile.empty() || std::find(list.begin(), list.end(), profile) == list.end())
        throw Refusal("Profile " + profile + " not found in " + s.Install.ProfilesDir().string() + ".");
    const std::filesystem::path folder = s.Install.ProfilesDir() / profile;
    if (const std::string damage = ProfileDamage(folder); !damage.empty())
        throw Refusal(DamagedProfileText(profile, folder, damage));
    s.Profile.CurrentProfile = profile;
}

// A damaged file of the profile is never read as something else: nothing runs on the rest.
[[noreturn]] void RefuseProfile(const ProfileState& profile, const std::string& why) {
    throw Refusal("Profile " + profile.CurrentProfile + " cannot be opened: " + why + ".");
}

void ReadProfileIni(Session& s) {
    try {
        LoadProfile(s.Run.Ui(), s.Profile);
    } catch (const DataFileError& e) {
        RefuseProfile(s.Profile, e.what());
    }
}

}  // namespace

void LoadInstallation(Session& s, const std::string& profile, const InstallationNeeds& needs) {
    SelectProfile(s, profile);
    if (auto refused = LoadTableDayRisk(s, s.Profile.TableDayRisk)) RefuseProfile(s.Profile, *refused);
    ReadProfileIni(s);
    if (auto refused = LoadArchiveRatio(s, s.Profile.GroupRatios)) RefuseProfile(s.Profile, *refused);
    s.Profile.SavedGroupRatios = s.Profile.GroupRatios;
    if (needs.prices) LoadAllPrices(s.Install, s.Run.Ui(), s.Market);
    if (needs.mortality) LoadProbDeath(s.Install, s.Run.Ui(), s.Market);
    LoadSnP500(s.Install, s.Market);
}

}  // namespace morv::cli
