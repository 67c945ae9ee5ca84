// record: the stock capital the user holds on a day, kept in the profile for status.
#include <cmath>

#include "cli/CliErrors.h"
#include "cli/PlanProfile.h"
#include "cli/Subcommand.h"
#include "jobs/Session.h"
#include "model/FailedStore.h"
#include "model/CapitalRecords.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"

namespace morv::cli {

int RunRecord(Invocation& inv) {
    Session& s = inv.session;
    const double stocks = inv.Real("--stocks", 0);
    if (!IsRecordableCapital(stocks))
        throw UsageError("--stocks " + inv.Value("--stocks") + ": the capital is an amount from 0 to " +
                         FormatGeneral(MaxAmount));
    const double today = std::trunc(s.Run.Today());
    double date = today;
    if (inv.Has("--date")) {
        const std::optional<double> d = TryStrToDateYMDOrDMY(inv.Value("--date"));
        if (!d) throw UsageError("--date " + inv.Value("--date") + ": not a date dd.mm.yyyy or yyyy-mm-dd");
        // A capital not yet held cannot be compared with anything.
        if (*d > today)
            throw RequestRefused("--date " + inv.Value("--date") + " lies after today (" + FormatDateDMY(today) +
                          "): nothing was recorded.");
        date = *d;
    }
    OpenPlanProfile(s, inv.Value("--profile"));
    Checked done = RefusalOf("");
    if (const auto failed = FailedStoreText([&] { done = RecordCapital(s.Install, s.Profile, {date, stocks}); }))
        throw RequestRefused(*failed);
    if (!done) throw RequestRefused(done.Refused().Message() + ". Nothing was recorded.");
    s.Run.Ui().AddLogLine("Recorded " + FormatFixed(stocks, 2) + " of stock capital on " + FormatDateDMY(date) + ".");
    return 0;
}

}  // namespace morv::cli
