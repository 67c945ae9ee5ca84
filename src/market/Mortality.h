#pragma once
// Mortality tables Prob_Death/N).txt and the death weight of a simulated business day.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

class FrontEnd;
class Installation;
class ProfileState;
class RunControl;
struct MarketData;

// One survival probability 0 to 1 per line, or the refusal: "File <path> not found" for a missing
// file, else the file (and the line) of one that is not a regular file, is too large, or holds a
// line that is not a probability 0 to 1.
Outcome<TArrayReal> ReadProbDeathTable(const std::filesystem::path& file);

// Reads the tables of ages 15..84 into ProbDeathTables; each failed file is a log line (its
// refusal's message and "."), leaves its table empty and is kept in ProbDeathRefusal.
void LoadProbDeath(const Installation& install, FrontEnd& ui, MarketData& market);

// The weight of a bankruptcy on business day i from today: the chance to be alive then.
class DeathWeight {
public:
    // Fails (nullopt, with the reason in error) when the age has no table or the table
    // does not reach the year of business day `days`.
    static std::optional<DeathWeight> For(const std::vector<TArrayReal>& tables, double today, double dateOfBirth,
                                          int32_t days, std::string& error);
    // Of the market's tables; the age's table that could not be read is named by its refusal
    // ("No mortality table for age 60: <path> line 3: ...").
    static std::optional<DeathWeight> For(const MarketData& market, double today, double dateOfBirth, int32_t days,
                                          std::string& error);
    // Of today's date, the profile's date of birth and the market's tables.
    static std::optional<DeathWeight> For(const RunControl& run, const MarketData& market, const ProfileState& profile,
                                          int32_t days, std::string& error);

    int32_t Age() const { return age_; }
    int32_t Offset() const { return offset_; }
    // Year index k of business day i (1-based).
    int32_t YearOf(int32_t day) const;
    double operator()(int32_t day) const;

private:
    DeathWeight(const TArrayReal* table, int32_t age, int32_t offset) : table_(table), age_(age), offset_(offset) {}
    const TArrayReal* table_;
    int32_t age_;
    int32_t offset_;
};

// Running sums of a weighted pass over BankruptByDay[1..days].
struct WeightedSums {
    double total = 0;
    double weighted = 0;
};
WeightedSums WeightedPass(const TArrayInt& bankruptByDay, int32_t days, const DeathWeight& w);
// The same pass, calling onDay(i, sums so far) after each day i, for the progress lines.
template <class OnDay>
WeightedSums WeightedPass(const TArrayInt& bankruptByDay, int32_t days, const DeathWeight& w, OnDay onDay) {
    WeightedSums sums;
    for (int32_t i = 1; i <= days && static_cast<std::size_t>(i) < bankruptByDay.size(); ++i) {
        sums.total += bankruptByDay[i];
        sums.weighted += bankruptByDay[i] * w(i);
        onDay(i, sums);
    }
    return sums;
}

// The death weight for a calculation over `days` business days, or nullopt with the reason
// logged, so that the calculation can refuse to run.
std::optional<DeathWeight> DeathWeightOrRefuse(const RunControl& run, const MarketData& market,
                                               const ProfileState& profile, int32_t days);

}  // namespace morv
