#include "market/VolGroups.h"

#include <cmath>

namespace morv {

int32_t FindVolGroup(double x) {
    int32_t lo = 0, hi = 22;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (VolBounds[mid] >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

double VolatOf(double ratio) { return static_cast<double>(std::fabs(static_cast<long double>(ratio) - RefDayRatio)); }

}  // namespace morv
