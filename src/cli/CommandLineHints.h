#pragma once
// What a mistyped name of the command line was most likely meant to be.
#include <cstddef>
#include <string>
#include <vector>

namespace morv::cli {

// Edits (insert, delete, replace, swap two neighbours) between a and b.
std::size_t EditDistance(const std::string& a, const std::string& b);

// " (did you mean advise?)" for the one name closest to a mistyped one: at most two edits away
// (one for names of up to four letters), or one it begins; empty when none is close or two are
// equally close.
std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names);

}  // namespace morv::cli
