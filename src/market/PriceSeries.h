#pragma once
// The price series of all days and of the 23 volatility groups (price_i.txt files).
#include <filesystem>
#include <string>

#include "model/Types.h"

namespace morv {

class FrontEnd;
class Installation;
struct MarketData;

// Cuts the first tab-separated field off line; without a tab the field is the whole line.
std::string NextTabField(std::string& line);

// The folder "Prices/N) ..." of group N, or empty (after telling the user) when none or several match.
std::filesystem::path FindGroupFolder(const Installation& install, FrontEnd& ui, int n);

// Replaces target with the price file (a folder's price_i.txt), last line first, and names the file in
// the status bar. A missing file is a log line "File <path> not found." (target kept); a file that is
// not a regular file, too large, or has a line that is not a day with two ratios above 0 is a log
// line naming the file and the line, and leaves target empty. Both return false.
bool LoadPriceFile(FrontEnd& ui, TArrPriceData& target, const std::filesystem::path& file);

// The file of BasePrices: price_i.txt of the working folder, or the installation folder's when
// the working folder has none.
std::filesystem::path BasePriceFile(const Installation& install);

// BasePrices from the working folder (or the installation folder when it has none there),
// then the 23 group series.
void LoadAllPrices(const Installation& install, FrontEnd& ui, MarketData& market);

}  // namespace morv
