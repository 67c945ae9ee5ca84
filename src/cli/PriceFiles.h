#pragma once
// Writes price_i.txt of all days and the folder "N) label" of each volatility group under Prices.
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/PriceDays.h"
#include "model/Types.h"

namespace morv::cli {

// "7) calm"
std::string GroupFolderName(int group);
// Whether a name under Prices would be taken for a group folder ("<digits>)...").
bool LooksLikeGroupFolder(const std::string& name);

// "dd.mm.yyyy<TAB>voo<TAB>upro"
std::string PriceLine(double date, double voo, double upro);

// Writes home/price_i.txt and one folder per group; removes group folders of an earlier build
// that are not among the 23. Returns the number of days of each group.
std::array<std::size_t, GroupCount> WritePriceFiles(const std::filesystem::path& home, const PriceDays& days,
                                                   const std::vector<int32_t>& groups);

}  // namespace morv::cli
