#pragma once
// The market data of a run: the S&P 500 history, the price series and the mortality tables.
#include <array>
#include <optional>
#include <vector>

#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

struct MarketData {
    std::vector<TSnP500Day> SnP500Data;
    // Why SNP_500.txt was refused at the last load (none when it was read or missing): the
    // history is empty then, no advice is given and nothing is written over the file.
    std::optional<Refusal> SnP500Damage;
    TArrPriceData BasePrices;
    std::array<TArrPriceData, GroupCount> GroupPrices;
    std::vector<TArrayReal> ProbDeathTables = std::vector<TArrayReal>(85);  // by age 0..84
    // Why a price file or mortality table could not be read at the last load (missing, or the
    // file and line of a damaged one), beside the empty series or table it left: a calculation
    // that needs it hands this back rather than saying only "empty".
    std::optional<Refusal> BasePricesRefusal;
    std::array<std::optional<Refusal>, GroupCount> GroupPricesRefusal;
    std::vector<std::optional<Refusal>> ProbDeathRefusal = std::vector<std::optional<Refusal>>(85);
};

}  // namespace morv
