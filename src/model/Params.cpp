#include "model/Params.h"

#include <cmath>
#include <limits>

#include "model/Calendar.h"
#include "model/Format.h"

namespace morv {

namespace {

constexpr long double BusinessDaysPerMonth = 20.933L;

// A whole day count; one that is not finite or so large that the difference of two would not
// fit the 32-bit fields is a calculation error rather than a wrapped number.
int32_t RoundToDays(long double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<int32_t>::max() / 2)
        throw CalcError("Invalid floating point operation");
    return static_cast<int32_t>(RoundHalfEven(v));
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
    const long double endDay = std::trunc(dateOfBirth + DaysTo85thBirthdayL);
    const long double referenceDay = std::trunc(static_cast<long double>(referenceDate));
    const long double calendarDaysLeft = endDay - referenceDay;
    return RoundToDays(calendarDaysLeft * BusinessDaysPerYearL / DaysPerYearL);
}

void CalcDerivedParams(TParameter& p, double referenceDate) {
    p.DailyExpences = static_cast<double>(p.MonthlyExpences / BusinessDaysPerMonth);
    p.BusinessDaysLeft = BusinessDaysTo85th(p.DateOfBirth, referenceDate);

    if (auto problem = DerivedParamsProblem(p.MonthlyExpences, p.GoldCapital)) throw CalcError(problem->message);
    const int32_t goldDays = RoundToDays(p.GoldCapital / static_cast<long double>(p.DailyExpences));
    p.TodayDayLeft = p.BusinessDaysLeft - goldDays;
}

}  // namespace morv
