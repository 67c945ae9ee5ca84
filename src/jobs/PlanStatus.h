#pragma once
// How the plan is going: each capital recorded after the newest plan's day, held against that
// plan's paths on the same business day.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/CapitalRecords.h"
#include "model/Refusal.h"
#include "model/WealthPlan.h"

namespace morv {

// The plan's wealth on a business day from its day: its capital on day 0, the year-ends' values
// on their days and, between two of them, each percentile linearly interpolated by business day.
struct PlanDay {
    std::array<double, PlanPercentiles> Wealth{};
    double RunOutPercent = 0;
};
PlanDay PlanOnDay(const WealthPlan& plan, int32_t day);

// The percentile of the plan's paths a capital stands at: the number of percentiles 1..99 whose
// wealth is at or below it (0 below all of them, 99 at or above the last).
int PercentileOf(const PlanDay& day, double capital);

struct PlanStatusRow {
    CapitalRecord Record;
    int32_t Day = 0;  // business days after the plan's day
    int Percentile = 0;
    double RunOutPercent = 0;
    std::array<double, 5> Bands{};  // the 10th, 25th, 50th, 75th and 90th percentile that day
};

struct PlanStatus {
    WealthPlan Plan;
    std::vector<PlanStatusRow> Rows;          // the records after the plan's day, within its run
    std::vector<CapitalRecord> PastPlanEnd;   // records after the plan's last business day
};

// The row of the newest recorded capital; null without a record after the plan's day, or when the
// newest lies past the plan's last day (then nothing in the plan tells where it stands).
const PlanStatusRow* NewestRow(const PlanStatus& status);

// The business days of dateOfBirth's calendar from the plan's day to date, as the EV run of the
// plan's day counted them.
int32_t PlanBusinessDay(const WealthPlan& plan, double dateOfBirth, double date);
PlanStatus PlanStatusOf(WealthPlan plan, const std::vector<CapitalRecord>& records, double dateOfBirth);

// The status of the profile in profileDir from its newest plan and its recorded capitals. Refused
// when there is no plan, or a file does not read (naming it and the line).
Outcome<PlanStatus> PlanStatusOfProfile(const std::filesystem::path& profileDir, double dateOfBirth);

// The report: the plan, a line per record and the sentence on the newest one.
std::vector<std::string> PlanStatusLines(const PlanStatus& status);
// "1st", "2nd", "3rd", "4th", "11th", "21st"...
std::string Ordinal(int n);

}  // namespace morv
