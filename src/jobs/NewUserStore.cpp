#include "jobs/NewUserStore.h"

#include "engine/ResultFiles.h"
#include "model/ProfileStore.h"
#include "model/Session.h"

namespace morv {

void StoreNewUser(Session& s) {
    SaveProfile(s);
    SaveArchiveRatio(s, s.GroupRatios);
    SaveTableDayRisk(s, s.TableDayRisk);
}

}  // namespace morv
