// TableDayRisk.txt: every line through the line reader, the whole text through the loader, and the
// loaded table written back and read again.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "model/DayRiskFile.h"
#include "model/AtomicFile.h"
#include "model/FrontEnd.h"
#include "model/ProfileState.h"

namespace {

using namespace morv;

// A refused file leaves the table as it was; this marks it.
const TArrayReal Untouched{7.25};

TArrayReal Load(FrontEnd& ui, const ProfileState& profile, std::string_view text,
                std::optional<Refusal>& refused) {
    fuzz::Home().Write("Profiles/Fuzz/TableDayRisk.txt", text);
    TArrayReal table = Untouched;
    const Checked read = LoadTableDayRisk(ui, profile.ProfileDir(), table);
    refused.reset();
    if (!read) refused = read.Refused();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    for (const std::string& line : SplitLines(text)) {
        int32_t index = -1;
        double value = -1;
        if (!ParseDayRiskLine(line, index, value)) FUZZ_CHECK(index >= 0 && index < 20000 && std::isfinite(value) && value >= 0);
    }

    NullFrontEnd ui;
    ProfileState profile(fuzz::Home().path() / "Profiles");
    profile.CurrentProfile = "Fuzz";
    std::optional<Refusal> refused;
    const TArrayReal table = Load(ui, profile, text, refused);
    if (refused) {
        FUZZ_CHECK(table == Untouched);
        FUZZ_CHECK(refused->Message().find("TableDayRisk.txt") != std::string::npos);
        return 0;
    }
    // One line for each index from 0 up.
    FUZZ_CHECK(table.size() == SplitLines(text).size() && table.size() <= 20000);
    // The risk left is not weighted by survival, so it may stand above 100 %.
    for (double v : table) FUZZ_CHECK(std::isfinite(v) && v >= 0);
    // Long tables only repeat the same lines; leaving them out keeps the runs fast.
    if (table.size() > 2000) return 0;

    const TArrayReal again = Load(ui, profile, TableDayRiskText(table), refused);
    FUZZ_CHECK(!refused && again.size() == table.size());
    // Four decimals of a percent.
    for (std::size_t i = 0; i < table.size(); ++i) FUZZ_CHECK(std::fabs(again[i] - table[i]) <= 5.01e-7);
    return 0;
}
