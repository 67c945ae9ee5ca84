#include "model/Params.h"

#include <cmath>
#include <limits>

#include "model/Calendar.h"
#include "model/Format.h"

namespace morv {

namespace {

constexpr long double BusinessDaysPerMonth = 20.933L;

constexpr const char* NoDayCountText = "Invalid floating point operation";

// A whole day count; one that is not finite or so large that the difference of two would not
// fit the 32-bit fields is none rather than a wrapped number.
std::optional<int32_t> RoundToDays(long double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<int32_t>::max() / 2) return std::nullopt;
    return static_cast<int32_t>(RoundHalfEven(v));
}

std::optional<int32_t> DaysTo85th(double dateOfBirth, double referenceDate) {
    const long double endDay = std::trunc(dateOfBirth + DaysTo85thBirthdayL);
    const long double referenceDay = std::trunc(static_cast<long double>(referenceDate));
    const long double calendarDaysLeft = endDay - referenceDay;
    return RoundToDays(calendarDaysLeft * BusinessDaysPerYearL / DaysPerYearL);
}

}  // namespace

std::optional<DerivedProblem> DerivedParamsProblem(double monthlyExpences, double goldCapital) {
    const double daily = static_cast<double>(monthlyExpences / BusinessDaysPerMonth);
    if (!(daily > 0) || !std::isfinite(daily))
        return DerivedProblem{"MonthlyExpences", "Field Monthly Expences should be greater then 0!"};
    const long double goldDays = goldCapital / static_cast<long double>(daily);
    if (!(std::fabs(goldDays) <= MaxDayCount)) {
        const double bound = std::floor(static_cast<double>(MaxDayCount * static_cast<long double>(daily)));
        return DerivedProblem{"GoldCapital", "Field Gold should not be greater then " + FormatGeneral(bound) +
                                                 " with Monthly Expences of " + FormatGeneral(monthlyExpences) + "!"};
    }
    return std::nullopt;
}

int32_t BusinessDaysTo85th(double dateOfBirth, double referenceDate) {
    const std::optional<int32_t> days = DaysTo85th(dateOfBirth, referenceDate);
    if (!days) throw CalcError(NoDayCountText);
    return *days;
}

Checked CalcDerivedParams(TParameter& p, double referenceDate) {
    p.DailyExpences = static_cast<double>(p.MonthlyExpences / BusinessDaysPerMonth);
    const std::optional<int32_t> daysLeft = DaysTo85th(p.DateOfBirth, referenceDate);
    if (!daysLeft) return RefusalOf(NoDayCountText);
    p.BusinessDaysLeft = *daysLeft;

    if (auto problem = DerivedParamsProblem(p.MonthlyExpences, p.GoldCapital))
        return Refusal{{}, 0, problem->key, problem->message};
    // Within the bound just checked, the gold's days always make a day count.
    const std::optional<int32_t> goldDays = RoundToDays(p.GoldCapital / static_cast<long double>(p.DailyExpences));
    if (!goldDays) return RefusalOf(NoDayCountText);
    p.TodayDayLeft = p.BusinessDaysLeft - *goldDays;
    return Done{};
}

}  // namespace morv
