// A user's DATE,VALUE file of bill rates, consumer prices or dividend yields: any text gives
// either a refusal or one finite mean in the accepted range for each month it names.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "cli/CliErrors.h"
#include "cli/UserDays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morv::cli;
    try {
        const MonthFigures means = MonthlyMeansOfText(morv::fuzz::AsText(data, size), "fuzz", 0, 30);
        for (const auto& [month, value] : means) FUZZ_CHECK(std::isfinite(value) && value >= 0 && value <= 30);
    } catch (const RequestRefused&) {
    }
    return 0;
}
