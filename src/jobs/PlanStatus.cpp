/*
 * Holds the capitals recorded after a plan's day against that plan's percentile bands, and words
 * the outcome as a report. PlanStatusOfProfile reads the newest plan and the records, then
 * PlanStatusOf turns each record's date into a business day, interpolates the plan there with
 * PlanOnDay and ranks the capital with PercentileOf. PlanStatusLines renders the finished status
 * without computing anything new about the plan. The records must come oldest first, since
 * NewestRow and the closing sentence take the last element as the newest.
 */
#include "jobs/PlanStatus.h"

#include <algorithm>

#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"

namespace morv {

namespace {

// These are percentile numbers, not indexes: percentile p lies at Wealth[p - 1]. The count must
// match the five entries of PlanStatusRow::Bands, which are filled by the same index.
constexpr std::array<int, 5> ShownBands{10, 25, 50, 75, 90};

// A share run out as the sentence gives it: whole percents, a tenth below 10.
std::string PercentText(double v) {
    // The branch is chosen on the unrounded value, so 9.97 still takes the second one and is
    // rounded to a tenth there.
    return v >= 10 ? FormatFixed(v, 0) : FormatGeneral(ParseReal(FormatFixed(v, 1)).value_or(v));
}

}  // namespace

PlanDay PlanOnDay(const WealthPlan& plan, int32_t day) {
    PlanDay out;
    out.Wealth.fill(plan.Capital);
    if (day <= 0 || plan.Years.empty()) return out;
    // Relies on Years being in ascending order of Day. A day that falls exactly on a year-end
    // finds that year-end itself, so t becomes 1 and its own values come out.
    const auto after = std::find_if(plan.Years.begin(), plan.Years.end(),
                                    [&](const WealthPlanYear& y) { return y.Day >= day; });
    // Beyond the last year-end its values are held, not extrapolated. PlanStatusOf sorts such days
    // out before it asks.
    if (after == plan.Years.end()) {
        out.Wealth = plan.Years.back().Wealth;
        out.RunOutPercent = plan.Years.back().RunOutPercent;
        return out;
    }
    const int32_t fromDay = after == plan.Years.begin() ? 0 : std::prev(after)->Day;
    // The divisor is above 0, because the year-end before lies earlier than day and the found one
    // does not. With year-ends on days 250 and 500, day 300 gives 50 / 250 = 0.2.
    const double t = static_cast<double>(day - fromDay) / (after->Day - fromDay);
    const double fromRunOut = after == plan.Years.begin() ? 0 : std::prev(after)->RunOutPercent;
    out.RunOutPercent = fromRunOut + t * (after->RunOutPercent - fromRunOut);
    for (std::size_t k = 0; k < out.Wealth.size(); ++k) {
        // Before the first year-end every percentile starts from the plan's capital: from 100 to
        // 120 on day 250, day 125 gives 110.
        const double from = after == plan.Years.begin() ? plan.Capital : std::prev(after)->Wealth[k];
        out.Wealth[k] = from + t * (after->Wealth[k] - from);
    }
    return out;
}

int PercentileOf(const PlanDay& day, double capital) {
    // Needs Wealth in ascending order. upper_bound steps past equal values, so a capital exactly
    // at the 50th percentile's wealth gives 50, and on day 0, where all are equal, the plan's own
    // capital gives 99.
    return static_cast<int>(std::upper_bound(day.Wealth.begin(), day.Wealth.end(), capital) - day.Wealth.begin());
}

int32_t PlanBusinessDay(const WealthPlan& plan, double dateOfBirth, double date) {
    // Both counts run down to the same end, so their difference is the days passed: 5000 left on
    // the plan's day and 4900 on date give 100. Both need the same date of birth.
    return BusinessDaysTo85th(dateOfBirth, plan.Date) - BusinessDaysTo85th(dateOfBirth, date);
}

PlanStatus PlanStatusOf(WealthPlan plan, const std::vector<CapitalRecord>& records, double dateOfBirth) {
    PlanStatus status;
    const int32_t last = plan.Years.empty() ? 0 : plan.Years.back().Day;
    for (const CapitalRecord& r : records) {
        // A record of the plan's own day is skipped too, as only later capitals say how the plan
        // is going.
        if (r.Date <= plan.Date) continue;
        const int32_t day = PlanBusinessDay(plan, dateOfBirth, r.Date);
        if (day > last) {
            status.PastPlanEnd.push_back(r);
            continue;
        }
        const PlanDay on = PlanOnDay(plan, day);
        PlanStatusRow row{r, day, PercentileOf(on, r.Stocks), on.RunOutPercent, {}};
        for (std::size_t b = 0; b < ShownBands.size(); ++b)
            row.Bands[b] = on.Wealth[static_cast<std::size_t>(ShownBands[b] - 1)];
        status.Rows.push_back(row);
    }
    // Moved only now, because the loop above reads plan for every record.
    status.Plan = std::move(plan);
    return status;
}

// The pointer leads into status.Rows, so it must not outlive status or a change to its rows.
const PlanStatusRow* NewestRow(const PlanStatus& status) {
    // Records are oldest first and a later day has a later business day: any past the plan's end are the newest.
    return status.Rows.empty() || !status.PastPlanEnd.empty() ? nullptr : &status.Rows.back();
}

Outcome<PlanStatus> PlanStatusOfProfile(const std::filesystem::path& profileDir, double dateOfBirth) {
    // Two layers to tell apart: a refused Outcome is a plan that did not read and is passed on
    // unchanged, while an empty optional means that none is kept yet.
    Outcome<std::optional<WealthPlan>> plan = NewestWealthPlan(profileDir);
    if (!plan) return plan.Refused();
    if (!plan.Value())
        return RefusalOf("The profile keeps no plan yet: each \"Calculate EV\" keeps its wealth bands as the plan "
                         "of its day.");
    Outcome<std::vector<CapitalRecord>> records = ReadCapitalRecords(profileDir / CapitalRecordsFileName);
    if (!records) return records.Refused();
    return PlanStatusOf(std::move(*plan.Value()), records.Value(), dateOfBirth);
}

std::string Ordinal(int n) {
    const int tens = n % 100, ones = n % 10;
    // The teens are tested first, on the last two digits: 11 and 111 end in "th", although their
    // last digit alone would give "st".
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

std::vector<std::string> PlanStatusLines(const PlanStatus& status) {
    const WealthPlan& plan = status.Plan;
    const std::string planDay = FormatDateDMY(plan.Date);
    std::vector<std::string> lines;
    lines.push_back("Plan of " + planDay + ": stock capital " + FormatFixed(plan.Capital, 2) + ", " +
                    std::to_string(plan.Paths) + " of " + std::to_string(plan.Sims) +
                    " paths; between two year-ends each percentile is interpolated linearly by business day.");
    for (const PlanStatusRow& r : status.Rows) {
        std::string line = FormatDateDMY(r.Record.Date) + " (business day " + std::to_string(r.Day) +
                           "): " + FormatFixed(r.Record.Stocks, 2) + " at the " + Ordinal(r.Percentile) +
                           " percentile; plan";
        for (std::size_t b = 0; b < ShownBands.size(); ++b)
            line += std::string(b ? ", " : " ") + Ordinal(ShownBands[b]) + " " + FormatFixed(r.Bands[b], 2);
        lines.push_back(line + "; run out " + FormatFixed(r.RunOutPercent, 2) + " %");
    }
    for (const CapitalRecord& r : status.PastPlanEnd)
        lines.push_back(FormatDateDMY(r.Date) + ": " + FormatFixed(r.Stocks, 2) + " lies after the plan's last day, " +
                        std::to_string(plan.Years.back().Day) + " business days from it.");
    // Records past the plan's end are newer than every row, so the closing sentence must be about
    // them, and returning here keeps an older row from being presented as the present state.
    if (!status.PastPlanEnd.empty()) {
        lines.push_back("The capital of " + FormatDateDMY(status.PastPlanEnd.back().Date) +
                        " lies after the last day of the plan of " + planDay +
                        ": a \"Calculate EV\" of today keeps a plan to hold it against.");
        return lines;
    }
    if (status.Rows.empty()) {
        lines.push_back("No capital is recorded after " + planDay + ": record one with \"Record today's capital\".");
        return lines;
    }
    const PlanStatusRow& now = status.Rows.back();
    lines.push_back("The capital of " + FormatDateDMY(now.Record.Date) + " is at the " + Ordinal(now.Percentile) +
                    " percentile of the plan of " + planDay + "; " + PercentText(now.RunOutPercent) +
                    " % of its paths had run out by now.");
    return lines;
}

}  // namespace morv
