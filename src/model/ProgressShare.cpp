#include "model/ProgressShare.h"

#include <algorithm>

#include "model/Format.h"
#include "model/Types.h"

namespace morv {

namespace {
// A search's 23 groups and its scale factor, each counted as one part of its step.
constexpr double SearchParts = GroupCount + 1;

// Estimates need some of the work done and some time passed.
constexpr double LeastShareForEstimate = 0.05;
constexpr double LeastSecondsForEstimate = 3;
}  // namespace

void ProgressShare::Restart() { *this = ProgressShare(); }

void ProgressShare::SetStep(int done, int of) {
    done_ = done;
    of_ = of;
    part_ = 0;
    searched_ = 0;
    listing_ = false;
}

void ProgressShare::Follow(const std::string& line) {
    int k = 0, n = 0;
    if (ParseCalcStep(line, k, n)) {
        // The steps before this one are done.
        SetStep(k - 1, n);
    } else if (line == "Start...") {
        searched_ = 0;
        listing_ = false;
        part_ = 0;
    } else if (line.rfind("Group ", 0) == 0 && !listing_) {
        part_ = std::min(++searched_, GroupCount) / SearchParts;
    } else if (line == "Original Array of Volatility Group:") {
        listing_ = true;
        part_ = GroupCount / SearchParts;
    } else if (line == "Final Array of Volatility Group:") {
        part_ = 1;
    }
}

double ProgressShare::Share() const {
    const double share = of_ > 0 ? (done_ + part_) / of_ : part_;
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
