#pragma once
// How much of a ratio search is left, from the groups it has searched so far: which groups it
// will still visit (its order goes outwards from the middle group and stops at a share of 0 or
// 1), guessed for the groups not yet searched.
#include <array>
#include <optional>
#include <string>

#include "model/Types.h"

namespace morv {

using KnownShares = std::array<std::optional<double>, GroupCount>;

struct SearchForecast {
    int GroupsLeft = 0;  // groups still to search, the one under way included
    GroupArray Shares{}; // every group's share: the known, the guessed, and those set without a search
};

// Follows the search's order over the known shares and, where none is known, the guess.
SearchForecast ForecastSearch(const KnownShares& known, const GroupArray& guess);

// The guess without any earlier search: the calmer groups take some UPRO, the most volatile
// quarter none (as on the bundled data for typical profiles).
GroupArray PriorShares();

// A profile's last shares as a guess: their zeros, since the scale factor and its cap at 1 blur
// every other share.
GroupArray GuessFromShares(const GroupArray& shares);

// "Group 12, Ratio = 98.90 ": the group index (0-based) and its share; false for other lines.
bool ParseGroupLine(const std::string& line, int& group, double& share);

}  // namespace morv
