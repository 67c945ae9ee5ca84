#pragma once
#include <cstdint>

namespace morv {

// The calculations of the program, stored in one byte: the four of the main window and the new
// user, and the explanation of today's share that the charts window asks for.
enum class TCalculationCase : uint8_t {
    ccBestRatio = 0,
    ccNewUser = 1,
    ccRecalcDailyRisks = 2,
    ccCalculateEV = 3,
    ccExplainShare = 4
};

}  // namespace morv
