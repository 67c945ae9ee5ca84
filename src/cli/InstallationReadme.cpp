#include <string>
#include <vector>

#include "cli/InstallationData.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv::cli {

std::string InstallationReadme(const DataModel& model, std::size_t days, double newestDate, double newestClose) {
    const std::string n = std::to_string(days);
    std::vector<std::string> lines{
        "Morv installation data",
        "",
        "Files",
        "  price_i.txt            all " + n + " days: date, VOO daily ratio, UPRO daily ratio (tab-separated)",
        "  Prices/N) label/       the days of volatility group N (1 calmest .. 23 wildest): the days whose",
        "                         12 preceding days have a mean volatility in group N; same format",
        "  Prob_Death/N).txt      ages 15 to 84: line k + 1 is the chance that a person aged N is alive",
        "                         k whole years later (mean of the male and the female table)",
        "  SNP_500.txt            the S&P 500 history: the last 300 days as closes, the newest " +
            Format("%.2f", {newestClose}),
        "                         (" + FormatDateDMY(newestDate) + "); new quotes are added to it by the program",
        "  Profiles/              one folder per user profile, written by the program",
        "",
        "Where the data come from",
        "  Daily log returns of the S&P 500 price index (no dividends), 4 January 1928 to 2 January 2001:",
        "  1928-1989 from the series of Ding, Granger and Engle (1993) as shipped in the Debian package",
        "  r-cran-fgarch (data set sp500dge), 1990-2000 from the Debian package r-cran-mass (data set SP500).",
        "  Mortality: United States life tables of 2012 (US Census / NCHS) as shipped in the Debian package",
        "  r-cran-survival (rate table survexp.us).",
        "  Dividend yields, bill rates and consumer prices: see data/sources/README.md of the repository.",
        "",
        "Dates",
        "  The sources carry no dates. Each day's date is the exchange's calendar (weekdays, and before",
        "  June 1952 Saturdays, less the days it was closed) fitted to days whose returns are known, such as",
        "  19 October 1987. Before June 1952 which Saturdays the exchange traded is estimated, so a date there",
        "  may be off by a few days; data/sources/README.md of the repository says how far.",
        "",
        "The ratios",
    };
    const bool total = model.returns == Returns::Total;
    const UproModel& u = model.upro;
    lines.push_back(total ? "  index ratio I = exp(log return) + d, d the day's share of the dividend yield of its month"
                          : "  index ratio I = exp(log return), the price index without dividends");
    if (total) lines.push_back("  (yearly yield x the calendar days the day stands for / 365.25)");
    lines.push_back(total ? "  VOO ratio = I - " + FormatGeneral(VooExpenseRatio) + " / 252 (VOO's expense ratio)"
                          : "  VOO ratio = I");
    if (u.historicalFinancing) {
        lines.push_back("  UPRO ratio = 1 + L x (I - 1) - e / 252 - (L - 1) x (b + s) x days / 365.25, never below 0,");
        lines.push_back("  b the 3-month bill rate of the day's month, s what the fund's swaps cost over it");
        lines.push_back("  used here: leverage L = " + FormatGeneral(u.leverage) + ", expense ratio e = " +
                        FormatGeneral(u.expenseRatio) + ", spread s = " + FormatGeneral(u.spread));
    } else {
        lines.push_back("  UPRO ratio = 1 + L x (I - 1) - c / 252, never below 0, with c = e + (L - 1) x f");
        lines.push_back("  used here: leverage L = " + FormatGeneral(u.leverage) + ", expense ratio e = " +
                        FormatGeneral(u.expenseRatio) + ", financing rate f = " + FormatGeneral(u.financingRate) +
                        ", so c = " + FormatGeneral(u.YearlyCost()));
    }
    if (model.terms == Terms::Real) {
        lines.push_back("  Both are divided by the day's change in consumer prices (the month's change to the power");
        lines.push_back("  days / days of the month): the amounts of a walk keep the buying power they start with.");
    } else {
        lines.push_back("  Amounts are nominal: dollars of each day.");
    }
    lines.push_back("  The volatility group of a day comes from the index's price change alone.");
    const std::vector<std::string> rebuilding{
        "",
        "Rebuilding",
        "  morv-cli build-data --sources <repository>/data/sources [--home <this folder>]",
        "           [--returns total|price] [--terms real|nominal] [--financing-rate historical|X]",
        "           [--spread X] [--leverage X] [--expense-ratio X] [--replace-history]",
        "           [--closes FILE [--tbill FILE] [--cpi FILE] [--dividend-yield FILE|PERCENT]]",
        "  SNP_500.txt is kept when quotes were added to it since the last build, unless --replace-history.",
    };
    lines.insert(lines.end(), rebuilding.begin(), rebuilding.end());
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace morv::cli
