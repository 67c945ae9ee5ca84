/*
 * Lays out a finished replay as fixed-width lines of text. ReplayReportLines puts the head line
 * first, then a table with one row per start, the two summary lines and the notes. Head and rows
 * share the width constants and the order of ReplayKind, which is what keeps each plan's figures
 * under its name.
 */
#include "jobs/ReplayReport.h"

#include "model/Dates.h"
#include "model/Format.h"

namespace morv {

namespace {

// A row takes 12 + 3 * (20 + 10) = 102 characters. "ran out " with a date like 02.06.1952 is 18
// long and so fits the wealth column.
constexpr std::size_t DateWidth = 12;
constexpr std::size_t WealthWidth = 20;
constexpr std::size_t DrawdownWidth = 10;

// Text that is already as wide as the column or wider is returned whole: a long figure pushes the
// rest of its row to the right but is never cut.
std::string PadRight(std::string t, std::size_t w) { return t.size() < w ? t + std::string(w - t.size(), ' ') : t; }
std::string PadLeft(const std::string& t, std::size_t w) {
    return t.size() < w ? std::string(w - t.size(), ' ') + t : t;
}

std::string Kind(int k) { return ReplayKindName(static_cast<ReplayKind>(k)); }

std::string WealthCell(const ReplayOutcome& o) {
    return o.RanOut() ? "ran out " + FormatDateDMY(o.RanOutDate) : FormatFixed(o.FinalWealth, 2);
}

std::string HeadLine(const ReplayResult& r) {
    return "Replay: " + std::to_string(r.Rows.size()) + " starts " + std::to_string(ReplayStartSpacing) +
           " price days apart in " + std::to_string(r.SeriesDays) + " days of history, " +
           std::to_string(r.Plan.Days) + " business days each, stock capital " + FormatFixed(r.Plan.Capital, 2) +
           ", daily expenses " + FormatFixed(r.Plan.DailyExpense, 2);
}

// ranOut picks the figure: the count of starts that ran out, or the median final wealth.
std::string SummaryLine(const std::string& label, const ReplayResult& r, bool ranOut) {
    // The longer label, "Median final wealth:", has 20 characters, so 22 leaves a gap and lines up
    // both summaries.
    std::string line = PadRight(label, 22);
    for (int k = 0; k < ReplayKinds; ++k) {
        if (k > 0) line += ", ";
        line += Kind(k) + " ";
        line += ranOut ? std::to_string(r.Summary.RanOut[k]) + " of " + std::to_string(r.Rows.size())
                       : FormatFixed(r.Summary.MedianFinalWealth[k], 2);
    }
    return line;
}

}  // namespace

// Takes the base type, so it needs no rows and serves any result that carries a ReplaySeries.
std::vector<std::string> ReplayNotes(const ReplaySeries& r) {
    std::vector<std::string> notes{
        "In-sample: the group shares were found on this same history, so the replay is no test on days the "
        "advice has not seen."};
    if (r.ApproximateDates)
        notes.push_back("The bundled price days before 02.06.1952 have estimated dates (which Saturdays the exchange "
                        "traded is fitted to days of known returns): such a date may be off by a few days.");
    return notes;
}

std::vector<std::string> ReplayReportLines(const ReplayResult& r) {
    std::vector<std::string> lines{HeadLine(r), ""};
    std::string head = PadRight("Start", DateWidth), sub = std::string(DateWidth, ' ');
    for (int k = 0; k < ReplayKinds; ++k) {
        // The name spans both columns of its plan and ends flush with the drawdown below it.
        head += PadLeft(Kind(k), WealthWidth + DrawdownWidth);
        sub += PadLeft("final wealth", WealthWidth) + PadLeft("drawdown", DrawdownWidth);
    }
    lines.push_back(head);
    lines.push_back(sub);
    for (const ReplayRow& row : r.Rows) {
        // Outcomes are stored by ReplayKind, the order in which the head was built. The drawdown
        // is a fraction, so 0.25 prints as 25.0 %, and a plan that ran out shows 100.0 %.
        std::string line = PadRight(FormatDateDMY(row.StartDate), DateWidth);
        for (const ReplayOutcome& o : row.Outcomes)
            line += PadLeft(WealthCell(o), WealthWidth) + PadLeft(FormatFixed(o.WorstDrawdown * 100, 1) + " %", DrawdownWidth);
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back(SummaryLine("Ran out:", r, true));
    lines.push_back(SummaryLine("Median final wealth:", r, false));
    for (const std::string& n : ReplayNotes(r)) lines.push_back(n);
    return lines;
}

}  // namespace morv
