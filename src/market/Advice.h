#pragma once
// Today's advice and the texts of the group list.
#include <optional>
#include <string>

#include "model/Types.h"

namespace morv {

class Session;

struct TodayAdvice {
    std::string GroupText;  // "1".."23"
    std::string UproText;   // "45.23 %"
};

// The advice for the newest day of the history; nullopt with fewer than two days.
// Sets UPROPart of the newest day.
std::optional<TodayAdvice> ShowTodayAdvice(Session& s);

// Line of group index 0..22 in the group list, showing the group as index + 1: " 1:  45.23"
std::string GroupRatioLine(int index, double ratio);

}  // namespace morv
