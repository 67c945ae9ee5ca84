// A profile's recorded capitals: what reads is in ascending days with amounts of 0 or more, a day
// recorded again keeps the order, and written back it reads again; a refusal names the file.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "model/CapitalRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morv;
    const std::string_view text = fuzz::AsText(data, size);
    const auto file = fuzz::Home().Write(CapitalRecordsFileName, text);
    const Outcome<std::vector<CapitalRecord>> read = ReadCapitalRecords(file);
    if (!read) {
        FUZZ_CHECK(read.Refused().Message().find(file.string()) == 0);
        return 0;
    }
    std::vector<CapitalRecord> r = read.Value();
    for (std::size_t i = 0; i < r.size(); ++i) {
        FUZZ_CHECK(std::isfinite(r[i].Stocks) && r[i].Stocks >= 0);
        if (i > 0) FUZZ_CHECK(r[i].Date > r[i - 1].Date);
    }
    if (!r.empty()) r = WithRecord(r, {r.front().Date, 1});
    fuzz::Home().Write(CapitalRecordsFileName, CapitalRecordsText(r));
    const Outcome<std::vector<CapitalRecord>> again = ReadCapitalRecords(file);
    // A file of no record is refused as empty; every other reads back with as many days.
    FUZZ_CHECK(r.empty() ? !again : again && again.Value().size() == r.size());
    return 0;
}
