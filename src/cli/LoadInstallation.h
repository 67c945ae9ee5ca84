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
    // The command makes TableDayRisk.txt again: a damaged one is reported, not refused.
    bool remakesTable = false;
    // The command shows the shares of the newest ratio file: a profile without one is refused.
    bool ratioFile = false;
};

// Refuses, in one line, a data folder that holds none of the market data (an empty or a wrong
// --home), rather than naming each of its missing files.
void RefuseFolderWithoutData(const Installation& install);

// RefuseFolderWithoutData when prices or mortality are needed, ListProfiles, OpenProfile of name
// (taken into profile), LoadAllPrices, LoadProbDeath, LoadSnP500 (no day after today).
// Throws RequestRefused for an unknown profile or one OpenProfile refuses: damaged, or a profile.ini,
// ratio file or (unless remakesTable) TableDayRisk.txt that cannot be read. A missing table is
// only reported.
void LoadInstallation(const Installation& install, FrontEnd& ui, MarketData& market, ProfileState& profile,
                      double today, const std::string& name, const InstallationNeeds& needs = {});

}  // namespace morv::cli
