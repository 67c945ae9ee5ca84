// Every file a user can touch, damaged as it was found damaged, on a copy of the bundled
// installation: each command that reads it is refused with the file (and the line) named, and
// nothing in the installation is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CliRun.h"
#include "cli/ProfileCase.h"
#include "market/MarketData.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// Line n (1-based) of text replaced by line, the line ends kept.
std::string WithLine(const std::string& text, std::size_t n, const std::string& line) {
    std::size_t at = 0;
    for (std::size_t i = 1; i < n; ++i) at = text.find('\n', at) + 1;
    const std::size_t end = text.find_first_of("\r\n", at);
    return text.substr(0, at) + line + text.substr(end);
}

std::string RandomBytes(std::size_t n) {
    std::mt19937 gen(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
    return bytes;
}

// Every file under dir with its content (a link by its target), lock files left out: they hold
// no data and a writer's lock says nothing about what it wrote.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), dir).string();
        if (rel.size() > 5 && rel.compare(rel.size() - 5, 5, ".lock") == 0) continue;
        if (it->is_symlink())
            files[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[rel] = TempDir::Read(it->path());
        else
            files[rel] = "<not a file>";
    }
    return files;
}

// The names whose content differs between two snapshots, or that only one of them holds.
std::vector<std::string> Changed(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [name, content] : a)
        if (auto it = b.find(name); it == b.end() || it->second != content) names.push_back(name);
    for (const auto& [name, content] : b)
        if (!a.count(name)) names.push_back(name);
    return names;
}

// morv-cli in a child that the folder's mode 000 binds, the folder unlocked again afterwards.
CliResult RunUnprivileged(const std::vector<std::string>& args, const fs::path& folder) {
    fs::permissions(folder, fs::perms::none);
    const std::string got = InUnprivilegedChild([&] {
        const CliResult r = RunMorvCli(args);
        return std::to_string(r.code) + "\n" + r.out + r.err;
    });
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::size_t eol = got.find('\n');
    if (eol == std::string::npos || got.front() == '<') return {-1, got, ""};
    return {std::stoi(got.substr(0, eol)), got.substr(eol + 1), ""};
}

struct Damage {
    std::string name;
    std::string file;  // under the installation
    // The damaged file from the good one; empty: the damage is done by make.
    std::function<std::string(const std::string&)> edit;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> command;
    std::string message;  // what the output must hold, after the file's path
    std::string whole = {};  // or the whole of it, when it names the profile rather than the file,
                             // or the file ({file}) inside a calculation's own line
    // A folder under the installation made unreadable (mode 000) after the damage; the command then
    // runs where file modes bind (InUnprivilegedChild).
    std::string lockedFolder = {};
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedFilesTest : public ::testing::TestWithParam<Damage> {
protected:
    // The history and the profile copied, the price series and the tables linked one by one (the
    // damaged one is copied before it is damaged), the profile as a close of the main window
    // stores it, and a file of closes to import.
    void SetUp() override {
        const fs::path install = MORV_INSTALL_DIR;
        for (const char* item : {"SNP_500.txt", "price_i.txt", "Profiles"})
            fs::copy(install / item, home / item, fs::copy_options::recursive);
        for (const char* folder : {"Prices", "Prob_Death"}) {
            fs::create_directory(home / folder);
            for (const auto& e : fs::directory_iterator(install / folder))
                fs::create_symlink(e.path(), home / folder / e.path().filename());
        }
        home.Write("closes.csv", "Date,Close\n2001-01-03,1347.56\n");
        NullFrontEnd none;
        const Installation installation{DataFolders{home.path(), home.path()}, home.path()};
        RunControl run(none);
        run.NowSource = [] { return Today; };
        MarketData market;
        ProfileState profile(installation.ProfilesDir());
        PanelTexts panel = cli::LoadProfilePanel(installation, run, market, profile, "Demo");
        cli::StoreProfileOnClose(installation, run, profile, panel);
    }
    // The file itself, and the folder it is in, a copy instead of a link.
    void OwnCopy(const fs::path& file) const {
        for (const fs::path& p : {file.parent_path(), file}) {
            if (!fs::is_symlink(p)) continue;
            const fs::path target = fs::read_symlink(p);
            fs::remove(p);
            fs::copy(target, p, fs::copy_options::recursive);
        }
    }
    static inline const double Today = EncodeDate(2026, 12, 1);
    TempDir home;
};

const std::vector<std::string> Advise{"advise", "--profile", "Demo"};
const std::vector<std::string> BestRatio{"best-ratio", "--profile", "Demo"};
const std::vector<std::string> Ev{"ev", "--profile", "Demo"};
const std::vector<std::string> Import{"import-closes", "closes.csv"};
// Answered No: only profile.ini is stored, as closing the main window stores it.
const std::vector<std::string> RecalcDeclined{"recalc-risks", "--profile", "Demo"};
const std::vector<std::string> Recalc{"recalc-risks", "--profile", "Demo", "--yes"};
const std::vector<std::string> Explain{"explain", "--profile", "Demo", "--sims", "50"};

std::function<std::string(const std::string&)> Line(std::size_t n, const std::string& line) {
    return [=](const std::string& text) { return WithLine(text, n, line); };
}
std::function<std::string(const std::string&)> Text(const std::string& replacement) {
    return [=](const std::string&) { return replacement; };
}
std::function<std::string(const std::string&)> Same() {
    return [](const std::string& text) { return text; };
}
std::function<std::string(const std::string&)> Append(const std::string& tail) {
    return [=](const std::string& text) { return text + tail; };
}
// The first n lines, the line ends kept.
std::function<std::string(const std::string&)> FirstLines(std::size_t n) {
    return [=](const std::string& text) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) at = text.find('\n', at) + 1;
        return text.substr(0, at);
    };
}
// The key's line of profile.ini replaced.
std::function<std::string(const std::string&)> Key(const std::string& key, const std::string& value) {
    return [=](const std::string& text) {
        std::string t = text;
        const std::size_t at = t.find("\n" + key + "=") + 1;
        return t.replace(at, t.find('\r', at) - at, key + "=" + value);
    };
}

const std::string ProfileIni = "Profiles/Demo/profile.ini";
const std::string Table = "Profiles/Demo/TableDayRisk.txt";
const std::string Ratios = "Profiles/Demo/Archive Ratio";  // its one file
const std::string Group5 = "Prices/5) quiet/price_i.txt";
const std::string Age66 = "Prob_Death/66).txt";

// The profile's plan of 01.12.2026 and its recorded capitals, made as the program writes them and
// then damaged; status reads both, record the capitals before it adds one.
const std::vector<std::string> Status{"status", "--profile", "Demo"};
const std::vector<std::string> Crises{"replay", "--profile", "Demo", "--crises"};
const std::vector<std::string> Record{"record", "--profile", "Demo", "--stocks", "1000", "--date", "01.12.2026"};
const std::string Plan = "Profiles/Demo/Plans/Plan 01.12.2026.txt";
const std::string Recorded = "Profiles/Demo/RecordedCapital.txt";
std::string PlanYearLine(int day) {
    std::string line = std::to_string(day) + "=0.5000";
    for (int k = 1; k <= 99; ++k) line += " " + std::to_string(900000 + 1000 * k) + ".00";
    return line;
}
std::function<void(const fs::path&)> Made(const std::string& text) {
    return [=](const fs::path& f) {
        fs::create_directories(f.parent_path());
        std::ofstream(f, std::ios::binary) << text;
    };
}
const std::string PlanHead = "Date=01.12.2026\r\nCapital=1000000.00\r\nPaths=10\r\nSims=10\r\n";
const std::string GoodPlan = PlanHead + PlanYearLine(251) + "\r\n" + PlanYearLine(502) + "\r\n";

const Damage Cases[] = {
    {"history_empty_line_appended", "SNP_500.txt", Append("\r\n"), {}, Advise,
     " line 301: an empty line where a day belongs."},
    {"history_garbage_line", "SNP_500.txt", Line(150, "x7#@!garbage"), {}, Advise, " line 150: no \"Date=\" on the line."},
    {"history_random_bytes", "SNP_500.txt", Text(RandomBytes(30 << 10)), {}, Advise, " line 1: no \"Date=\" on the line."},
    {"history_close_nan", "SNP_500.txt", Line(300, " Date=02.01.2001; Close=nan;"), {}, Advise,
     " line 300: the close \"nan\" is not a number."},
    {"history_garbage_import", "SNP_500.txt", Line(150, "x7#@!garbage"), {}, Import,
     " line 150: no \"Date=\" on the line. Nothing was imported."},
    // One close a day, oldest first, none after today: an import would build on the disorder.
    {"history_repeated_day", "SNP_500.txt", Append(" Date=02.01.2001; Close=1290.00;\r\n"), {}, Advise,
     " line 301: the day 02.01.2001 repeats the line before."},
    {"history_day_out_of_order_import", "SNP_500.txt", Append(" Date=18.12.2000; Close=1283.27;\r\n"), {}, Import,
     " line 301: the day 18.12.2000 comes before the day 02.01.2001 of the line before: the days are kept oldest "
     "first. Nothing was imported."},
    {"history_day_after_today_import", "SNP_500.txt", Append(" Date=02.12.2026; Close=1283.27;\r\n"), {}, Import,
     " line 301: the day 02.12.2026 lies after today, 01.12.2026. Nothing was imported."},
    {"profile_cut_to_100_bytes", ProfileIni, [](const std::string& t) { return t.substr(0, 100); }, {}, Advise,
     ": the key TodayRisk holds \"\", not a percent of 0 or more."},
    {"profile_stocks_nan", ProfileIni, Key("StocksCapital", "nan"), {}, BestRatio,
     ": the key StocksCapital holds \"nan\", not an amount from -1000000000000 to 1000000000000."},
    {"profile_stocks_1e400", ProfileIni, Key("StocksCapital", "1e400"), {}, Ev,
     ": the key StocksCapital holds \"1e400\", not an amount from -1000000000000 to 1000000000000."},
    {"profile_no_expenses", ProfileIni, Key("MonthlyExpences", "0"), {}, Ev,
     ": the key MonthlyExpences holds \"0\": Field Monthly Expences should be greater then 0!."},
    {"profile_days_left_negative", ProfileIni, Key("BusinessDaysLeft", "-1"), {}, BestRatio,
     ": the key BusinessDaysLeft holds \"-1\", not a day count from 0 to 17584."},
    {"profile_days_left_past_85", ProfileIni, Key("BusinessDaysLeft", "99999"), {}, Ev,
     ": the key BusinessDaysLeft holds \"99999\", not a day count from 0 to 17584."},
    {"profile_days_before_gold_too_many", ProfileIni, Key("TodayDayLeft", "99999"), {}, Recalc,
     ": the key TodayDayLeft holds \"99999\", not a day count from -1073737166 to 4657."},
    // Read, but no table is made for a target the wizard refuses.
    {"profile_target_risk_100_recalc", ProfileIni, Key("TargetRisk", "100"), {}, Recalc, "",
     "Your Risk is too big.\nYour Risk should be beetween 1% - 99%\n"},
    {"profile_target_risk_half_percent_recalc", ProfileIni, Key("TargetRisk", "0.5"), {}, Recalc, "",
     "Your Risk is too small.\nYour Risk should be beetween 1% - 99%\n"},
    // The whole line a command prints for a profile that does not open.
    {"profile_num_sim_a_word", ProfileIni, Key("NumSim", "many"), {}, BestRatio, "",
     "Profile Demo cannot be opened: {home}/" + ProfileIni +
         ": the key NumSim holds \"many\", not a whole number from -2147483648 to 2147483647."},
    {"profile_fifo", ProfileIni, {}, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, Advise,
     " is not a regular file."},
    {"profile_folder_mode_000", Table, Same(), {}, Advise, ": Permission denied.", "", "Profiles/Demo"},
    {"profiles_folder_mode_000", Table, Same(), {}, Advise, "",
     "Cannot read the folder {home}/Profiles: Permission denied.", "Profiles"},
    {"ratio_folder_mode_000", Table, Same(), {}, Advise, "",
     "Cannot read the folder {home}/" + Ratios + ": Permission denied.", Ratios},
    {"history_lock_links_to_a_file", ".SNP_500.txt.lock", {},
     [](const fs::path& f) {
         std::ofstream(f.parent_path() / "precious.txt") << "keep\n";
         fs::create_symlink(f.parent_path() / "precious.txt", f);
     },
     Import, "): it is not a regular file of its own"},
    {"profile_lock_links_to_a_file", "Profiles/.Demo.lock", {},
     [](const fs::path& f) {
         std::ofstream(f.parent_path().parent_path() / "precious.txt") << "keep\n";
         fs::create_symlink(f.parent_path().parent_path() / "precious.txt", f);
     },
     RecalcDeclined, "): it is not a regular file of its own"},
    {"group_prices_junk_line", Group5, Line(3, "junk"), {}, BestRatio,
     " line 3: fewer than three fields (date, VOO ratio, UPRO ratio) separated by tabs."},
    {"group_prices_ratio_nan", Group5, Line(3, "01.10.1926\t1.00943957437944\tnan"), {}, BestRatio,
     " line 3: the UPRO ratio \"nan\" is not a number."},
    {"group_prices_cut_to_one_line", Group5, FirstLines(1), {}, Ev,
     " holds 1 day; a volatility group's series needs at least 100."},
    {"group_prices_cut_to_99_lines", Group5, FirstLines(99), {}, BestRatio,
     " holds 99 days; a volatility group's series needs at least 100."},
    // The calculation that cannot run names the damaged file, not only an empty series or table.
    {"group_prices_junk_line_named_by_the_search", Group5, Line(3, "junk"), {}, BestRatio, "",
     "Price series of group 5 could not be read: {file} line 3: fewer than three fields (date, VOO ratio, UPRO "
     "ratio) separated by tabs."},
    {"group_prices_cut_named_by_the_ev", Group5, FirstLines(99), {}, Ev, "",
     "Price series of group 5 could not be read: {file} holds 99 days; a volatility group's series needs at least 100."},
    {"ratio_archive_junk", Ratios, Line(4, "junk"), {}, Advise, " line 4: no \":\" after the group."},
    {"ratio_archive_empty", Ratios, Text(""), {}, Advise, " line 1: the share of group 1 is missing."},
    {"ratio_archive_share_1e308", Ratios, Line(1, "  1:  1e308"), {}, Ev,
     " line 1: the share \"  1e308\" is not a percent from 0 to 100."},
    {"mortality_junk_line", Age66, Line(5, "junk"), {}, Ev, " line 5: \"junk\" is not a number."},
    {"mortality_survival_5", Age66, Line(5, "5"), {}, Ev, " line 5: the survival probability 5 is outside 0 to 1."},
    {"mortality_survival_minus_1", Age66, Line(5, "-1"), {}, Ev, " line 5: the survival probability -1 is outside 0 to 1."},
    {"mortality_junk_line_named_by_the_ev", Age66, Line(5, "junk"), {}, Ev, "",
     "No mortality table for age 66: {file} line 5: \"junk\" is not a number."},
    {"table_junk_line", Table, Line(2, "junk"), {}, Ev, " line 2: no \"=\" between the days left and the risk."},
    {"table_junk_line_explain", Table, Line(2, "junk"), {}, Explain, " line 2: no \"=\" between the days left and the risk."},
    {"ratio_archive_junk_explain", Ratios, Line(4, "junk"), {}, Explain, " line 4: no \":\" after the group."},
    {"mortality_junk_line_explain", Age66, Line(5, "junk"), {}, Explain, " line 5: \"junk\" is not a number."},
    {"table_is_dev_zero", Table, {}, [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, Advise,
     " is not a regular file."},    {"plan_wealth_falls", Plan, {}, Made(PlanHead + PlanYearLine(251) + " 5.00\r\n"), Status,
     " line 5: the line holds more than 99 wealths"},
    {"plan_percentile_below_the_one_before", Plan, {},
     Made(PlanHead + "251=0.5000 2.00 1.00" + PlanYearLine(1).substr(PlanYearLine(1).find(' ', 20)) + "\r\n"), Status,
     " line 5: the wealth at percentile 2 is below the one before"},
    {"plan_cut_short", Plan, {}, Made(GoodPlan.substr(0, GoodPlan.size() - 12)), Status,
     " line 6: the line holds 98 of 99 wealths"},
    {"plan_day_not_of_its_name", Plan, {}, Made("Date=02.12.2026" + GoodPlan.substr(15)), Status,
     " line 1: the plan's day 02.12.2026 is not the day 01.12.2026 of its name"},
    {"plan_days_not_rising", Plan, {}, Made(PlanHead + PlanYearLine(251) + "\r\n" + PlanYearLine(251) + "\r\n"), Status,
     " line 6: the business day 251 does not come after the day 251 of the line before"},
    {"plan_run_out_nan", Plan, {}, Made(PlanHead + "251=nan" + PlanYearLine(1).substr(8) + "\r\n"), Status,
     " line 5: the share run out \"nan\" is not a percent from 0 to 100"},
    {"plan_no_year", Plan, {}, Made(PlanHead), Status, " line 5: the plan holds no year"},
    {"plan_random_bytes", Plan, {}, Made(RandomBytes(4 << 10)), Status, " line 1: no \"Date=dd.mm.yyyy\" on the line"},
    {"recorded_capital_days_out_of_order", Recorded, {}, Made("02.12.2026 10.00\r\n01.12.2026 20.00\r\n"), Record,
     " line 2: the day 01.12.2026 does not come after the day 02.12.2026 of the line before. Nothing was recorded."},
    {"recorded_capital_garbage", Recorded, {}, Made("01.12.2026 10.00\r\nx7#@!garbage\r\n"), Record,
     " line 2: no blank between the date and the capital. Nothing was recorded."},
    {"recorded_capital_short_date", Recorded, {}, Made("1.12.2026 10.00\r\n"), Record,
     " line 1: \"1.12.2026\" is not a date dd.mm.yyyy. Nothing was recorded."},
    {"recorded_capital_empty_for_status", Recorded, {}, [](const fs::path& f) {
         Made(GoodPlan)(f.parent_path() / "Plans/Plan 01.12.2026.txt");
         Made("")(f);
     }, Status, ": the file holds no recorded capital"},
    {"recorded_capital_nan_for_status", Recorded, {}, [](const fs::path& f) {
         Made(GoodPlan)(f.parent_path() / "Plans/Plan 01.12.2026.txt");
         Made("01.12.2026 nan\r\n")(f);
     }, Status, " line 1: the capital \"nan\" is not an amount from 0 to 1000000000000"},
    // The plan's own fault, not the series' it would walk: the refusal names the profile alone.
    {"profile_stocks_0_crises", ProfileIni, Key("StocksCapital", "0"), {}, Crises, "",
     "Profile Demo: The plan needs a stock capital above 0.\n"},
    // A NUL byte would end the message where it is printed: the field shows it, and what follows.
    {"recorded_capital_nul_byte", Recorded, {}, Made(std::string("01.12.2026 5.0") + '\0' + "0\r\n"), Record,
     " line 1: the capital \"5.0\\x000\" is not an amount from 0 to 1000000000000. Nothing was recorded."},
    {"recorded_capital_beyond_any_profile", Recorded, {}, Made("01.12.2026 10.00\r\n02.12.2026 1e300\r\n"), Record,
     " line 2: the capital \"1e300\" is not an amount from 0 to 1000000000000. Nothing was recorded."},
    // Cut inside the last amount, what is left still reads as an amount: the missing line end tells.
    {"recorded_capital_cut_in_its_amount", Recorded, {}, Made("01.11.2026 10.00\r\n02.11.2026 93"), Record,
     " line 2: the line has no line end: the file was cut short. Nothing was recorded."},
    {"plan_cut_in_its_last_wealth", Plan, {}, Made(GoodPlan.substr(0, GoodPlan.size() - 3)), Status,
     " line 6: the line has no line end: the file was cut short"},
    {"plan_capital_beyond_any_profile", Plan, {}, Made("Date=01.12.2026\r\nCapital=1e300" + GoodPlan.substr(35)),
     Status, " line 2: no \"Capital=\" with an amount above 0 and up to 1000000000000 on the line"},
    {"plan_nul_byte_in_a_wealth", Plan, {},
     Made(PlanHead + "251=0.5000 " + '\0' + PlanYearLine(1).substr(PlanYearLine(1).find(' ') + 1) + "\r\n"), Status,
     " line 5: the wealth at percentile 1 \"\\x00901000.00\" is not an amount of 0 or more"},
};

TEST_P(DamagedFilesTest, IsRefusedNamingTheFileAndNothingIsWritten) {
    const Damage& d = GetParam();
    fs::path file = home / d.file;
    if (fs::is_directory(file)) file = fs::directory_iterator(file)->path();
    OwnCopy(file);
    if (d.edit) {
        home.Write(fs::relative(file, home.path()).string(), d.edit(TempDir::Read(file)));
    } else {
        fs::remove(file);
        d.make(file);
    }
    const auto before = Snapshot(home.path());

    std::vector<std::string> args = d.command;
    if (args.front() == "import-closes") args.back() = (home / args.back()).string();
    for (const char* a : {"--home", "", "--today", "01.12.2026", "--seed", "3", "--threads", "2"}) args.emplace_back(a);
    args[args.size() - 7] = home.path().string();
    const CliResult r = d.lockedFolder.empty() ? RunMorvCli(args) : RunUnprivileged(args, home / d.lockedFolder);

    EXPECT_EQ(r.code, 1) << r.out << r.err;
    std::string message = d.whole.empty() ? file.string() + d.message : d.whole;
    if (const auto at = message.find("{home}"); at != std::string::npos) message.replace(at, 6, home.path().string());
    if (const auto at = message.find("{file}"); at != std::string::npos) message.replace(at, 6, file.string());
    EXPECT_NE((r.out + r.err).find(message), std::string::npos) << "expected: " << message << "\n" << r.out << r.err;
    // Only a folder without profile.ini is half-made; one whose files exist is never to be removed.
    EXPECT_EQ((r.out + r.err).find("remove the folder"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(Changed(before, Snapshot(home.path())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedFilesTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Damage>& i) { return i.param.name; });

}  // namespace
}  // namespace morv::test
