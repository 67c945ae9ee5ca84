// Numbers on the command line: a count takes whole numbers only, and an amount whose derived
// figures would overflow or leave their 32-bit fields is refused before anything runs, naming the
// field (or option) and what it takes. Nothing of the new profile is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// One row of the table. Each string in options becomes one argument, so an option and its value
// are two elements unless the row joins them itself, as "--risk=6" does. In the rows below, code
// is 1 where a field's value is refused and 2 where the option itself is, as with --threads,
// --seed or an option given twice.
struct NumberCase {
    std::vector<std::string> options;  // added to a good new-user command line
    int code;
    std::vector<std::string> parts;  // what stderr holds, in this order
};

// Limits are tried one step past their edge: 214748365 against 214748364, 2147483648 against
// 2147483647 and 4294967296 against 4294967295. The count fields refuse 1e3 for its notation,
// though it equals 1000, while 1e400 lies beyond a double and counts as not numeric. Gold of 1e12
// is within the field's own limit, so that row is refused for its pairing with the expenses, and
// its text is split in two to leave the computed limit open.
const NumberCase Cases[] = {
    {{"--sims", "1500.5"}, 1, {"Field Number of Simulations should be a whole number!"}},
    {{"--sims", "1e3"}, 1, {"Field Number of Simulations should be a whole number!"}},
    {{"--sims", "214748365"}, 1, {"Field Number of Simulations should not be greater then 214748364!"}},
    {{"--bankr", "1e-308"}, 1, {"Field UPRO Daily Fail should be a whole number!"}},
    {{"--bankr", "-5"}, 1, {"Field UPRO Daily Fail should be greater then 0!"}},
    {{"--bankr", "1500.5"}, 1, {"Field UPRO Daily Fail should be a whole number!"}},
    {{"--bankr", "1e3"}, 1, {"Field UPRO Daily Fail should be a whole number!"}},
    {{"--bankr", "1e12"}, 1, {"Field UPRO Daily Fail should be a whole number!"}},
    {{"--bankr", "1e308"}, 1, {"Field UPRO Daily Fail should be a whole number!"}},
    {{"--bankr", "2147483648"}, 1, {"Field UPRO Daily Fail should not be greater then 2147483647!"}},
    {{"--stocks", "1e308"}, 1, {"Field Stocks should not be greater then 1000000000000!"}},
    {{"--stocks", "1e400"}, 1, {"Field Stocks should have a numeric value!"}},
    {{"--gold", "1e13"}, 1, {"Field Gold should not be greater then 1000000000000!"}},
    {{"--gold", "1e12", "--expenses", "2000"}, 1,
     {"Field Gold should not be greater then ", " with Monthly Expences of 2000!"}},
    {{"--gold", "100", "--expenses", "1e-308"}, 1,
     {"Field Gold should not be greater then 0 with Monthly Expences of 1e-308!"}},
    {{"--expenses", "4.9e-324"}, 1, {"Field Monthly Expences should be greater then 0!"}},
    {{"--expenses", "0"}, 1, {"Field Monthly Expences should be greater then 0!"}},
    {{"--expenses", "1e13"}, 1, {"Field Monthly Expences should not be greater then 1000000000000!"}},
    {{"--risk", "1e400"}, 1, {"Field Target Risk should have a numeric value!"}},
    // Refused by the log's lines, which stderr repeats.
    {{"--risk", "100"}, 1, {"Your Risk is too big.\nYour Risk should be beetween 1% - 99%\n"}},
    {{"--risk", "0.99"}, 1, {"Your Risk is too small.\nYour Risk should be beetween 1% - 99%\n"}},
    {{"--threads", "1.5"}, 2, {"--threads needs a whole number from 1 to 1024, not \"1.5\""}},
    {{"--threads", "1e3"}, 2, {"--threads needs a whole number from 1 to 1024, not \"1e3\""}},
    {{"--workers", "0"}, 2, {"--workers needs a whole number from 1 to 1024, not \"0\""}},
    {{"--workers", "4", "--workers", "4"}, 2, {"--workers is given twice"}},
    {{"--seed", "4294967296"}, 2, {"--seed needs a whole number from 0 to 4294967295, not \"4294967296\""}},
    {{"--sims", "2000", "--sims", "3000"}, 2, {"--sims is given twice"}},
    {{"--risk", "5", "--risk=6"}, 2, {"--risk is given twice"}},
};

class NumberOptionsTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberOptionsTest, IsRefusedUpFrontWithItsRange) {
    const NumberCase& c = GetParam();
    TempDir home;
    const fs::path install = MORV_INSTALL_DIR;
    for (const char* data : {"Prices", "Prob_Death", "price_i.txt"}) fs::create_symlink(install / data, home / data);
    std::vector<std::string> args{"new-user", "--home", home.path().string(), "--today", "01.12.2026",
                                  "--name", "Ann", "--born", "01.01.1960"};
    // The case's options go in first, because the loop below looks them up and adds a good value
    // just for --stocks or --sims when the case has none. Adding both regardless would end the
    // --sims rows with "is given twice" and code 2. The lookup compares whole elements, so a row
    // must write these two options apart from their values.
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The good values of the options the case leaves alone.
    for (const auto& [option, value] : {std::pair{"--stocks", "600000"}, std::pair{"--sims", "1000"}})
        if (std::find(c.options.begin(), c.options.end(), option) == c.options.end())
            args.insert(args.end(), {option, value});
    const CliResult r = RunMorvCli(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    // Each search starts where the part before was found, which is what enforces the order of the
    // parts.
    std::size_t at = 0;
    for (const std::string& part : c.parts) {
        at = r.err.find(part, at);
        ASSERT_NE(at, std::string::npos) << "expected: " << part << "\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(home / "Profiles/Ann"));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase. A failing row is then shown by its options, such as "--gold 100 --expenses 1e-308 ",
// instead of as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    for (const std::string& o : c.options) *os << o << ' ';
}

// Without a name generator the tests are numbered by their place in the table, from 0, so a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(EachNumber, NumberOptionsTest, ::testing::ValuesIn(Cases));

}  // namespace
}  // namespace morv::test
