#include "jobs/ChartCsv.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "model/Dates.h"
#include "model/Format.h"

namespace morv {

namespace {

std::string Num(double v) { return FormatGeneral(v); }
std::string Num(int64_t v) { return std::to_string(v); }

// CRLF, as spreadsheets on every desktop read it.
constexpr const char* Eol = "\r\n";

std::string Row(const std::vector<std::string>& cells) {
    std::string row;
    for (const std::string& c : cells) row += (row.empty() ? "" : ",") + c;
    return row + Eol;
}

}  // namespace

std::string RiskBudgetCsv(const RiskBudgetData& data) {
    std::string csv = Row({"Date", "Risk budget percent", "Today"});
    for (const DatedValue& p : data.Points) {
        const bool today = data.Today && data.Today->Date == p.Date;
        csv += Row({FormatDateYMD(p.Date), Num(p.Value), today ? "yes" : ""});
    }
    return csv;
}

std::string EvCsv(const EvChartData& data) {
    std::string csv = Row({"EV", "Capital", "Simulations", "Business days"});
    csv += Row({Num(data.EV), Num(data.Capital), Num(int64_t{data.Sims}), Num(int64_t{data.Days})});
    csv += Eol + Row({"Final wealth from", "Final wealth to", "Paths"});
    for (const HistogramBin& b : data.Bins) csv += Row({Num(b.Low), Num(b.High), Num(b.Count)});
    csv += Eol + Row({"Percentile", "Final wealth"});
    for (const PercentileValue& p : data.Percentiles) csv += Row({Num(int64_t{p.Percent}), Num(p.Value)});
    // Without a mortality table there is no weighted column to speak of.
    csv += Eol + (data.Weighted ? Row({"Year", "Bankruptcy percent", "Bankruptcy with ProbDeath percent"})
                                : Row({"Year", "Bankruptcy percent"}));
    for (const YearBankruptcy& y : data.Years)
        csv += data.Weighted ? Row({Num(int64_t{y.Year}), Num(y.Plain), Num(y.Weighted)})
                             : Row({Num(int64_t{y.Year}), Num(y.Plain)});
    return csv;
}

std::string WealthBandsCsv(const EvChartData& data) {
    const TWealthBands& b = data.Bands;
    std::string csv = Row({"Paths", "Simulations"}) + Row({Num(int64_t{b.Paths}), Num(int64_t{b.Sims})});
    csv += Eol + Row({"Year", "Day", "10th percentile", "25th percentile", "50th percentile", "75th percentile",
                      "90th percentile"});
    for (const TWealthBand& y : b.Years)
        csv += Row({Num(int64_t{y.Year}), Num(int64_t{y.Day}), Num(y.Wealth[0]), Num(y.Wealth[1]), Num(y.Wealth[2]),
                    Num(y.Wealth[3]), Num(y.Wealth[4])});
    return csv;
}

std::string GroupSharesCsv(const GroupSharesData& data) {
    std::string csv = Row({"Group", "UPRO percent", "Today"});
    for (int32_t g = 0; g < GroupCount; ++g)
        csv += Row({Num(int64_t{g} + 1), Num(data.Percent[static_cast<std::size_t>(g)]), g == data.TodayGroup ? "yes" : ""});
    return csv;
}

std::string HistoryCsv(const HistoryByGroup& history) {
    std::vector<std::tuple<double, double, int32_t>> days;
    for (int32_t g = 0; g < GroupCount; ++g)
        for (const DatedValue& d : history[static_cast<std::size_t>(g)]) days.emplace_back(d.Date, d.Value, g);
    std::stable_sort(days.begin(), days.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    std::string csv = Row({"Date", "Close", "Group"});
    for (const auto& [date, close, g] : days) csv += Row({FormatDateYMD(date), Num(close), Num(int64_t{g} + 1)});
    return csv;
}

std::string ReplayCsv(const ReplayResult& r) {
    std::string csv = Row({"Business days", "Stock capital", "Daily expenses", "Days of history", "Approximate dates"});
    csv += Row({Num(int64_t{r.Plan.Days}), Num(r.Plan.Capital), Num(r.Plan.DailyExpense),
                Num(static_cast<int64_t>(r.SeriesDays)), r.ApproximateDates ? "yes" : "no"});
    std::vector<std::string> head{"Start"};
    for (int k = 0; k < ReplayKinds; ++k) {
        const std::string kind = ReplayKindName(static_cast<ReplayKind>(k));
        for (const char* column : {" final wealth", " ran out", " worst drawdown percent"}) head.push_back(kind + column);
    }
    csv += Eol + Row(head);
    for (const ReplayRow& row : r.Rows) {
        std::vector<std::string> cells{FormatDateYMD(row.StartDate)};
        for (const ReplayOutcome& o : row.Outcomes) {
            cells.push_back(Num(o.FinalWealth));
            cells.push_back(o.RanOut() ? FormatDateYMD(o.RanOutDate) : "");
            cells.push_back(Num(o.WorstDrawdown * 100));
        }
        csv += Row(cells);
    }
    csv += Eol + Row({"Plan", "Starts that ran out", "Starts", "Median final wealth"});
    for (int k = 0; k < ReplayKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        csv += Row({ReplayKindName(static_cast<ReplayKind>(k)), Num(int64_t{r.Summary.RanOut[i]}),
                    Num(static_cast<int64_t>(r.Rows.size())), Num(r.Summary.MedianFinalWealth[i])});
    }
    return csv;
}

std::string CrisesCsv(const CrisesResult& r) {
    std::string csv = Row({"Peak", "Trough", "Fall percent", "Plan", "Worst drawdown percent", "Worst drawdown date",
                           "Wealth after 1 year", "Wealth after 3 years", "Final wealth", "Ran out"});
    const auto date = [](double d) { return d > 0 ? FormatDateYMD(d) : std::string(); };
    const auto later = [](const std::optional<double>& w) { return w ? Num(*w) : std::string(); };
    for (const CrisisRow& row : r.Rows)
        for (int k = 0; k < ReplayKinds; ++k) {
            const CrisisOutcome& o = row.Outcomes[static_cast<std::size_t>(k)];
            csv += Row({FormatDateYMD(row.Fall.PeakDate), FormatDateYMD(row.Fall.TroughDate), Num(row.Fall.Depth * 100),
                        ReplayKindName(static_cast<ReplayKind>(k)), Num(o.WorstDrawdown * 100), date(o.WorstDrawdownDate),
                        later(o.WealthLater[0]), later(o.WealthLater[1]), Num(o.FinalWealth), date(o.RanOutDate)});
        }
    return csv;
}

std::string ShareExplainCsv(const ShareExplainResult& r) {
    std::string csv = Row({"Group", "Today's group", "Stored share percent", "Budget percent", "Simulations"});
    csv += Row({Num(int64_t{r.Group} + 1), r.TodayGroup ? "yes" : "", Num(r.StoredSharePercent), Num(r.BudgetPercent),
                Num(int64_t{r.Sims})});
    csv += "\r\n" + Row({"Share percent", "Running out percent", "Running out with ProbDeath percent", "Stored"});
    for (const ShareExplainPoint& p : r.Points)
        csv += Row({Num(p.SharePercent), Num(p.RuinPercent), Num(p.RuinWithProbDeathPercent),
                    r.At(r.StoredSharePercent) == &p ? "yes" : ""});
    return csv;
}

}  // namespace morv
