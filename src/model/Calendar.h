#pragma once
// The program's year: 365.25 calendar days, 251.2 business days; the 85th birthday 85 such years
// after birth. The derived parameters and the archived table's dates compute in extended
// precision, the death weight in double, and 251.2 is not exact in either: each keeps its form.
namespace morv {

inline constexpr long double DaysPerYearL = 365.25L;
inline constexpr long double BusinessDaysPerYearL = 251.2L;
inline constexpr long double DaysTo85thBirthdayL = 31046.25L;

inline constexpr double DaysPerYear = 365.25;
inline constexpr double BusinessDaysPerYear = 251.2;

}  // namespace morv
