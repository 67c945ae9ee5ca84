#include "jobs/CrisesReport.h"

#include "jobs/ReplayReport.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv {

namespace {

constexpr std::size_t KindWidth = 14;
constexpr std::size_t CellWidth = 20;

std::string Cell(const std::string& t, std::size_t width = CellWidth) {
    return t.size() < width ? std::string(width - t.size(), ' ') + t : " " + t;
}

std::string Percent(double fraction) { return FormatFixed(fraction * 100, 1) + " %"; }

std::string LaterCell(const std::optional<double>& w) { return w ? FormatFixed(*w, 2) : "-"; }

std::string DrawdownCell(const CrisisOutcome& o) {
    return o.WorstDrawdownDate > 0 ? Percent(o.WorstDrawdown) + " " + FormatDateDMY(o.WorstDrawdownDate)
                                   : Percent(o.WorstDrawdown);
}

std::string FinalCell(const CrisisOutcome& o) {
    return o.RanOut() ? "ran out " + FormatDateDMY(o.RanOutDate) : FormatFixed(o.FinalWealth, 2);
}

std::string FallLine(std::size_t n, const CrisisRow& row) {
    const IndexFall& f = row.Fall;
    std::string line = "Fall " + std::to_string(n) + ": peak " + FormatDateDMY(f.PeakDate) + ", trough " +
                       FormatDateDMY(f.TroughDate) + ", -" + Percent(f.Depth) + ", ";
    line += f.RecoveryDate > 0 ? "back at the peak " + FormatDateDMY(f.RecoveryDate) : "not back at the peak";
    return line;
}

}  // namespace

std::vector<std::string> CrisesNotes(const CrisesResult& r) {
    std::vector<std::string> notes{
        "Amounts are in the dollars of the stock capital (today's dollars) where the price series is in real terms, "
        "as the bundled one is; the falls are those of the index as the series walks it."};
    if (r.FallsTooEarly > 0)
        notes.push_back(std::to_string(r.FallsTooEarly) +
                        " fall(s) from a peak within the first 12 days of the series are left out: the day after "
                        "such a peak has no volatility group.");
    for (const std::string& n : ReplayNotes(r)) notes.push_back(n);
    return notes;
}

std::vector<std::string> CrisesReportLines(const CrisesResult& r) {
    std::vector<std::string> lines{
        "Crises: " + std::to_string(r.Rows.size()) + " falls of more than " + Percent(CrisisFallDepth) +
            " from a peak to its trough in " + std::to_string(r.SeriesDays) + " days of history; the plan of " +
            std::to_string(r.Plan.Days) + " business days, stock capital " + FormatFixed(r.Plan.Capital, 2) +
            ", daily expenses " + FormatFixed(r.Plan.DailyExpense, 2) + ", starts on each peak",
        ""};
    std::string head(KindWidth, ' ');
    for (const char* h : {"worst drawdown", "after 1 year", "after 3 years", "final wealth"}) head += Cell(h, h[0] == 'w' ? 26 : CellWidth);
    for (std::size_t n = 0; n < r.Rows.size(); ++n) {
        const CrisisRow& row = r.Rows[n];
        lines.push_back(FallLine(n + 1, row));
        lines.push_back(head);
        for (int k = 0; k < ReplayKinds; ++k) {
            const CrisisOutcome& o = row.Outcomes[static_cast<std::size_t>(k)];
            std::string line = ReplayKindName(static_cast<ReplayKind>(k));
            line.resize(KindWidth, ' ');
            line += Cell(DrawdownCell(o), 26) + Cell(LaterCell(o.WealthLater[0])) + Cell(LaterCell(o.WealthLater[1])) +
                    Cell(FinalCell(o));
            lines.push_back(line);
        }
        if (row.SeriesEnded(r.Plan))
            lines.push_back("The series ends " + std::to_string(r.Plan.Days - row.DaysWalked) +
                            " days before the plan does: the final wealth is that of " +
                            FormatDateDMY(row.LastDate) + ".");
        lines.push_back("");
    }
    if (r.Rows.empty()) lines.push_back("The series holds no such fall.");
    for (const std::string& note : CrisesNotes(r)) lines.push_back(note);
    return lines;
}

}  // namespace morv
