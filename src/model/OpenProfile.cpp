#include "model/OpenProfile.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "model/DayRiskFile.h"
#include "model/Installation.h"
#include "model/ProfileDamage.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RatioArchive.h"

namespace morv {

Outcome<OpenedProfile> OpenProfile(FrontEnd& ui, const Installation& install, const std::string& name,
                                   OpenRules rules) {
    const std::filesystem::path folder = install.ProfilesDir() / name;
    if (const std::string damage = ProfileDamage(folder); !damage.empty())
        return RefusalOf(DamagedProfileText(name, folder, damage));
    const auto fileRefused = [&folder](std::string what) { return Refusal{folder, 0, {}, std::move(what)}; };

    ProfileState read(install.ProfilesDir());
    read.CurrentProfile = name;
    OpenedProfile opened;
    opened.Name = name;
    // A table that reads is never empty: an empty one is still the missing file's.
    if (const Checked table = LoadTableDayRisk(ui, read.ProfileDir(), read.TableDayRisk); !table) {
        if (!rules.passOverDamagedTable) return fileRefused(table.Refused().Message());
        opened.TableRefused = table.Refused().Message();
    } else if (!read.TableDayRisk.empty()) {
        opened.Table = std::move(read.TableDayRisk);
    }
    if (const Checked loaded = LoadProfile(ui, read); !loaded) return fileRefused(loaded.Refused().Message());
    opened.Params = read.UserParams;
    // No share that a file holds is NaN: still NaN, no ratio file was read.
    GroupArray shares;
    shares.fill(std::numeric_limits<double>::quiet_NaN());
    if (const Checked ratios = LoadArchiveRatio(read.ProfileDir(), shares); !ratios)
        return fileRefused(ratios.Refused().Message());
    if (!std::isnan(shares[0])) opened.Ratios = shares;
    return opened;
}

void TakeOpenedProfile(ProfileState& profile, const OpenedProfile& opened) {
    profile.CurrentProfile = opened.Name;
    profile.UserParams = opened.Params;
    if (opened.Table) profile.TableDayRisk = *opened.Table;
    if (opened.Ratios) profile.GroupRatios = *opened.Ratios;
    profile.SavedGroupRatios = profile.GroupRatios;
}

}  // namespace morv
