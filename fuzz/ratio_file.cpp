// The ratio archive: every line through the line reader, the newest file through the loader, and
// the loaded shares written back and read again.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "model/RatioArchive.h"
#include "model/AtomicFile.h"
#include "model/ProfileState.h"

namespace {

using namespace morv;

// A refused file leaves the shares as they were; this marks them.
constexpr double Untouched = 7.25;

GroupArray Load(const ProfileState& profile, std::string_view text, std::optional<Refusal>& refused) {
    fuzz::Home().Write("Profiles/Fuzz/Archive Ratio/01.01.2001 12-00-00.txt", text);
    GroupArray ratios;
    ratios.fill(Untouched);
    const Checked read = LoadArchiveRatio(profile.ProfileDir(), ratios);
    refused.reset();
    if (!read) refused = read.Refused();
    return ratios;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines) {
        double share = -1;
        if (!ParseRatioLine(line, 1, share)) FUZZ_CHECK(share >= 0 && share <= 1);
    }

    ProfileState profile(fuzz::Home().path() / "Profiles");
    profile.CurrentProfile = "Fuzz";
    std::optional<Refusal> refused;
    const GroupArray ratios = Load(profile, text, refused);
    if (refused) {
        // All or nothing, and the refusal names the file and its line.
        for (double r : ratios) FUZZ_CHECK(r == Untouched);
        FUZZ_CHECK(refused->File.filename() == "01.01.2001 12-00-00.txt" && refused->Line > 0);
        return 0;
    }
    FUZZ_CHECK(lines.size() == ratios.size());
    for (double r : ratios) FUZZ_CHECK(r >= 0 && r <= 1);

    // The shares written back read again to the hundredth of a percent.
    const GroupArray again = Load(profile, RatioFileText(ratios), refused);
    FUZZ_CHECK(!refused);
    for (std::size_t g = 0; g < ratios.size(); ++g) FUZZ_CHECK(std::fabs(again[g] - ratios[g]) <= 5.01e-5);
    return 0;
}
