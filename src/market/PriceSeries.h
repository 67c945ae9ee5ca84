#pragma once
// The price series of all days and of the 23 volatility groups (price_i.txt files).
#include <cstddef>
#include <filesystem>
#include <string>

#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

class FrontEnd;
class Installation;
struct MarketData;

// Cuts the first tab-separated field off line; without a tab the field is the whole line.
std::string NextTabField(std::string& line);

// The folder "Prices/N) ..." of group N, or empty (after telling the user) when none or several match.
std::filesystem::path FindGroupFolder(const Installation& install, FrontEnd& ui, int n);

// The fewest days a volatility group's series may hold: a handful of days drawn over and over
// would stand for the whole group (the bundled groups hold 750 to 900).
inline constexpr std::size_t MinGroupDays = 100;

// Replaces target with the days of a price file (a folder's price_i.txt), last line first, and
// names the file in the status bar. Refused when the file is missing ("File <path> not found";
// target kept), or is not a regular file, is too large, has a line that is not a day with two
// ratios above 0 (the file and the line), or holds fewer than minDays days (target left empty).
// A refusal is also a log line: its message and ".".
Checked LoadPriceFile(FrontEnd& ui, TArrPriceData& target, const std::filesystem::path& file, std::size_t minDays = 0);

// The file of BasePrices: price_i.txt of the installation's data folder.
std::filesystem::path BasePriceFile(const Installation& install);

// BasePrices, then the 23 group series, each of at least MinGroupDays days; the refusal of each
// series that could not be read is kept beside it.
void LoadAllPrices(const Installation& install, FrontEnd& ui, MarketData& market);

}  // namespace morv
