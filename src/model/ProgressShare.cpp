#include "model/ProgressShare.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/Format.h"
#include "model/Types.h"

namespace morv {

namespace {
// A ratio search spends about four fifths of its time on the groups and the rest on the
// common scale factor, whose probes come ever closer (each about a tenth fewer to go).
constexpr double GroupsPart = 0.8;
constexpr double ProbeLeft = 0.9;

// Estimates need some of the work done and some time passed.
constexpr double LeastShareForEstimate = 0.05;
constexpr double LeastSecondsForEstimate = 3;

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
    counted_ = 0;
}

void ProgressShare::Plan(const ProgressPlan& plan) {
    costs_ = plan.StepCosts;
    count_ = plan.Count;
}

void ProgressShare::Follow(const std::string& line) {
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

double ProgressShare::Share() const {
    if (count_ != nullptr)
        if (const auto counted = count_->Share()) counted_ = std::max(counted_, *counted);
    const double part = std::max(part_, counted_);
    double share = part;
    if (of_ > 0 && static_cast<int>(costs_.size()) == of_) {
        const double whole = std::accumulate(costs_.begin(), costs_.end(), 0.0);
        const auto at = static_cast<std::size_t>(std::clamp(done_, 0, of_));
        const double before = std::accumulate(costs_.begin(), costs_.begin() + static_cast<std::ptrdiff_t>(at), 0.0);
        const double current = at < costs_.size() ? costs_[at] : 0.0;
        share = whole > 0 ? (before + part * current) / whole : 0.0;
    } else if (of_ > 0) {
        share = (done_ + part) / of_;
    }
    return std::clamp(share, 0.0, 1.0);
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
