#include "cli/InstallationData.h"

#include "cli/EconomicSeries.h"
#include "cli/PriceFiles.h"
#include "cli/SourceTables.h"
#include "cli/SurvivalTables.h"
#include "cli/UserDays.h"
#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv::cli {

namespace {

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The user's days take their figures from the user's series alone, so the bundled days stay as
// they are; a series the model needs but the user did not give refuses the first day it lacks.
void AppendUserDays(const BuildDataRequest& request, std::vector<double>& returns, std::vector<double>& dates,
                    DayShares& shares, double& newestClose) {
    const UserCloses user = ReadUserCloses(*request.closes, dates.back());
    const DataModel& model = request.model;
    auto months = [](double date) {
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        return MonthKey(y, m);
    };
    const MonthFigures dividends = model.returns == Returns::Total && request.dividendYield
                                       ? UserDividendYields(*request.dividendYield, months(user.dates.front()),
                                                            months(user.dates.back()))
                                       : MonthFigures{};
    const MonthFigures bills =
        model.upro.historicalFinancing && request.billRates ? ReadMonthlyMeans(*request.billRates, 0, 30) : MonthFigures{};
    const MonthFigures prices =
        model.terms == Terms::Real && request.consumerPrices ? ReadMonthlyMeans(*request.consumerPrices, 1, 1e6)
                                                             : MonthFigures{};
    const DayShares more = SharesOfDays(user.dates, model.returns == Returns::Total ? &dividends : nullptr,
                                        model.upro.historicalFinancing ? &bills : nullptr,
                                        model.terms == Terms::Real ? &prices : nullptr, dates.back());
    Append(shares.dividend, more.dividend);
    Append(shares.bill, more.bill);
    Append(shares.days, more.days);
    Append(shares.prices, more.prices);
    Append(returns, user.logReturns);
    Append(dates, user.dates);
    newestClose = user.newestClose;
}

}  // namespace

BuildDataSummary BuildInstallationData(const BuildDataRequest& request) {
    auto returns = ReadLogReturns(request.sources / ReturnsFileName);
    auto rates = ReadMortalityRates(request.sources / MortalityFileName);
    auto dates = TradingDates(returns.size(), ReadClosedWeekdays(request.sources / ClosedDaysFileName),
                              ReadAnchorDays(request.sources / AnchorDaysFileName, returns));
    const DataModel& model = request.model;
    const bool total = model.returns == Returns::Total, historical = model.upro.historicalFinancing,
               real = model.terms == Terms::Real;
    const MonthFigures dividends = total ? ReadDividendYields(request.sources) : MonthFigures{};
    const MonthFigures bills = historical ? ReadBillRates(request.sources) : MonthFigures{};
    const MonthFigures prices = real ? ReadConsumerPrices(request.sources) : MonthFigures{};
    DayShares shares = SharesOfDays(dates, total ? &dividends : nullptr, historical ? &bills : nullptr,
                                    real ? &prices : nullptr);
    double newestClose = NewestClose;
    if (request.closes) AppendUserDays(request, returns, dates, shares, newestClose);
    std::filesystem::create_directories(request.home);

    BuildDataSummary summary;
    PriceDays days = MakePriceDays(returns, model, dates, shares);
    summary.days = days.size();
    // A day's group comes from the index's own change, as today's group in the advice does.
    summary.groupDays = WritePriceFiles(request.home, days, GroupsOfDays(days.price));
    summary.mortalityFiles = WriteSurvivalTables(request.home, rates);
    auto history = AnchoredHistory(days.date, returns, HistoryDays, newestClose);
    summary.historyDays = history.size();
    summary.history = WriteHistoryFile(request.home, history, request.replaceHistory);
    WriteFileAtomic(request.home / "README.txt", InstallationReadme(request.model, days.size(), days.date.back(), newestClose));
    return summary;
}

}  // namespace morv::cli
