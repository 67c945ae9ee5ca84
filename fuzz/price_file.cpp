// price_i.txt: every line through the tab splitter, then the whole text through the loader.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "market/PriceSeries.h"
#include "model/AtomicFile.h"
#include "model/FrontEnd.h"

namespace {

using namespace morv;

// Cutting fields off a line and joining them with tabs gives the line back.
void CheckTabFields(const std::string& line) {
    std::string rest = line;
    std::string joined;
    for (;;) {
        const bool last = rest.find('\t') == std::string::npos;
        const std::string field = NextTabField(rest);
        FUZZ_CHECK(field.find('\t') == std::string::npos);
        joined += field;
        if (last) {
            FUZZ_CHECK(rest == field);
            break;
        }
        joined += '\t';
    }
    FUZZ_CHECK(joined == line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines) CheckTabFields(line);

    NullFrontEnd ui;
    TArrPriceData series;
    if (!LoadPriceFile(ui, series, fuzz::Home().Write("price_i.txt", text))) {
        // No day of a refused file is kept.
        FUZZ_CHECK(series.empty());
        return 0;
    }
    FUZZ_CHECK(series.size() == lines.size());
    FUZZ_CHECK(series.Date.size() == series.size() && series.VOORatio.size() == series.size() &&
               series.UPRORatio.size() == series.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
        FUZZ_CHECK(std::isfinite(series.Date[i]));
        FUZZ_CHECK(std::isfinite(series.VOORatio[i]) && std::isfinite(series.UPRORatio[i]));
        FUZZ_CHECK(series.VOORatio[i] > 0 && series.UPRORatio[i] > 0);
        FUZZ_CHECK(std::isfinite(series.Volat[i]) && series.Volat[i] >= 0);
    }
    return 0;
}
