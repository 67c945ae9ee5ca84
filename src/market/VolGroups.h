#pragma once
// The 23 volatility groups: a day's mean volatility measured from RefDayRatio.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morv {

// Upper bounds of the groups; the last one is never compared.
inline constexpr std::array<double, 23> VolBounds{
    0.00268444417, 0.00314709083, 0.0035062525, 0.0038021225, 0.0040878625, 0.0043652625,
    0.00464857167, 0.00494001333, 0.005232215,  0.00550140167, 0.005775275, 0.00607376,
    0.00642635167, 0.00683055,   0.0072788175, 0.0077491975, 0.00835090583, 0.0091001775,
    0.01011414667, 0.01150477083, 0.0135928075, 0.01802705333, 1.0};

// The daily ratio from which volatility is measured, in extended precision.
inline constexpr long double RefDayRatio = 1.0006825L;

// Group index 0..22 of a mean volatility: the first bound at least x, 22 above all.
int32_t FindVolGroup(double x);

// |ratio - RefDayRatio| computed in extended precision, stored as a double.
double VolatOf(double ratio);

inline constexpr std::size_t GroupWindow = 12;
// The group index of each day of a series (oldest first) from the mean Volat of the 12 days
// before it; -1 for the first 12. The days of the group files are sorted by it.
std::vector<int32_t> GroupsOfDays(const std::vector<double>& vooRatios);

}  // namespace morv
