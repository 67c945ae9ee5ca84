#pragma once
// A search's common scale factor as its probe lines tell it. Each "DeltaProc = *1.3040 " names
// the point of the grid its probe tests, so the bisection can be followed as the engine runs it:
// its interval and the probes each point has had. It ends when a point has all its simulations,
// so its length is random: the interval narrows to a pair of neighbours that are probed in turn,
// and the pair wanders whenever a probe's noise puts the limit on its other side.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/Types.h"

namespace morv {

class ScaleWalk {
public:
    // `probesToEnd`: the probes that bring a point to all its simulations.
    ScaleWalk() : ScaleWalk(5) {}
    explicit ScaleWalk(int probesToEnd);
    // A probe line moves the walk; any other line, or one the walk cannot have taken, does not
    // (a walk lost so keeps to the average).
    void Follow(const std::string& line);
    // Probe lines followed so far.
    int Probes() const { return probes_; }
    // The probes expected after the one under way: the fewest the walk can still take, and what
    // wandering adds on average. Before the first line, every probe line of a search.
    double ProbesLeft() const;
    // The fewest probes after the one under way: as if no probe from now on moved the pair (0 for
    // a walk lost). Before the first line, every probe line of a search that never wanders.
    int FewestLeft() const;

private:
    using Interval = std::pair<int, int>;
    int Next(const Interval& at) const;

    int probesToEnd_;
    int probes_ = 0;
    int base_ = 0;        // the grid's offset: its points scale the shares by 0 to 1, or 1 to 2
    int current_ = -1;    // the point under test
    bool lost_ = false;
    std::vector<Interval> before_;  // the intervals the current probe could have come from
    std::array<int, RatioTableSize> probed_{};
};

}  // namespace morv
