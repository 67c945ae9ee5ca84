// The subcommands of morv-cli. Each lives in a file of its own (<Name>Command.cpp) that defines
// its run function; adding one means adding that file and one row here.
#include "cli/Commands.h"

namespace morv::cli {

int RunAdvise(Invocation& inv);
int RunBuildData(Invocation& inv);

const std::vector<Subcommand>& Subcommands() {
    static const std::vector<Subcommand> table{
        {"advise",
         "prints today's volatility group and UPRO percent of a profile",
         {{"--profile", "NAME", true, "the profile under <home>/Profiles"}},
         RunAdvise},
        {"build-data",
         "writes the bundled market data (price series, mortality tables, S&P 500 history) into --home",
         {{"--sources", "DIR", true, "folder of the source tables"},
          {"--leverage", "X", false, "leverage of the UPRO model (default 3)"},
          {"--expense-ratio", "X", false, "yearly expense ratio of UPRO (default 0.0091)"},
          {"--financing-rate", "X", false, "yearly financing rate of the borrowed part (default 0.03)"},
          {"--replace-history", "", false, "replace SNP_500.txt even when quotes were added to it"}},
         RunBuildData},
    };
    return table;
}

}  // namespace morv::cli
