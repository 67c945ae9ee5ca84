#include "model/ProgressShare.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/Format.h"
#include "model/Types.h"

namespace morv {

namespace {
// Without a plan: a ratio search spends about four fifths of its time on the groups and the rest
// on the common scale factor, whose probes come ever closer (each about a tenth fewer to go).
constexpr double GroupsPart = 0.8;
constexpr double ProbeLeft = 0.9;

// With a plan, costs are in path-days of a group's probe, whose group is fixed. Before a search has
// shown its own: the probes of one group's bisection, as measured on the bundled data (14 to 42 a
// group, 21 on average). Some groups' worth of this guess stays in the mean, so that one odd group
// does not swing it.
constexpr double ProbesPerGroup = 21;
constexpr double GuessWeight = 4;
// What a probe or a group still needs when it has taken longer than expected: a little, not none.
constexpr double LeastLeft = 0.1;
// A path-day of the scale factor's probes follows the rolling volatility, about four times the
// cost of one whose group is fixed (3.1 to 4.8 measured, on 1 to 15 threads).
constexpr double ScalePathDayCost = 3.9;
// A path-day of the death-weighted simulations, with its zero search and the placement of its
// re-walked paths (now spread over all threads too), beside a search's: about the same on any
// number of threads (3.3 to 3.9 measured on 1, 2, 8 and 15).
constexpr double WeightedPathDayCost = 3.5;
// After the EV's paths, their sort, percentiles, bands and the stored plan run on one thread,
// while the paths are walked on all: since the walk got faster, some 1000 path-days a path on two
// threads and 2000 on eight (measured on 40000 paths of about 4500 days).
double EvTailPathDays(int threads) { return 1000 * std::pow(std::max(threads, 1) / 2.0, 0.5); }

// A pace is timed once this much of it has been seen.
constexpr double LeastPaceSeconds = 0.3;

// Estimates need some of the work done and some time passed.
constexpr double LeastShareForEstimate = 0.05;
constexpr double LeastSecondsForEstimate = 2;

bool StartsWith(const std::string& line, const char* head) { return line.rfind(head, 0) == 0; }
}  // namespace

void ProgressShare::Restart() { *this = ProgressShare(); }

void ProgressShare::SetStep(int done, int of) {
    done_ = done;
    of_ = of;
    part_ = 0;
    searched_ = 0;
    probes_ = 0;
    listing_ = false;
}

void ProgressShare::Plan(const ProgressPlan& plan) {
    plan_ = plan;
    paces_ = {};
    segmentStart_ = PaceClock::now();
    openSamples_.clear();
    segmentCost_ = 0;
    step_ = 0;
    stepBase_ = plan.CountAtStart;
    doneBefore_ = 0;
    search_ = {};
    searches_ = {};
    shown_ = 0;
}

bool ProgressShare::Planned() const {
    if (plan_.Count == nullptr || plan_.Steps.empty()) return false;
    // Step lines that do not match the plan's steps leave the lines alone to tell.
    return of_ == 0 ? plan_.Steps.size() == 1 : static_cast<int>(plan_.Steps.size()) == of_;
}

int ProgressShare::StepIndex() const { return std::clamp(done_, 0, static_cast<int>(plan_.Steps.size()) - 1); }

void ProgressShare::Follow(const std::string& line) {
    FollowLines(line);
    if (Planned()) FollowWork(line);
}

void ProgressShare::FollowLines(const std::string& line) {
    int k = 0, n = 0;
    if (ParseCalcStep(line, k, n)) {
        // The steps before this one are done.
        SetStep(k - 1, n);
    } else if (line == "Start...") {
        searched_ = 0;
        probes_ = 0;
        listing_ = false;
        part_ = 0;
    } else if (StartsWith(line, "Group ") && !listing_) {
        part_ = GroupsPart * std::min(++searched_, GroupCount) / GroupCount;
    } else if (line == "Original Array of Volatility Group:") {
        listing_ = true;
        part_ = GroupsPart;
    } else if (StartsWith(line, "DeltaProc = ")) {
        part_ = GroupsPart + (1 - GroupsPart) * (1 - std::pow(ProbeLeft, ++probes_));
    } else if (line == "Final Array of Volatility Group:") {
        part_ = 1;
    }
}

double ProgressShare::SimulationCost() const {
    // A case's only simulation (the EV) is its own unit.
    return plan_.Steps.size() == 1 ? 1.0 : WeightedPathDayCost;
}

double ProgressShare::StepCostSoFar(int64_t now) const {
    const WorkStep& s = plan_.Steps[static_cast<std::size_t>(step_)];
    if (s.Kind != WorkKind::Search) return static_cast<double>(now - stepBase_) * SimulationCost();
    if (!search_.Scaling) return static_cast<double>(now - stepBase_);
    return static_cast<double>(search_.ScaleBase - stepBase_) +
           static_cast<double>(now - search_.ScaleBase) * ScalePathDayCost;
}

ProgressShare::Pace ProgressShare::CurrentPace() const {
    switch (plan_.Steps[static_cast<std::size_t>(step_)].Kind) {
        case WorkKind::Search: return search_.Scaling && !search_.Ended ? ScalePace : GroupPace;
        case WorkKind::Weighted: return WeightedPace;
        case WorkKind::Ev: break;
    }
    return EvPace;
}

double ProgressShare::CostSoFar(int64_t now) const { return doneBefore_ + StepCostSoFar(now); }

void ProgressShare::FollowWork(const std::string& line) {
    const int64_t now = Count();
    // The time and work since the last line were the pace's the calculation was in.
    const auto clock = PaceClock::now();
    const double cost = CostSoFar(now);
    paces_[CurrentPace()].Seconds += std::chrono::duration<double>(clock - segmentStart_).count();
    paces_[CurrentPace()].Cost += cost - segmentCost_;
    segmentStart_ = clock;
    openSamples_.clear();
    // What follows the line only moves the work between steps and phases, never changes its sum.
    segmentCost_ = cost;
    const int at = StepIndex();
    if (at != step_) {
        // A new step: the work since the last one's start was that step's.
        doneBefore_ += StepCostSoFar(now);
        step_ = at;
        stepBase_ = now;
        search_ = {};
    }
    if (plan_.Steps[static_cast<std::size_t>(step_)].Kind != WorkKind::Search) return;
    int group = 0;
    double share = 0;
    if (line == "Start...") {
        search_ = {};
        search_.Begun = true;
        search_.LastMark = now;
    } else if (!search_.Begun || search_.Ended) {
        return;
    } else if (!search_.Scaling && ParseGroupLine(line, group, share)) {
        search_.Known[static_cast<std::size_t>(group)] = share;
        ++search_.Groups;
        search_.GroupsWork += now - search_.LastMark;
        search_.LastMark = now;
    } else if (!search_.Scaling && line == "Original Array of Volatility Group:") {
        search_.Scaling = true;
        search_.ScaleBase = now;
        search_.ProbeMark = now;
        search_.Walk = ScaleWalk(plan_.Steps[static_cast<std::size_t>(step_)].ProbesToEnd);
    } else if (search_.Scaling && StartsWith(line, "DeltaProc = ")) {
        // The probe before this one is done.
        search_.Walk.Follow(line);
        search_.ProbeMark = now;
    } else if (search_.Scaling && line == "Final Array of Volatility Group:") {
        search_.Ended = true;
        ++searches_.Searches;
        searches_.Groups += search_.Groups;
        searches_.GroupsWork += search_.GroupsWork;
        searches_.ScaleCost += static_cast<double>(now - search_.ScaleBase) * ScalePathDayCost;
        searches_.ScaleProbes += 1 + search_.Walk.Probes();
        searches_.LastGroups = static_cast<double>(search_.GroupsWork);
        searches_.LastShares = ForecastSearch(search_.Known, Guess()).Shares;
    }
}

GroupArray ProgressShare::Guess() const {
    if (searches_.LastShares) return *searches_.LastShares;
    if (plan_.Expected) return GuessFromShares(*plan_.Expected);
    return PriorShares();
}

double ProgressShare::PerGroup(int64_t probe) const {
    const double work = static_cast<double>(searches_.GroupsWork + search_.GroupsWork) +
                        GuessWeight * ProbesPerGroup * static_cast<double>(probe);
    return work / (searches_.Groups + search_.Groups + GuessWeight);
}

double ProgressShare::ProbeCost(const WorkStep& s) const {
    double cost = searches_.ScaleCost;
    int probes = searches_.ScaleProbes;
    if (search_.Scaling && !search_.Ended) {
        // The probes of this scale factor done so far: the direction probe, then one a probe line.
        cost += static_cast<double>(search_.ProbeMark - search_.ScaleBase) * ScalePathDayCost;
        probes += search_.Walk.Probes();
    }
    return probes > 0 ? cost / probes : static_cast<double>(s.PathDays()) * ScalePathDayCost;
}

double ProgressShare::ScaleCost(const WorkStep& s) const {
    // Its direction probe, then the bisection's probes, as many as such searches take on average.
    return ProbeCost(s) * (1 + ScaleWalk(s.ProbesToEnd).ProbesLeft());
}

void ProgressShare::SearchLeft(const WorkStep& s, const SearchSeen& seen, PaceCosts& left) const {
    const int64_t probe = s.PathDays();
    const double perGroup = PerGroup(probe);
    if (seen.Ended) return;
    if (!seen.Begun) {
        // A search still to come: its groups cost what the last one's did.
        left[GroupPace] += searches_.Searches > 0 ? searches_.LastGroups : ForecastSearch({}, Guess()).GroupsLeft * perGroup;
        left[ScalePace] += ScaleCost(s);
        return;
    }
    const int64_t now = Count();
    if (seen.Scaling) {
        // The probe under way, then those its bisection is expected to take.
        const double each = ProbeCost(s);
        const double current = std::max(each - static_cast<double>(now - seen.ProbeMark) * ScalePathDayCost, LeastLeft * each);
        left[ScalePace] += current + each * seen.Walk.ProbesLeft();
        return;
    }
    const int groups = ForecastSearch(seen.Known, Guess()).GroupsLeft;
    if (groups > 0) {
        const double current = std::max(perGroup - static_cast<double>(now - seen.LastMark), LeastLeft * perGroup);
        left[GroupPace] += current + (groups - 1) * perGroup;
    }
    left[ScalePace] += ScaleCost(s);
}

void ProgressShare::StepLeft(std::size_t step, bool current, PaceCosts& left) const {
    const WorkStep& s = plan_.Steps[step];
    if (s.Kind == WorkKind::Search) return SearchLeft(s, current ? search_ : SearchSeen{}, left);
    const double whole = static_cast<double>(s.PathDays());
    const double walk = current ? std::max(whole - static_cast<double>(Count() - stepBase_), 0.0) : whole;
    const double tail = s.Kind == WorkKind::Ev ? static_cast<double>(s.Paths) * EvTailPathDays(plan_.Threads) : 0.0;
    left[s.Kind == WorkKind::Ev ? EvPace : WeightedPace] += (walk + tail) * SimulationCost();
}

double ProgressShare::WorkShare() const {
    const int64_t now = Count();
    const double done = CostSoFar(now);
    PaceCosts left{};
    for (auto k = static_cast<std::size_t>(step_); k < plan_.Steps.size(); ++k)
        StepLeft(k, k == static_cast<std::size_t>(step_), left);
    // The paces measured so far, the one under way included.
    std::array<PaceSeen, Paces> seen = paces_;
    const double open = std::chrono::duration<double>(PaceClock::now() - segmentStart_).count();
    seen[CurrentPace()].Seconds += open;
    seen[CurrentPace()].Cost += done - segmentCost_;
    // A long simulation quickens as it goes (its first paths find cold caches and sleeping
    // cores): its own pace is that of the later half of what it has walked so far.
    openSamples_.emplace_back(open, done);
    while (openSamples_.size() > 1 && openSamples_[1].first <= open / 2) openSamples_.pop_front();
    const auto& [since, from] = openSamples_.front();
    const bool recent = open >= 2 * LeastPaceSeconds && open - since >= LeastPaceSeconds && done > from;
    double seconds = 0, cost = 0;
    for (const PaceSeen& p : seen) {
        seconds += p.Seconds;
        cost += p.Cost;
    }
    if (seconds < LeastPaceSeconds || cost <= 0) {
        // Too soon to time: the share of the planned cost.
        double all = done;
        for (double l : left) all += l;
        return all > 0 ? done / all : 0;
    }
    // The time left at each pace as measured, or, for a pace not timed yet, at the mean pace so far
    // (the planned costs already weigh the paces against each other).
    double secondsLeft = 0;
    for (int p = 0; p < Paces; ++p) {
        const PaceSeen& own = seen[static_cast<std::size_t>(p)];
        double pace = own.Seconds >= LeastPaceSeconds && own.Cost > 0 ? own.Cost / own.Seconds : cost / seconds;
        if (p == CurrentPace() && recent) pace = (done - from) / (open - since);
        secondsLeft += left[static_cast<std::size_t>(p)] / pace;
    }
    return seconds / (seconds + secondsLeft);
}

double ProgressShare::LineShare() const {
    double share = part_;
    if (of_ > 0) share = (done_ + part_) / of_;
    return share;
}

double ProgressShare::Share() const {
    if (!Planned()) return std::clamp(LineShare(), 0.0, 1.0);
    // A pace that drops (work done at its end uncounted, a machine that gets busy) stretches the
    // time left; the share shown holds where it was rather than go back.
    shown_ = std::max(shown_, std::clamp(WorkShare(), 0.0, 1.0));
    return shown_;
}

bool ParseCalcStep(const std::string& line, int& k, int& n) {
    const std::string head = "Calculate ", tail = " ...";
    if (line.size() <= head.size() + tail.size() || line.rfind(head, 0) != 0 ||
        line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string middle = line.substr(head.size(), line.size() - head.size() - tail.size());
    const std::size_t slash = middle.find(" / ");
    if (slash == std::string::npos) return false;
    const auto a = ParseInt(middle.substr(0, slash)), b = ParseInt(middle.substr(slash + 3));
    if (!a || !b || *b < 1 || *a < 1 || *a > *b) return false;
    k = static_cast<int>(*a);
    n = static_cast<int>(*b);
    return true;
}

std::optional<double> SecondsLeft(double share, double elapsedSeconds) {
    if (share < LeastShareForEstimate || share >= 1 || elapsedSeconds < LeastSecondsForEstimate) return std::nullopt;
    return elapsedSeconds * (1 - share) / share;
}

}  // namespace morv
