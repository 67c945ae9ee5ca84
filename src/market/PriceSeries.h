#pragma once
// The price series of all days and of the 23 volatility groups (price_i.txt files).
#include <filesystem>
#include <string>

#include "model/Types.h"

namespace morv {

class Session;

// Cuts the first tab-separated field off line; without a tab the field is the whole line.
std::string NextTabField(std::string& line);

// The folder "Prices/N) ..." of group N, or empty (after telling the user) when none or several match.
std::filesystem::path FindGroupFolder(Session& s, int n);

// Replaces target with the price file (a folder's price_i.txt), last line first. Reports a failure in the log
// ("File <path> not found.") and returns false; on success names the file in the status bar.
bool LoadPriceFile(Session& s, TArrPriceData& target, const std::filesystem::path& file);

// BasePrices from the working folder (or the installation folder when it has none there),
// then the 23 group series.
void LoadAllPrices(Session& s);

}  // namespace morv
