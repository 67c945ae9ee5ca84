#include "market/Advice.h"

#include "model/Format.h"
#include "model/Session.h"

namespace morv {

std::optional<TodayAdvice> ShowTodayAdvice(Session& s) {
    if (s.SnP500Data.size() < 2) return std::nullopt;
    TSnP500Day& newest = s.SnP500Data.back();
    const int32_t g = newest.Group;
    if (g < 0 || g >= GroupCount) return std::nullopt;
    const double r = s.GroupRatios[g];
    newest.UPROPart = r;
    return TodayAdvice{std::to_string(g + 1), FormatFixed(r * 100, 2) + " %"};
}

std::string GroupRatioLine(int index, double ratio) {
    return Format(" %2d:  %.2f", {static_cast<int64_t>(index + 1), ratio * 100});
}

}  // namespace morv
