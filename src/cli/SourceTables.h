#pragma once
// The source tables of the bundled data: daily log returns of the index and the yearly death
// probabilities by age and sex. Readers refuse a malformed file naming the file and the line.
#include <filesystem>
#include <vector>

namespace morv::cli {

inline constexpr const char* ReturnsFileName = "sp500-daily-log-returns-1928-2000.csv";
inline constexpr const char* MortalityFileName = "us-mortality-2012.csv";
inline constexpr int OldestAge = 109;

// Columns seq,source,log_return; seq counts 1, 2, ... and the returns are oldest first.
std::vector<double> ReadLogReturns(const std::filesystem::path& file);

struct MortalityRates {
    std::vector<double> male, female;  // q by age 0..OldestAge
};
// Columns age,q_male,q_female for the ages 0, 1, ... up to at least OldestAge.
MortalityRates ReadMortalityRates(const std::filesystem::path& file);

}  // namespace morv::cli
