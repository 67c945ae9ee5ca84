#pragma once
// The bundled S&P 500 history SNP_500.txt: the newest days of the source as closes.
#include <filesystem>
#include <string>
#include <vector>

#include "model/Types.h"

namespace morv::cli {

// The close of 2 January 2001, the day of the newest source return.
inline constexpr double NewestClose = 1283.27;
inline constexpr std::size_t HistoryDays = 300;

// The last `count` days (all when fewer) with closes anchored at newestClose on the newest day,
// each earlier close = the next close / exp(the next day's log return).
std::vector<TSnP500Day> AnchoredHistory(const std::vector<double>& dates, const std::vector<double>& logReturns,
                                        std::size_t count, double newestClose);

enum class HistoryWrite { Written, Kept };

// Writes the history unless SNP_500.txt holds quotes added since the last build (it then
// differs from what that build wrote); `replace` writes it anyway.
HistoryWrite WriteHistoryFile(const std::filesystem::path& home, const std::vector<TSnP500Day>& days, bool replace);

}  // namespace morv::cli
