// TableDayRisk.txt: every line through the line reader, the whole text through the loader, and the
// loaded table written back and read again.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/ResultFiles.h"
#include "model/AtomicFile.h"
#include "model/FrontEnd.h"
#include "model/Session.h"

namespace {

using namespace morv;

// A value is read from at most 20 characters, so only a value whose "%.4f" percent text is that short comes back.
constexpr double LargestWrittenValue = 1e12;

TArrayReal Load(Session& s, std::string_view text) {
    fuzz::Home().Write("Profiles/Fuzz/TableDayRisk.txt", text);
    TArrayReal table;
    LoadTableDayRisk(s, table);
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    for (const std::string& line : SplitLines(text)) {
        int32_t index = -1;
        double value = -1;
        ParseDayRiskLine(line, index, value);
        FUZZ_CHECK(std::isfinite(value));
    }

    NullFrontEnd ui;
    Session s(fuzz::Home().path(), fuzz::Home().path(), ui);
    s.CurrentProfile = "Fuzz";
    const TArrayReal table = Load(s, text);
    FUZZ_CHECK(!table.empty() && table.size() <= 20000);
    bool writable = true;
    for (double v : table) {
        FUZZ_CHECK(std::isfinite(v));
        writable = writable && std::fabs(v) < LargestWrittenValue;
    }
    // Long tables only repeat the same lines; leaving them out keeps the runs fast.
    if (!writable || table.size() > 2000) return 0;

    const TArrayReal again = Load(s, TableDayRiskText(table));
    FUZZ_CHECK(again.size() == table.size());
    // Four decimals of a percent, and the precision of the double for large values.
    for (std::size_t i = 0; i < table.size(); ++i)
        FUZZ_CHECK(std::fabs(again[i] - table[i]) <= 5.01e-7 + std::fabs(table[i]) * 1e-15);
    return 0;
}
