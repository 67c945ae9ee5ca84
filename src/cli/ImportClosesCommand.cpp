// import-closes: appends the newer days of a CSV file of S&P 500 closes to SNP_500.txt, or with
// --replace makes the file's days the history.
#include "cli/CliErrors.h"
#include "cli/Subcommand.h"
#include "jobs/ImportCloses.h"
#include "market/SnP500.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunImportCloses(Invocation& inv) {
    Session& s = inv.session;
    LoadSnP500(s.Install, s.Market, s.Run.Today());
    const std::string& file = inv.Value("FILE");
    const ImportMode mode = inv.Has("--replace") ? ImportMode::Replace : ImportMode::Append;
    const ImportReport report = ImportClosesFile(s.Install, s.Run, s.Market, file, mode);
    if (!report.ok) {
        if (report.replaceQuestion.empty()) throw RequestRefused(report.message);
        throw RequestRefused(report.message + " To replace it: morv-cli import-closes --replace " + file);
    }
    s.Run.Ui().AddLogLine(report.message);
    return 0;
}

}  // namespace morv::cli
