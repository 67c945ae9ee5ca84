#include "jobs/NewUserStore.h"

#include "engine/ResultFiles.h"
#include "model/NewProfile.h"
#include "model/ProfileStore.h"
#include "jobs/Session.h"

namespace morv {

void StoreNewUser(Session& s) {
    // Nothing of an unfinished new user is stored once the program ends, not even part of it.
    const auto closing = [&s] { return s.Run.AppClosing && s.Run.NewUserPending; };
    if (closing()) return;
    // Held from the staging to the move-in: the files appear together for any other process.
    const auto lock = LockProfile(s.Install, s.Profile);
    BuildNewProfile(s.Install, s.Profile, [&] {
        SaveProfile(s.Install, s.Run, s.Profile);
        SaveArchiveRatio(s.Install, s.Run, s.Profile, s.Profile.GroupRatios);
        SaveTableDayRisk(s.Install, s.Run, s.Profile, s.Profile.TableDayRisk);
        return !closing();
    });
}

}  // namespace morv
