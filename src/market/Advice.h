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

// Line i of the group list: " 1:  45.23"
std::string GroupRatioLine(int group, double ratio);

}  // namespace morv
