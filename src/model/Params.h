#pragma once
// The parameters of one profile and the values derived from them.
#include <cstdint>
#include <stdexcept>
#include <string>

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

// Raised when the derived values cannot be computed (zero monthly expenses).
class CalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Recomputes DailyExpences, BusinessDaysLeft and TodayDayLeft for the reference date.
// Throws CalcError on zero daily expenses; the first two fields already hold their new values then.
void CalcDerivedParams(TParameter& p, double referenceDate);

}  // namespace morv
