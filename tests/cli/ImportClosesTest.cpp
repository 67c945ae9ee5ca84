// import-closes on a copy of the bundled S&P 500 history.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Session.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

const fs::path Fixtures = fs::path(MORV_FIXTURES_DIR) / "import";

class ImportClosesCommand : public ::testing::Test {
protected:
    TempDir home;
    std::string bundled;

    ImportClosesCommand() {
        fs::copy_file(fs::path(MORV_INSTALL_DIR) / "SNP_500.txt", home / "SNP_500.txt");
        bundled = TempDir::Read(home / "SNP_500.txt");
    }
    CliResult Import(const std::string& file) const {
        return RunMorvCli({"import-closes", file, "--home", home.path().string()});
    }
    // The history as "Add SnP 500" leaves it after adding the given days to the bundled one.
    std::string AddedByHand(const std::vector<std::pair<double, double>>& days) const {
        RecordingFrontEnd ui;
        TempDir copy;
        fs::copy_file(fs::path(MORV_INSTALL_DIR) / "SNP_500.txt", copy / "SNP_500.txt");
        Session fresh(copy.path(), copy.path(), ui);
        LoadSnP500(fresh);
        for (const auto& [date, close] : days) AddSnP500Day(fresh, date, close);
        std::string text;
        for (const TSnP500Day& d : fresh.SnP500Data) text += SnP500Line(d) + "\r\n";
        return text;
    }
};

TEST_F(ImportClosesCommand, AppendsTheNewerDaysOfAQuoteDownload) {
    const CliResult r = Import((Fixtures / "closes_jan2001.csv").string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 3 days from 03.01.2001 to 05.01.2001.\n");
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"),
              AddedByHand({{EncodeDate(2001, 1, 3), 1347.56}, {EncodeDate(2001, 1, 4), 1333.34},
                           {EncodeDate(2001, 1, 5), 1298.35}}));

    // The same file again has nothing new, which is no failure.
    const std::string once = TempDir::Read(home / "SNP_500.txt");
    const CliResult again = Import((Fixtures / "closes_jan2001.csv").string());
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "No new days in the file: the newest stored day is 05.01.2001.\n");
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), once);
}

TEST_F(ImportClosesCommand, RefusesBadFilesAndKeepsTheHistory) {
    struct Case {
        std::string file;
        int code;
        std::string err;
    };
    const std::string bad = (Fixtures / "bad_date.csv").string();
    const std::string none = (home / "none.csv").string();
    const std::vector<Case> cases{
        {bad, 1, bad + ": Line 4: the date \"2001-01-0x\" is not a valid date. Nothing was imported.\n"},
        {none, 1, "Cannot read the file " + none + ".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult r = Import(c.file);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), bundled);
    }
}

TEST_F(ImportClosesCommand, NeedsExactlyOneFile) {
    const std::vector<std::vector<std::string>> lines{
        {"import-closes", "--home", home.path().string()},
        {"import-closes", "a.csv", "b.csv", "--home", home.path().string()},
    };
    for (const auto& args : lines) {
        const CliResult r = RunMorvCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: morv-cli import-closes FILE"), std::string::npos) << r.err;
    }
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), bundled);
}

}  // namespace
}  // namespace morv::test
