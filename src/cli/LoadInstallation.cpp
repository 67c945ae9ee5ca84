#include "cli/LoadInstallation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/CliErrors.h"
#include "market/MarketData.h"
#include "market/Mortality.h"
#include "market/PriceSeries.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/OpenProfile.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/TextFile.h"

namespace morv::cli {

namespace {

void SelectProfile(const Installation& install, ProfileState& profile, const std::string& name) {
    if (const auto unreadable = ListProfiles(install, profile)) throw RequestRefused(*unreadable + ".");
    const auto& list = profile.ProfileList;
    if (name.empty() || std::find(list.begin(), list.end(), name) == list.end()) {
        // A name is easily mistyped ("demo" for "Demo"): show the ones there are.
        std::vector<std::string> names = list;
        std::sort(names.begin(), names.end());
        std::string there;
        for (const auto& p : names) there += (there.empty() ? "" : ", ") + ("\"" + p + "\"");
        throw RequestRefused("Profile " + name + " not found in " + install.ProfilesDir().string() + ". " +
                      (there.empty() ? std::string("There is no profile yet: morv-cli new-user makes one.")
                                     : "The profiles there: " + there + "."));
    }
}

// A damaged file of the profile is never read as something else: nothing runs on the rest.
[[noreturn]] void RefuseProfile(const std::string& name, const std::string& why) {
    throw RequestRefused("Profile " + name + " cannot be opened: " + why + ".");
}

}  // namespace

void RefuseFolderWithoutData(const Installation& install) {
    const std::filesystem::path& data = install.DataDir();
    std::error_code ec;
    for (const char* item : {"Prices", "Prob_Death", "price_i.txt"})
        if (std::filesystem::exists(data / item, ec)) return;
    throw RequestRefused("The folder " + data.string() +
                  " holds no Morv data (no price series or mortality tables): --home must name a folder that "
                  "does, such as one that morv-cli build-data wrote.");
}

void LoadInstallation(const Installation& install, FrontEnd& ui, MarketData& market, ProfileState& profile,
                      double today, const std::string& name, const InstallationNeeds& needs) {
    if (needs.prices || needs.mortality) RefuseFolderWithoutData(install);
    SelectProfile(install, profile, name);
    const Outcome<OpenedProfile> opened =
        OpenProfile(ui, install, name, {.passOverDamagedTable = needs.remakesTable});
    if (!opened) {
        const morv::Refusal& refused = opened.Refused();
        if (refused.File.empty()) throw RequestRefused(refused.Text);
        RefuseProfile(name, refused.Text);
    }
    if (opened.Value().TableRefused) ui.ShowError(*opened.Value().TableRefused + ".");
    if (needs.ratioFile && !opened.Value().Ratios)
        RefuseProfile(name, "no ratio file in Archive Ratio (best-ratio makes one)");
    TakeOpenedProfile(profile, opened.Value());
    if (needs.prices) LoadAllPrices(install, ui, market);
    if (needs.mortality) LoadProbDeath(install, ui, market);
    LoadSnP500(install, market, today);
}

}  // namespace morv::cli
