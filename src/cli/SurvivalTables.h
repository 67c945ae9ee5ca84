#pragma once
// The mortality weights of Prob_Death: the chance that a person aged N is alive k years later.
#include <filesystem>
#include <vector>

#include "cli/SourceTables.h"

namespace morv::cli {

inline constexpr int FirstTableAge = 15;
inline constexpr int LastTableAge = 84;

// Entry k (k = 0 .. OldestAge + 1 - age) is the mean of the male and the female survival
// probability, each the product of (1 - q) over the ages age .. age + k - 1; entry 0 is 1.
std::vector<double> SurvivalCurve(const MortalityRates& rates, int age);

// Writes Prob_Death/N).txt for N = 15..84; returns the number of files.
int WriteSurvivalTables(const std::filesystem::path& home, const MortalityRates& rates);

}  // namespace morv::cli
