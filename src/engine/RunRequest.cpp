#include "engine/RunRequest.h"

#include "model/Params.h"
#include "model/RunControl.h"

namespace morv {

PathPlan PlanOf(const TParameter& p) {
    return {p.TodayDayLeft, p.StocksCapital, p.DailyExpences, p.IsBankruptcy, p.UPROBankr};
}

SharesUnderTest AllGroups(const GroupArray& ratios) { return {ratios, -1, 0, 1}; }

SharesUnderTest OneGroup(int32_t group, const TRatioEntry& entry) {
    return {GroupArray{}, group, entry.UPROPart, entry.VOOPart};
}

FrontEnd& EngineContext::Log() const { return Run.Ui(); }

}  // namespace morv
