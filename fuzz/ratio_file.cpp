// The ratio archive: every line through the key reader, the newest file through the loader, and the
// loaded shares written back and read again.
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

// Shares stay untouched past the file's last line; this marks them.
constexpr double Untouched = 7.25;

void CheckValueAfterKey(std::string_view key, std::string_view line) {
    const std::string v = ValueAfterKey(key, line);
    FUZZ_CHECK(v.find(';') == std::string::npos);
    // Without a ";" after the key the value ends before the line's 30th character.
    const std::size_t at = line.find(key);
    const std::size_t p = at == std::string_view::npos ? 0 : at + key.size();
    if (line.find(';', p) == std::string_view::npos) FUZZ_CHECK(v.size() <= 29);
    FUZZ_CHECK(line.find(v) != std::string_view::npos);
}

GroupArray Load(Session& s, std::string_view text) {
    fuzz::Home().Write("Profiles/Fuzz/Archive Ratio/01.01.2001 12-00-00.txt", text);
    GroupArray ratios;
    ratios.fill(Untouched);
    LoadArchiveRatio(s, ratios);
    return ratios;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines) {
        CheckValueAfterKey(":", line);
        CheckValueAfterKey("Close=", line);
    }

    NullFrontEnd ui;
    Session s(fuzz::Home().path(), fuzz::Home().path(), ui);
    s.CurrentProfile = "Fuzz";
    const GroupArray ratios = Load(s, text);
    for (std::size_t g = 0; g < ratios.size(); ++g) {
        FUZZ_CHECK(std::isfinite(ratios[g]));
        if (g >= lines.size()) FUZZ_CHECK(ratios[g] == Untouched);
    }

    // A share the program itself writes (a percent with two decimals, within the line's 29
    // characters) reads back to the hundredth of a percent (a large one to the precision of the double).
    bool writable = true;
    for (double r : ratios) writable = writable && std::fabs(r) < 1e12;
    if (!writable) return 0;
    const GroupArray again = Load(s, RatioFileText(ratios));
    for (std::size_t g = 0; g < ratios.size(); ++g)
        FUZZ_CHECK(std::fabs(again[g] - ratios[g]) <= 5.01e-5 + std::fabs(ratios[g]) * 1e-15);
    return 0;
}
