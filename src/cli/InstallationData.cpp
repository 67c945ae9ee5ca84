#include "cli/InstallationData.h"

#include "cli/EconomicSeries.h"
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
    const DataModel& model = request.model;
    const DayShares shares =
        SharesOfDays(dates, model.returns == Returns::Total ? ReadDividendYields(request.sources) : MonthFigures{},
                     model.upro.historicalFinancing ? ReadBillRates(request.sources) : MonthFigures{},
                     model.terms == Terms::Real ? ReadConsumerPrices(request.sources) : MonthFigures{});
    std::filesystem::create_directories(request.home);

    BuildDataSummary summary;
    PriceDays days = MakePriceDays(returns, model, dates, shares);
    summary.days = days.size();
    // A day's group comes from the index's own change, as today's group in the advice does.
    summary.groupDays = WritePriceFiles(request.home, days, GroupsOfDays(days.price));
    summary.mortalityFiles = WriteSurvivalTables(request.home, rates);
    auto history = AnchoredHistory(days.date, returns, HistoryDays, NewestClose);
    summary.historyDays = history.size();
    summary.history = WriteHistoryFile(request.home, history, request.replaceHistory);
    WriteFileAtomic(request.home / "README.txt", InstallationReadme(request.model, days.size()));
    return summary;
}

}  // namespace morv::cli
