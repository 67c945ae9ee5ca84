#include "market/BundledDays.h"

#include "model/Dates.h"

namespace morv {

double BundledFirstDate() { return EncodeDate(1928, 1, 4); }

double BundledNewestDate() { return EncodeDate(2001, 1, 2); }

double SaturdaySessionsEnd() { return EncodeDate(1952, 6, 1); }

bool HasEstimatedDates(const std::vector<double>& dates) {
    return !dates.empty() && dates.front() == BundledFirstDate();
}

}  // namespace morv
