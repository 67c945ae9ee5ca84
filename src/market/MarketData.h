#pragma once
// The market data of a run: the S&P 500 history, the price series and the mortality tables.
#include <array>
#include <string>
#include <vector>

#include "model/Types.h"

namespace morv {

struct MarketData {
    std::vector<TSnP500Day> SnP500Data;
    // Why SNP_500.txt was refused at the last load (empty when it was read or missing): the
    // history is empty then, no advice is given and nothing is written over the file.
    std::string SnP500Damage;
    TArrPriceData BasePrices;
    std::array<TArrPriceData, GroupCount> GroupPrices;
    std::vector<TArrayReal> ProbDeathTables = std::vector<TArrayReal>(85);  // by age 0..84
};

}  // namespace morv
