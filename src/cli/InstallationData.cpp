#include "cli/InstallationData.h"

#include "cli/PriceFiles.h"
#include "cli/SourceTables.h"
#include "cli/SurvivalTables.h"
#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"

namespace morv::cli {

BuildDataSummary BuildInstallationData(const BuildDataRequest& request) {
    auto returns = ReadLogReturns(request.sources / ReturnsFileName);
    auto rates = ReadMortalityRates(request.sources / MortalityFileName);
    auto dates = TradingDates(returns.size(), ReadClosedWeekdays(request.sources / ClosedDaysFileName),
                              ReadAnchorDays(request.sources / AnchorDaysFileName, returns));
    std::filesystem::create_directories(request.home);

    BuildDataSummary summary;
    PriceDays days = MakePriceDays(returns, request.model, dates);
    summary.days = days.size();
    summary.groupDays = WritePriceFiles(request.home, days, GroupsOfDays(days.voo));
    summary.mortalityFiles = WriteSurvivalTables(request.home, rates);
    auto history = AnchoredHistory(days.date, returns, HistoryDays, NewestClose);
    summary.historyDays = history.size();
    summary.history = WriteHistoryFile(request.home, history, request.replaceHistory);
    WriteFileAtomic(request.home / "README.txt", InstallationReadme(request.model, days.size()));
    return summary;
}

}  // namespace morv::cli
