#pragma once
// The share done of the running calculation. With a plan (ProgressPlan) it is the work the engine
// has counted against the work planned: each simulation its paths of its days, each ratio search
// the probes of the groups it will still visit and of its common scale factor, corrected as its
// groups end or are skipped, by the probes its scale factor's bisection can still take and by what
// the searches so far have cost. Without one it is read from the lines alone: the step lines of a
// case ("Calculate 2 / 4 ..."), the groups of a search and the probes of its scale factor. Every
// front end follows the same lines, so the window and the terminal agree.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ProgressShareScale.h"
#include "model/ProgressShareSearch.h"
#include "model/WorkCount.h"

namespace morv {

class ProgressShare {
public:
    // A calculation begins: nothing done, no steps known.
    void Restart();
    // Steps done so far of the running case; `of` 0 when the case has no steps.
    void SetStep(int done, int of);
    // The calculation's plan. Its count must outlive this follower's use of it.
    void Plan(const ProgressPlan& plan);
    // Any line of the log or the memo; step lines and search lines move the share.
    void Follow(const std::string& line);
    // Done steps plus the part of the current one, as a share of the whole (0 to 1).
    double Share() const;
    bool Started() const { return of_ > 0 || part_ > 0 || plan_.Count != nullptr; }
    int StepsDone() const { return done_; }
    int Steps() const { return of_; }

private:
    // One ratio search as its lines tell it, with the count at its marks.
    struct SearchSeen {
        bool Begun = false;
        bool Scaling = false;  // its groups are done; the scale factor is searched
        bool Ended = false;
        KnownShares Known{};
        int Groups = 0;
        int64_t GroupsWork = 0;
        int64_t LastMark = 0;  // the count at its last group line
        int64_t ScaleBase = 0;
        int64_t ProbeMark = 0;  // the count at its scale factor's last probe line
        ScaleWalk Walk;
    };
    // What the finished searches of this calculation cost and found.
    struct SearchesDone {
        int Searches = 0;
        int Groups = 0;
        int64_t GroupsWork = 0;
        double ScaleCost = 0;
        int ScaleProbes = 0;    // of their scale factors, the direction probes included
        double LastGroups = 0;  // the cost of the last one's groups
        std::optional<GroupArray> LastShares;
    };

    void FollowLines(const std::string& line);
    void FollowWork(const std::string& line);
    double LineShare() const;
    // The work's kinds, each with its own pace: a search's groups, its scale factor, the
    // death-weighted simulations, the EV's paths.
    enum Pace { GroupPace, ScalePace, WeightedPace, EvPace, Paces };
    using PaceCosts = std::array<double, Paces>;
    using PaceClock = std::chrono::steady_clock;
    struct PaceSeen {
        double Seconds = 0;
        double Cost = 0;
    };
    Pace CurrentPace() const;
    double CostSoFar(int64_t now) const;
    // The done part of the plan: the time spent against the time it will take, each kind of work
    // at the pace measured for it.
    double WorkShare() const;
    bool Planned() const;
    int64_t Count() const { return plan_.Count->Done(); }
    int StepIndex() const;
    GroupArray Guess() const;
    double PerGroup(int64_t probe) const;
    // A scale factor's probe, at what those so far cost; and a whole scale factor's search.
    double ProbeCost(const WorkStep& s) const;
    double ScaleCost(const WorkStep& s) const;
    double SimulationCost() const;
    // The cost of the current step so far.
    double StepCostSoFar(int64_t now) const;
    // The cost the step at `step` still needs; the current one from what it has done.
    void StepLeft(std::size_t step, bool current, PaceCosts& left) const;
    void SearchLeft(const WorkStep& s, const SearchSeen& seen, PaceCosts& left) const;

    int done_ = 0;
    int of_ = 0;
    double part_ = 0;        // of the current step
    int searched_ = 0;       // groups of the running search
    int probes_ = 0;         // of its scale factor
    bool listing_ = false;   // the search's shares are being listed, not searched

    ProgressPlan plan_;
    int step_ = 0;            // the step the count is in
    int64_t stepBase_ = 0;    // the count at its start
    double doneBefore_ = 0;   // the cost of the steps before it, in path-days of a group's probe
    SearchSeen search_;
    SearchesDone searches_;
    std::array<PaceSeen, Paces> paces_{};
    PaceClock::time_point segmentStart_{};  // the last line followed
    double segmentCost_ = 0;                // the cost done then
    // Seconds since then and the cost done, as the share was asked, from half that time on.
    mutable std::deque<std::pair<double, double>> openSamples_;
    mutable double shown_ = 0;  // the most of the plan's share given so far
};

// The step of a log line "Calculate k / n ...": k and n, or false for any other line.
bool ParseCalcStep(const std::string& line, int& k, int& n);

// The seconds left at the pace so far, once enough is done and enough time has passed to say.
std::optional<double> SecondsLeft(double share, double elapsedSeconds);

}  // namespace morv
