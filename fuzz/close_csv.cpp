// Imported CSV closes: any text gives either an error alone or days in increasing order, no two
// further apart than a closure of the exchange, with closes in the accepted range.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "market/CloseImport.h"
#include "market/SnP500.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morv;
    const CloseImport result = ParseClosesCsv(fuzz::AsText(data, size));
    if (!result.error.empty()) {
        FUZZ_CHECK(result.days.empty());
        return 0;
    }
    for (std::size_t i = 0; i < result.days.size(); ++i) {
        const ImportedClose& d = result.days[i];
        FUZZ_CHECK(std::isfinite(d.date) && d.date == std::floor(d.date));
        FUZZ_CHECK(IsPlausibleClose(d.close));
        FUZZ_CHECK(d.line > 0);
        if (i > 0) FUZZ_CHECK(d.date > result.days[i - 1].date && !IsGap(result.days[i - 1].date, d.date));
    }
    return 0;
}
