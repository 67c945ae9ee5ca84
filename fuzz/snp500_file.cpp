// SNP_500.txt: every line through the key reader, then the whole text through the loader, and what
// the loader keeps written back and read again.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "market/MarketData.h"
#include "market/SnP500.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/RunControl.h"

namespace {

using namespace morv;

void CheckKeyValue(std::string_view key, std::string_view line) {
    const auto value = ReadKeyValue(key, line);
    if (!value) {
        FUZZ_CHECK(line.find(key) == std::string_view::npos);
        return;
    }
    FUZZ_CHECK(value->find(';') == std::string::npos);
    FUZZ_CHECK(line.find(std::string(key) + *value) != std::string_view::npos);
}

void CheckDay(const TSnP500Day& d) {
    FUZZ_CHECK(std::isfinite(d.Date) && std::isfinite(d.Close) && d.Close > 0);
    FUZZ_CHECK(std::isfinite(d.DayRatio));
    FUZZ_CHECK(std::isfinite(d.Volat) && d.Volat >= 0);
    FUZZ_CHECK(std::isfinite(d.VolAv12) && d.VolAv12 >= 0);
    FUZZ_CHECK(d.Group >= 0 && d.Group < GroupCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines) {
        CheckKeyValue("Date=", line);
        CheckKeyValue("Close=", line);
    }

    NullFrontEnd ui;
    const Installation install{DataFolders{fuzz::Home().path(), fuzz::Home().path()}, fuzz::Home().path()};
    const RunControl run(ui);
    MarketData market;
    const std::filesystem::path file = fuzz::Home().Write("SNP_500.txt", text);
    if (const auto& refused = LoadSnP500(install, market, run.Today())) {
        // A refused file leaves no days, names the file and the line, and is never written over.
        FUZZ_CHECK(market.SnP500Data.empty() && market.SnP500Damage.has_value());
        FUZZ_CHECK(refused->Message().rfind(file.string() + " line ", 0) == 0);
        SaveSnP500(install, run, market);
        std::string after;
        FUZZ_CHECK(ReadWholeFile(file, after) && after == text);
        return 0;
    }
    FUZZ_CHECK(market.SnP500Data.size() == lines.size());
    for (const TSnP500Day& d : market.SnP500Data) CheckDay(d);

    // The saved file reads back as the same days, closes to the cent.
    const std::vector<TSnP500Day> first = market.SnP500Data;
    SaveSnP500(install, run, market);
    FUZZ_CHECK(!LoadSnP500(install, market, run.Today()));
    FUZZ_CHECK(market.SnP500Data.size() == first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(FormatDateDMY(market.SnP500Data[i].Date) == FormatDateDMY(first[i].Date));
        FUZZ_CHECK(std::fabs(market.SnP500Data[i].Close - first[i].Close) <= 0.005 * (1 + std::fabs(first[i].Close) * 1e-12));
    }
    return 0;
}
