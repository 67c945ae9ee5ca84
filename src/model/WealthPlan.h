#pragma once
// The plan an EV run leaves: its day, its capital, and for the end of each year of the run the
// share of paths run out by then and the wealth at each percentile 1..99 of its paths. One file
// per day under the profile's folder "Plans", "Plan dd.mm.yyyy.txt"; a later run of the same day
// replaces it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Refusal.h"

namespace morv {

class Installation;
class ProfileState;
class RunControl;

inline constexpr const char* PlansFolderName = "Plans";
inline constexpr int PlanPercentiles = 99;

struct WealthPlanYear {
    int32_t Day = 0;             // business days from the plan's day
    double RunOutPercent = 0;    // of all paths, run out on or before Day
    std::array<double, PlanPercentiles> Wealth{};  // [k - 1]: the k-th percentile, ascending
};

struct WealthPlan {
    double Date = 0;     // the whole day of the run
    double Capital = 0;  // the stock capital every path starts from
    int32_t Paths = 0;   // the paths the percentiles are taken from
    int32_t Sims = 0;    // the paths of the run, which the run-out share counts
    std::vector<WealthPlanYear> Years;
};

std::string PlanFileName(double date);
std::string WealthPlanText(const WealthPlan& plan);
// The plan of the file. A file that is not a regular file, too large, or that does not hold, in
// order, Date= (the day its name gives when nameDate is set), Capital= above 0, Paths= and Sims=
// (1 <= Paths <= Sims), then at least one line "<day>=<run out %> <99 wealths>" with days rising
// from 1, run-out shares from 0 to 100 that never fall and wealths of 0 or more that never fall
// along a line, is refused naming the file and the line.
Outcome<WealthPlan> ReadWealthPlan(const std::filesystem::path& file, std::optional<double> nameDate = std::nullopt);

// The plan of the latest day in profileDir/Plans; nullopt when there is none. Names other than
// "Plan dd.mm.yyyy.txt" are not plans and are passed over. A folder that cannot be listed, or a
// newest plan that does not read, is refused.
Outcome<std::optional<WealthPlan>> NewestWealthPlan(const std::filesystem::path& profileDir);

// Stores the plan as the plan of its day: into the profile's PendingStores while a case runs,
// else at once under the profile's lock; nothing while stores are held or the profile has no
// folder to write into. Throws FileError naming the file.
void SaveWealthPlan(const Installation& install, const RunControl& run, const ProfileState& profile,
                    const WealthPlan& plan);

}  // namespace morv
