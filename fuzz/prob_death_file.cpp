// Prob_Death/N).txt: a table through the loader, then the death weight of every business day the
// table claims to cover.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "market/MarketData.h"
#include "market/Mortality.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"

namespace {

using namespace morv;

constexpr int Age = 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    NullFrontEnd ui;
    const Installation install{DataFolders{fuzz::Home().path(), fuzz::Home().path()}, fuzz::Home().path()};
    MarketData market;
    fuzz::Home().Write("Prob_Death/" + std::to_string(Age) + ").txt", text);
    LoadProbDeath(install, ui, market);
    const TArrayReal& table = market.ProbDeathTables.at(Age);
    // All lines or none, each a survival probability.
    FUZZ_CHECK(table.empty() || table.size() == SplitLines(text).size());
    for (double v : table) FUZZ_CHECK(v >= 0 && v <= 1);

    // A user of exactly that age: every day the weight accepts reads inside the table.
    const double today = EncodeDate(2026, 12, 1);
    const double born = EncodeDate(2026 - Age, 6, 1);
    std::string error;
    const int32_t days = static_cast<int32_t>(std::min<std::size_t>(table.size(), 40) * 251);
    const auto weight = DeathWeight::For(market.ProbDeathTables, today, born, days, error);
    if (table.empty()) FUZZ_CHECK(!weight && !error.empty());
    if (!weight) return 0;
    FUZZ_CHECK(weight->Age() == Age);
    // Accepting `days` promises that the table reaches every one of them.
    for (int32_t d = 1; d <= days; ++d) FUZZ_CHECK(static_cast<std::size_t>(weight->YearOf(d)) < table.size());
    return 0;
}
