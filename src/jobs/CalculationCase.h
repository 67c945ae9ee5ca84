#pragma once
#include <cstdint>

namespace morv {

// The four calculations of the program, stored in one byte.
enum class TCalculationCase : uint8_t { ccBestRatio = 0, ccNewUser = 1, ccRecalcDailyRisks = 2, ccCalculateEV = 3 };

}  // namespace morv
