#pragma once
// The parameters of one profile and the values derived from them.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/Refusal.h"

namespace morv {

struct TParameter {
    std::string ScreenName;
    double DateOfBirth = 0;
    double StartDate = 0;
    double TargetRisk = 0;
    double RealRisk = 0;
    double TodayRisk = 0;
    double StocksCapital = 0;
    double GoldCapital = 0;
    double TotalBankroll = 0;
    double MonthlyExpences = 0;
    double DailyExpences = 0;
    bool AdvancedUser = false;
    int64_t NumSim = 0;
    bool IsBankruptcy = false;
    int32_t UPROBankr = 0;
    int32_t BusinessDaysLeft = 0;
    int32_t TodayDayLeft = 0;
};

// No amount of dollars above this is taken: far beyond any private portfolio, and below it the
// simulated capital, its sums and the archive names stay exact.
inline constexpr double MaxAmount = 1e12;
// The business days the gold pays for, like every day count, fit a 32-bit field with room for
// the difference of two.
inline constexpr int32_t MaxDayCount = std::numeric_limits<int32_t>::max() / 2;

// The youngest a new user may be, in days (15 years): the date pickers of the new user stop there.
inline constexpr double YoungestNewUserDays = 5479;

// Raised by BusinessDaysTo85th when the dates give no day count.
class CalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why the derived values cannot be computed from these expenses and this gold, in the words of
// the field checks, with the profile.ini key of the field to blame; nullopt when they can.
struct DerivedProblem {
    std::string key;      // "MonthlyExpences" or "GoldCapital"
    std::string message;  // "Field Monthly Expences should be greater then 0!"
};
std::optional<DerivedProblem> DerivedParamsProblem(double monthlyExpences, double goldCapital);

// The business days from the reference date to the 85th birthday, as BusinessDaysLeft counts them.
// Throws CalcError when the dates lie too far apart for a day count.
int32_t BusinessDaysTo85th(double dateOfBirth, double referenceDate);

// Recomputes DailyExpences, BusinessDaysLeft and TodayDayLeft for the reference date. Refused with
// the DerivedParamsProblem message and key (zero, tiny or non-finite expenses, gold worth more
// business days than a day count holds): the first two fields already hold their new values then.
// Dates too far apart for a day count are refused with "Invalid floating point operation", with
// only DailyExpences new.
Checked CalcDerivedParams(TParameter& p, double referenceDate);

}  // namespace morv
