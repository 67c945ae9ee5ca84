#include "model/ProgressShareScale.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "model/Format.h"
#include "model/GridBisection.h"

namespace morv {

namespace {

// What the pair's wandering adds to the fewest probes left, on average over 120 searches of the
// bundled data at 6000 and 16000 simulations (17 to 70 probe lines each, 26 on average, whatever
// the simulations): about one and a half times the fewest while those are few (the pair's points,
// well simulated, rarely move), some ten and a half probes once they are more. A single search
// may wander far longer or not at all, so this is an average, not a bound.
constexpr double WanderPerFewest = 1.5;
constexpr double MostWander = 10.6;

double Expected(int fewest) { return fewest + std::min(WanderPerFewest * fewest, MostWander); }

// The fewest probes that narrow an interval of `wide` points to a pair, then probe that pair
// until one of its points has all its simulations (each had one probe as the interval narrowed).
int NarrowThenPair(int wide, int probesToEnd) {
    return (wide > 1 ? static_cast<int>(std::ceil(std::log2(wide))) - 1 : 0) + 2 * probesToEnd - 3;
}

}  // namespace

ScaleWalk::ScaleWalk(int probesToEnd) : probesToEnd_(std::max(probesToEnd, 1)), before_{{0, GridTop}} {
    // The search's direction probe tested the lowest point first.
    probed_[0] = 1;
}

int ScaleWalk::Next(const Interval& at) const {
    const auto [lo, hi] = at;
    // Every probe walks the same paths, so the probes a point had stand for its simulations.
    return NextGridProbe(lo, hi, probed_[static_cast<std::size_t>(lo)], probed_[static_cast<std::size_t>(hi)]);
}

void ScaleWalk::Follow(const std::string& line) {
    const std::string_view head = "DeltaProc = *";
    if (lost_ || line.rfind(head, 0) != 0) return;
    std::string_view rest = std::string_view(line).substr(head.size());
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    const auto koef = ParseReal(rest);
    if (!koef) return;
    // The first probe tests the middle point, below 1 when the shares must shrink.
    if (probes_ == 0) base_ = *koef < 1 ? 1 : 0;
    const auto point = static_cast<int>(std::lround((*koef - 1 + base_) * 1000));
    ++probes_;
    // Each interval the last probe could have left, above or below the limit, that leads here.
    std::vector<Interval> now;
    auto keep = [&](const Interval& i) {
        if (Next(i) == point && std::find(now.begin(), now.end(), i) == now.end()) now.push_back(i);
    };
    for (const auto& [lo, hi] : before_) {
        if (current_ < 0) {
            keep({lo, hi});
            continue;
        }
        keep(GridWindowAfter(lo, hi, current_, true));
        keep(GridWindowAfter(lo, hi, current_, false));
    }
    if (point < 0 || point > GridTop || now.empty()) {
        lost_ = true;
        return;
    }
    before_ = std::move(now);
    current_ = point;
    ++probed_[static_cast<std::size_t>(point)];
}

int ScaleWalk::FewestLeft() const {
    if (probes_ == 0) return 1 + NarrowThenPair(GridTop - GridTop / 2, probesToEnd_);
    if (lost_ || probed_[static_cast<std::size_t>(current_)] >= probesToEnd_) return 0;
    int fewest = -1;
    for (const auto& [lo, hi] : before_) {
        const int left = hi - lo > 1 ? NarrowThenPair(std::max(hi - current_, current_ - lo), probesToEnd_)
                                     : std::max(0, 2 * probesToEnd_ - probed_[static_cast<std::size_t>(lo)] -
                                                       probed_[static_cast<std::size_t>(hi)] - 1);
        fewest = fewest < 0 ? left : std::min(fewest, left);
    }
    return std::max(fewest, 0);
}

double ScaleWalk::ProbesLeft() const {
    if (probes_ == 0) return 1 + Expected(FewestLeft() - 1);
    if (lost_) return MostWander;
    return Expected(FewestLeft());
}

}  // namespace morv
