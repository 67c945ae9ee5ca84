#include "jobs/NewUserStore.h"

#include "model/DayRiskFile.h"
#include "model/RatioArchive.h"
#include "model/NewProfile.h"
#include "model/ProfileStore.h"

namespace morv {

void StoreNewUser(const Installation& install, const RunControl& run, ProfileState& profile) {
    // Nothing of an unfinished new user is stored once the program ends, not even part of it.
    if (run.StoresHeld()) return;
    // Held from the staging to the move-in: the files appear together for any other process.
    const auto lock = LockProfile(install, profile);
    BuildNewProfile(install, profile, [&] {
        SaveProfile(install, run, profile);
        SaveArchiveRatio(install, run, profile, profile.GroupRatios);
        SaveTableDayRisk(install, run, profile, profile.TableDayRisk);
        return !run.StoresHeld();
    });
}

}  // namespace morv
