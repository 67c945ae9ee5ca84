#pragma once
// The start-up steps for one profile, shared by the subcommands that work on a profile.
#include <string>

namespace morv {
class FrontEnd;
class Installation;
struct MarketData;
class ProfileState;
}

namespace morv::cli {

struct InstallationNeeds {
    bool prices = true;     // the price series of all days and of the 23 groups
    bool mortality = true;  // the tables of Prob_Death
};

// ListProfiles, CurrentProfile := name, LoadTableDayRisk, LoadProfile, LoadArchiveRatio
// (then SavedGroupRatios := GroupRatios), LoadAllPrices, LoadProbDeath, LoadSnP500 (no day after today).
// Throws Refusal for an unknown or damaged profile (ProfileDamage) or a profile.ini that cannot be read.
void LoadInstallation(const Installation& install, FrontEnd& ui, MarketData& market, ProfileState& profile,
                      double today, const std::string& name, const InstallationNeeds& needs = {});

}  // namespace morv::cli
