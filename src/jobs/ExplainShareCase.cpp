// The case of the charts window's "Explain today's share": the curve of today's group, kept for
// the "Today's share" chart. It stores nothing.
#include "jobs/Cases.h"
#include "jobs/Session.h"
#include "jobs/ShareExplain.h"

namespace morv {

bool ExplainTodayShare(Session& s) {
    FrontEnd& ui = s.Run.Ui();
    ui.AddLogLine("");
    ui.StartCalcStatus("Explaining today's share ...");
    auto result = ExplainProfileShare(EngineContext{s.Run, s.Market, s.Engine}, s.Profile, std::nullopt, std::nullopt);
    if (s.Run.AppClosing) return false;
    if (!result) {
        ui.FinishCalcStatus("Explaining today's share failed.");
        return false;
    }
    s.Results.LastExplain = std::move(result);
    ui.FinishCalcStatus("Explaining today's share finished.");
    return true;
}

}  // namespace morv
