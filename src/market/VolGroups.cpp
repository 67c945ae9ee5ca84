/*
 * Assigns mean volatilities to groups by binary search over VolBounds, for one value or for each
 * day of a series.
 */
#include "market/VolGroups.h"

#include <algorithm>
#include <cmath>

namespace morv {

int32_t FindVolGroup(double x) {
    int32_t lo = 0, hi = 22;
    while (lo < hi) {
        // For x = 0.005 mid runs through 11, 5, 8 and 7, and the search ends at 8.
        int32_t mid = (lo + hi) / 2;
        if (VolBounds[mid] >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

double VolatOf(double ratio) { return static_cast<double>(std::fabs(static_cast<long double>(ratio) - RefDayRatio)); }

std::vector<int32_t> GroupsOfDays(const std::vector<double>& vooRatios) {
    std::vector<double> volat(vooRatios.size());
    std::transform(vooRatios.begin(), vooRatios.end(), volat.begin(), VolatOf);
    std::vector<int32_t> groups(vooRatios.size(), -1);
    // Day i itself stays out of its mean: day 12 uses days 0 to 11.
    for (std::size_t i = GroupWindow; i < volat.size(); ++i) {
        double sum = 0;
        for (std::size_t j = i - GroupWindow; j < i; ++j) sum += volat[j];
        groups[i] = FindVolGroup(sum / static_cast<double>(GroupWindow));
    }
    return groups;
}

}  // namespace morv
