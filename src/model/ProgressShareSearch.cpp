/*
 * Forecasts the rest of a ratio search by replaying its visiting order over the shares already
 * known, with a guess standing in for each missing one. The walk fills one share array and counts
 * the groups it had to guess. The guess comes from a fixed prior or from an earlier search's
 * shares, and log lines are parsed into the known ones.
 */
#include "model/ProgressShareSearch.h"

#include <cmath>
#include <string_view>

#include "model/Format.h"

namespace morv {

namespace {

// The walk tests only for 0 and 1, so any share strictly between them keeps it going outwards.
constexpr double Between = 0.5;

class SearchWalk {
public:
    SearchWalk(const KnownShares& known, const GroupArray& guess) : known_(known), guess_(guess) {}

    // The same order as the search itself: the middle group, then outwards, or into one half.
    void Range(int lo, int hi) {
        if (lo > hi) return;
        const int mid = lo + (hi - lo) / 2;
        Visit(mid);
        // Of groups 0 to 22 the middle is 11: at a share of 0 the upward loop sets 12 to 22 to 0
        // unvisited, and only 0 to 10 are split again.
        if (std::fabs(r_[mid]) <= 1e-12) {
            Range(lo, mid - 1);
        } else {
            for (int j = mid - 1; j >= lo; --j)
                if (r_[j + 1] >= 1.0) r_[j] = 1.0; else Visit(j);
        }
        if (std::fabs(r_[mid] - 1) <= 1e-16) {
            Range(mid + 1, hi);
        } else {
            for (int j = mid + 1; j <= hi; ++j)
                if (r_[j - 1] > 0.0) Visit(j); else r_[j] = 0.0;
        }
    }
    SearchForecast Result() const { return {left_, r_}; }

private:
    void Visit(int g) {
        if (known_[g]) {
            r_[g] = *known_[g];
        } else {
            r_[g] = guess_[g];
            ++left_;
        }
    }
    const KnownShares& known_;
    const GroupArray& guess_;
    GroupArray r_{};
    int left_ = 0;
};

}  // namespace

SearchForecast ForecastSearch(const KnownShares& known, const GroupArray& guess) {
    SearchWalk walk(known, guess);
    walk.Range(0, GroupCount - 1);
    return walk.Result();
}

GroupArray PriorShares() {
    GroupArray r{};
    // In integers 23 * 3 / 4 is 17, so indices 0 to 16 get the middle share and 17 to 22 get 0.
    for (int g = 0; g < GroupCount; ++g) r[g] = g < GroupCount * 3 / 4 ? Between : 0.0;
    return r;
}

GroupArray GuessFromShares(const GroupArray& shares) {
    GroupArray r{};
    for (int g = 0; g < GroupCount; ++g) r[g] = shares[g] <= 0 ? 0.0 : Between;
    return r;
}

bool ParseGroupLine(const std::string& line, int& group, double& share) {
    const std::string_view head = "Group ", middle = ", Ratio = ";
    if (line.rfind(head, 0) != 0) return false;
    const std::size_t at = line.find(middle);
    if (at == std::string::npos) return false;
    const auto g = ParseInt(std::string_view(line).substr(head.size(), at - head.size()));
    std::string_view rest = std::string_view(line).substr(at + middle.size());
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    const auto percent = ParseReal(rest);
    // The outputs are written only after every check: "Group 12, Ratio = 98.90 " gives index 11
    // and share 0.989.
    if (!g || !percent || *g < 1 || *g > GroupCount) return false;
    group = static_cast<int>(*g - 1);
    share = *percent / 100;
    return true;
}

}  // namespace morv
