#include "market/Advice.h"

#include "model/Dates.h"
#include "model/Format.h"
#include "market/MarketData.h"
#include "model/ProfileState.h"

namespace morv {

std::optional<TodayAdvice> ShowTodayAdvice(MarketData& market, const ProfileState& profile) {
    if (market.SnP500Data.size() < 2) return std::nullopt;
    TSnP500Day& newest = market.SnP500Data.back();
    const int32_t g = newest.Group;
    if (g < 0 || g >= GroupCount) return std::nullopt;
    const double r = profile.GroupRatios[g];
    newest.UPROPart = r;
    return TodayAdvice{std::to_string(g + 1), FormatFixed(r * 100, 2) + " %"};
}

std::optional<std::string> AdviceAgeWarning(const std::vector<TSnP500Day>& days, double today,
                                            const std::string& readme) {
    if (days.empty()) return std::nullopt;
    const double newest = days.back().Date;
    const int64_t age = BusinessDaysAfter(newest, today);
    if (age <= MaxAdviceAge) return std::nullopt;
    return Format("Today's advice rests on the newest stored S&P 500 day, %s, which is %d business days old "
                  "(today is %s). Bring the history up to date with \"Import closes...\" in the main window or "
                  "morv-cli import-closes FILE (see \"Bringing the history up to date\" in %s), then ask "
                  "for the advice again.",
                  {FormatDateDMY(newest), age, FormatDateDMY(today), readme});
}

}  // namespace morv
