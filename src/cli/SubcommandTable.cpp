// The subcommands of morv-cli. Each lives in a file of its own (<Name>Command.cpp) that defines
// its run function; adding one means adding that file and one row here.
#include "cli/Commands.h"
#include "cli/JsonResults.h"
#include "cli/ProfileCase.h"

namespace morv::cli {

int RunAdvise(Invocation& inv);
int RunBuildData(Invocation& inv);
int RunBestRatio(Invocation& inv);
int RunRecalcRisks(Invocation& inv);
int RunEv(Invocation& inv);
int RunImportCloses(Invocation& inv);
int RunNewUser(Invocation& inv);
int RunReplay(Invocation& inv);
int RunRecord(Invocation& inv);
int RunStatus(Invocation& inv);
int RunExplain(Invocation& inv);

// The calculations of a profile that another program may have open.
const OptionDef WhileInUse{WhileInUseOption, "", false,
                           "run even when another program has the profile open (after its case has stored)"};

const std::vector<Subcommand>& Subcommands() {
    static const std::vector<Subcommand> table{
        WithJson({"advise",
         "prints today's volatility group and UPRO percent of a profile",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"}},
         RunAdvise},
                 AdviseResults),
        {"build-data",
         "writes the bundled market data (price series, mortality tables, S&P 500 history) into --home",
         {{"--sources", "DIR", true, "folder of the source tables"},
          {"--leverage", "X", false, "leverage of the UPRO model (default 3)"},
          {"--expense-ratio", "X", false, "yearly expense ratio of UPRO (default 0.0091)"},
          {"--returns", "total|price", false, "VOO and UPRO on the index with or without dividends (default total)"},
          {"--terms", "real|nominal", false, "ratios divided by the change in consumer prices, or not (default real)"},
          {"--financing-rate", "historical|X", false,
           "the borrowed part pays the bill rate of its day plus --spread (default), or X a year"},
          {"--spread", "X", false, "yearly cost of the fund's swaps over the bill rate (default 0.005)"},
          {"--replace-history", "", false, "replace SNP_500.txt even when quotes were added to it"},
          {"--closes", "FILE", false, "daily closes after 02.01.2001 (any layout of import-closes), from that day on"},
          {"--tbill", "FILE", false, "bill rates of those days: DATE,VALUE in percent, daily or monthly"},
          {"--cpi", "FILE", false, "consumer price index of those months: DATE,VALUE, monthly"},
          {"--dividend-yield", "FILE|PERCENT", false, "dividend yield of those months: DATE,VALUE, or one percent"}},
         RunBuildData},
        WithJson({"best-ratio",
         "finds the best UPRO share of every volatility group for a profile and archives them",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"},
          WhileInUse},
         RunBestRatio},
                 BestRatioResults),
        WithJson({"recalc-risks",
         "recalculates the shares and the table of daily risk of a profile",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"},
          {"--yes", "", false, "confirms: answers Yes to the question whether to recalculate (without it nothing runs)"},
          {"--plot", "FILE", false, "after the run, draws the risk budget and the UPRO shares into FILE (.png or .svg)"},
          WhileInUse},
         RunRecalcRisks},
                 RecalcRisksResults),
        WithJson({"ev",
         "reports the expected final wealth of a profile with its percentiles",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"},
          {"--plot", "FILE", false, "after the run, draws the final wealth and the bankruptcy by year into FILE (.png or .svg)"},
          WhileInUse},
         RunEv},
                 EvResults),
        {"import-closes",
         "appends the days of a CSV file of S&P 500 closes newer than the newest day of SNP_500.txt",
         {{"FILE", "", true, "the CSV file: a header with Date and Close columns, or DATE,VALUE"},
          {"--replace", "", false,
           "replace the stored history with the file's days (at least 13); the old SNP_500.txt is kept as "
           "SNP_500.backup-YYYY-MM-DD.txt"}},
         RunImportCloses},
        WithJson({"new-user",
         "sets up a new profile and runs its first full calculation",
         {{"--name", "NAME", true, "the screen name, also the profile's folder name"},
          {"--born", "DATE", true, "the date of birth, dd.mm.yyyy or yyyy-mm-dd"},
          {"--risk", "PERCENT", false, "the accepted risk of bankruptcy in percent (default 5)"},
          {"--stocks", "DOLLARS", false, "the stock capital (default 6000)"},
          {"--gold", "DOLLARS", false, "the gold reserve (default 0)"},
          {"--expenses", "DOLLARS", false, "the monthly expenses (default 20)"},
          {"--sims", "N", false, "the number of simulations (default 100000)"},
          {"--bankr", "N", false, "the one-in-N chance of a UPRO wipe-out per day (default 50000)"},
          {"--no-bankruptcy", "", false, "simulate without UPRO wipe-outs"},
          {"--min-capital", "yes|no", false, "whether to search the minimum capital when it is too low (default no)"}},
         RunNewUser},
                 NewUserResults),
        WithJson({"replay",
         "walks a profile's plan, its advice beside all VOO and all UPRO, through the real days of the price "
         "series from every start one year apart",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"},
          {"--plot", "FILE", false, "draws the final wealth of each start by start year into FILE (.png or .svg)"},
          {"--crises", "", false,
           "starts the plan on the peak before every fall of the index of more than 30 % instead (--plot draws them)"}},
         RunReplay},
                 ReplayResults),
        {"record",
         "records the stock capital held on a day in a profile (a day recorded again is replaced)",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"},
          {"--stocks", "DOLLARS", true, "the stock capital held that day"},
          {"--date", "DATE", false, "the day, dd.mm.yyyy or yyyy-mm-dd (default today)"}},
         RunRecord},
        WithJson({"status",
         "holds each capital recorded after the newest plan (the bands of the newest EV run) against that plan",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"},
          {"--plot", "FILE", false, "draws the plan's wealth by year with the recorded capitals into FILE (.png or .svg)"}},
         RunStatus},
                 StatusResults),
        WithJson({"explain",
         "shows the chance of running out at UPRO shares 0 to 100 % of today's group (or --group), the others "
         "as stored, beside the stored share and today's risk budget",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"},
          {"--group", "G", false, "the volatility group 1..23 (default: today's)"},
          {"--sims", "N", false, "simulations per share (default: the profile's)"},
          {"--plot", "FILE", false, "draws the chance of running out by share into FILE (.png or .svg)"}},
         RunExplain},
                 ExplainResults),
    };
    return table;
}

}  // namespace morv::cli
