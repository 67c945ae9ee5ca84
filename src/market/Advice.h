#pragma once
// Today's advice and the texts of the group list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/RatioArchive.h"  // GroupRatioLine, the line a ratio file shares with the list
#include "model/Types.h"

namespace morv {

class ProfileState;
struct MarketData;

struct TodayAdvice {
    std::string GroupText;  // "1".."23"
    std::string UproText;   // "45.23 %"
};

// The advice for the newest day of the history; nullopt with fewer than two days.
// Sets UPROPart of the newest day.
std::optional<TodayAdvice> ShowTodayAdvice(MarketData& market, const ProfileState& profile);

// The advice rests on the newest stored close; one more than this many business days old is no
// longer today's.
constexpr int64_t MaxAdviceAge = 5;
// The warning that the newest stored day is older than MaxAdviceAge business days before today,
// naming it, its age and how to bring the history up to date; nullopt when it is recent or there
// is no day. readme names the README that tells how (its installed file, when there is one).
std::optional<std::string> AdviceAgeWarning(const std::vector<TSnP500Day>& days, double today,
                                            const std::string& readme = "the README");

}  // namespace morv
