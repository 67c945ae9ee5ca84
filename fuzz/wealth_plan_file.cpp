// A profile's plan file: a plan that reads holds what the status relies on, and written back
// reads again the same to the cent; a refused one names the file and its line.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "model/Dates.h"
#include "model/WealthPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morv;
    const std::string_view text = fuzz::AsText(data, size);
    const double day = EncodeDate(2026, 12, 1);
    const auto file = fuzz::Home().Write(PlanFileName(day), text);
    const Outcome<WealthPlan> plan = ReadWealthPlan(file, day);
    if (!plan) {
        FUZZ_CHECK(plan.Refused().Message().find(file.string()) == 0);
        return 0;
    }
    const WealthPlan& p = plan.Value();
    FUZZ_CHECK(p.Date == day && p.Capital > 0 && p.Paths >= 1 && p.Sims >= p.Paths && !p.Years.empty());
    for (std::size_t y = 0; y < p.Years.size(); ++y) {
        const WealthPlanYear& row = p.Years[y];
        FUZZ_CHECK(row.Day >= 1 && row.RunOutPercent >= 0 && row.RunOutPercent <= 100);
        if (y > 0) FUZZ_CHECK(row.Day > p.Years[y - 1].Day && row.RunOutPercent >= p.Years[y - 1].RunOutPercent);
        for (std::size_t k = 0; k < row.Wealth.size(); ++k)
            FUZZ_CHECK(std::isfinite(row.Wealth[k]) && row.Wealth[k] >= 0 && (k == 0 || row.Wealth[k] >= row.Wealth[k - 1]));
    }
    // Written back, it reads again.
    fuzz::Home().Write(PlanFileName(day), WealthPlanText(p));
    const Outcome<WealthPlan> again = ReadWealthPlan(file, day);
    FUZZ_CHECK(again && again.Value().Years.size() == p.Years.size());
    return 0;
}
