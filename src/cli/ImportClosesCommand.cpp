// import-closes: appends the newer days of a CSV file of S&P 500 closes to SNP_500.txt.
#include "cli/CliErrors.h"
#include "cli/Subcommand.h"
#include "jobs/ImportCloses.h"
#include "market/SnP500.h"
#include "model/Session.h"

namespace morv::cli {

int RunImportCloses(Invocation& inv) {
    Session& s = inv.session;
    LoadSnP500(s);
    const ImportReport report = ImportClosesFile(s, inv.Value("FILE"));
    if (!report.ok) throw Refusal(report.message);
    s.Ui().AddLogLine(report.message);
    return 0;
}

}  // namespace morv::cli
