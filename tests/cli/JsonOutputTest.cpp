// --json: one results document on stdout holding the numbers the text run of the same seed
// prints, the log lines on stderr, and no document from a refused run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliRun.h"
#include "model/RatioArchive.h"
#include "model/AtomicFile.h"
#include "model/Format.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An installation of the bundled data, without profiles.
void SeedHome(const fs::path& home) {
    const fs::path install = MORV_INSTALL_DIR;
    for (const char* data : {"Prices", "Prob_Death"}) fs::create_directory_symlink(install / data, home / data);
    for (const char* file : {"SNP_500.txt", "price_i.txt"}) fs::copy_file(install / file, home / file);
}

CliResult RunIn(const TempDir& home, std::vector<std::string> args) {
    for (const char* a : {"--today", "20.12.2026", "--seed", "11", "--threads", "2"}) args.push_back(a);
    args.push_back("--home");
    args.push_back(home.path().string());
    return RunMorvCli(args);
}

// Whether the lines of part appear in whole, in order, among the lines of whole.
bool LinesInOrder(const std::string& part, const std::string& whole) {
    const std::vector<std::string> want = SplitLines(part), have = SplitLines(whole);
    std::size_t at = 0;
    for (const std::string& line : have)
        if (at < want.size() && line == want[at]) ++at;
    return at == want.size();
}

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The shares as the search's final group list prints them.
std::string ShareLines(const json& shares) {
    std::string lines;
    for (std::size_t i = 0; i < shares.size(); ++i)
        lines += Format("Group %d, Ratio = %.2f \n", {static_cast<int64_t>(i) + 1, shares[i].get<double>()});
    return lines;
}

// The table of daily risk as the log prints it.
std::string DailyRiskLines(const json& rows) {
    std::string lines;
    for (const json& r : rows)
        lines += Format("Day: %d , Risk: %.4f \n", {r["days_left"].get<int64_t>(), r["risk_percent"].get<double>()});
    return lines;
}

// The shares of the newest ratio file of a profile, as its lines write them.
std::vector<double> StoredShares(const fs::path& profileDir) {
    const fs::path folder = profileDir / "Archive Ratio";
    std::string text;
    EXPECT_TRUE(ReadWholeFile(folder / FindNewestFile(folder), text));
    std::vector<double> shares;
    for (const std::string& line : SplitLines(text))
        shares.push_back(ParseReal(line.substr(line.find_first_not_of(' ', line.find(':') + 1))).value_or(-1));
    return shares;
}

// Each step runs once as text and once with --json, in two installations fed the same commands.
class JsonOutputTest : public ::testing::Test {
protected:
    JsonOutputTest() {
        SeedHome(textHome.path());
        SeedHome(jsonHome.path());
    }
    // The document of the --json run; its stderr holds the text run's log lines and messages.
    json Both(std::vector<std::string> args, CliResult& text) {
        text = RunIn(textHome, args);
        args.push_back("--json");
        const CliResult withJson = RunIn(jsonHome, args);
        EXPECT_EQ(withJson.code, text.code);
        EXPECT_EQ(text.code, 0) << text.err;
        EXPECT_TRUE(LinesInOrder(text.out, withJson.err)) << withJson.err;
        EXPECT_TRUE(LinesInOrder(text.err, withJson.err)) << withJson.err;
        return json::parse(withJson.out);
    }

    TempDir textHome, jsonHome;
};

TEST_F(JsonOutputTest, EveryDocumentHoldsTheNumbersOfTheTextRun) {
    CliResult text;
    const json created = Both({"new-user", "--name", "Ida", "--born", "01.01.1944", "--stocks", "1000000",
                               "--expenses", "2000", "--sims", "1000"},
                              text);
    EXPECT_EQ(created["command"], "new-user");
    EXPECT_EQ(created["profile"], "Ida");
    ASSERT_EQ(created["shares_percent"].size(), 23u);
    EXPECT_TRUE(Has(text.out, "Final Array of Volatility Group:\n\n" + ShareLines(created["shares_percent"])));
    // Today's limit is the head of the table the run stored.
    ASSERT_FALSE(created["daily_risk"].empty());
    EXPECT_EQ(created["daily_risk"][0]["risk_percent"], created["today_risk_percent"]);
    EXPECT_EQ(created["daily_risk"][0]["date"], "2026-12-20");
    EXPECT_TRUE(Has(text.out, DailyRiskLines(created["daily_risk"])));
    EXPECT_DOUBLE_EQ(created["target_risk_percent"].get<double>(), 5);
    const fs::path ida = jsonHome.path() / "Profiles/Ida";
    EXPECT_EQ(created["shares_percent"].get<std::vector<double>>(), StoredShares(ida));
    // The death-weighted risk the run found is the one its log printed.
    ASSERT_TRUE(created["real_risk_percent"].is_number());
    EXPECT_GT(created["real_risk_percent"].get<double>(), 0);
    EXPECT_TRUE(Has(text.out, "with ProbDeath: " + FormatFixed(created["real_risk_percent"].get<double>(), 3) + "\n"));

    const json best = Both({"best-ratio", "--profile", "Ida"}, text);
    EXPECT_TRUE(Has(text.out, "Final Array of Volatility Group:\n\n" + ShareLines(best["shares_percent"])));
    EXPECT_EQ(best["shares_percent"].get<std::vector<double>>(), StoredShares(ida));
    // The search weighs no deaths.
    EXPECT_TRUE(best["real_risk_percent"].is_null()) << best["real_risk_percent"];

    const json recalc = Both({"recalc-risks", "--profile", "Ida", "--yes"}, text);
    EXPECT_TRUE(Has(text.out, "Final Array of Volatility Group:\n\n" + ShareLines(recalc["shares_percent"])));
    EXPECT_TRUE(Has(text.out, DailyRiskLines(recalc["daily_risk"])));
    EXPECT_EQ(recalc["daily_risk"][0]["risk_percent"], recalc["today_risk_percent"]);
    EXPECT_EQ(recalc["shares_percent"].get<std::vector<double>>(), StoredShares(ida));
    ASSERT_TRUE(recalc["real_risk_percent"].is_number());
    EXPECT_GT(recalc["real_risk_percent"].get<double>(), 0);
    EXPECT_TRUE(Has(text.out, "with ProbDeath: " + FormatFixed(recalc["real_risk_percent"].get<double>(), 3) + "\n"));

    const json ev = Both({"ev", "--profile", "Ida"}, text);
    const double total = ev["ev"].get<double>();
    EXPECT_TRUE(Has(text.out, Format("EV:  Total: %f \n", {total})));
    EXPECT_TRUE(Has(text.out, Format("EV daily:  %.6f \n", {ev["ev_daily_percent"].get<double>()})));
    ASSERT_EQ(ev["percentiles"].size(), 5u);
    for (const json& p : ev["percentiles"]) {
        const std::string ofEv = FormatFixed(p["percent_of_ev"].get<double>(), 2);
        EXPECT_TRUE(Has(text.out, Format("%dth Percentile: %f    %s  EV\n",
                                         {p["percentile"].get<int64_t>(), p["wealth"].get<double>(),
                                          std::string_view(ofEv)})))
            << p;
    }
    const json& b = ev["bankruptcy"];
    EXPECT_TRUE(Has(text.out, Format("Day: %d, Bankruptcy: %.3f, with ProbDeath: %.3f\n",
                                     {b["day"].get<int64_t>(), b["percent"].get<double>(),
                                      b["with_prob_death_percent"].get<double>()})));
    EXPECT_EQ(ev["bankruptcy_by_year"].back()["percent"], b["percent"]);
    // The last year of the bands ends on the run's last day: its median is the log's 50th percentile.
    const json& bands = ev["wealth_bands"];
    EXPECT_EQ(bands["paths"], ev["simulations"]);
    ASSERT_FALSE(bands["years"].empty());
    EXPECT_EQ(bands["years"].back()["day"], ev["business_days"]);
    EXPECT_EQ(bands["years"].back()["wealth"][2], ev["percentiles"][2]["wealth"]);

    const json advice = Both({"advise", "--profile", "Ida"}, text);
    EXPECT_TRUE(Has(text.out, "Today's Volatility Group: " + std::to_string(advice["today_group"].get<int>()) + "\n"));
    EXPECT_TRUE(Has(text.out, "Today's UPRO percent: " + FormatFixed(advice["today_upro_percent"].get<double>(), 2) +
                                  " %\n"));
    EXPECT_EQ(advice["shares_percent"].get<std::vector<double>>(), StoredShares(ida));
    EXPECT_EQ(advice["today_upro_percent"], advice["shares_percent"][advice["today_group"].get<std::size_t>() - 1]);
    // The bundled history ends years before this today: the warning is in the document too.
    EXPECT_TRUE(Has(text.err, advice["age_warning"].get<std::string>()));
}

// A date of the document (yyyy-mm-dd) as the replay table prints it (dd.mm.yyyy).
std::string Dmy(const json& ymd) {
    const std::string d = ymd.get<std::string>();
    return d.substr(8, 2) + "." + d.substr(5, 2) + "." + d.substr(0, 4);
}

constexpr const char* ReplayPlans[] = {"advice", "all_voo", "all_upro"};

// A start of the document as its row of the replay table.
std::string ReplayRowLine(const json& start) {
    std::string line = Format("%-12s", {std::string_view(Dmy(start["start_date"]))});
    for (const char* plan : ReplayPlans) {
        const json& o = start[plan];
        const std::string wealth = o["ran_out_date"].is_null() ? FormatFixed(o["final_wealth"].get<double>(), 2)
                                                               : "ran out " + Dmy(o["ran_out_date"]);
        const std::string drawdown = FormatFixed(o["worst_drawdown_percent"].get<double>(), 1) + " %";
        line += Format("%20s%10s", {std::string_view(wealth), std::string_view(drawdown)});
    }
    return line + "\n";
}

TEST_F(JsonOutputTest, ReplayHoldsTheTableAndSummaryOfTheTextRun) {
    for (const TempDir* home : {&textHome, &jsonHome})
        fs::copy(fs::path(MORV_INSTALL_DIR) / "Profiles", home->path() / "Profiles", fs::copy_options::recursive);
    CliResult text;
    const json replay = Both({"replay", "--profile", "Demo"}, text);
    EXPECT_EQ(replay["command"], "replay");
    EXPECT_EQ(replay["profile"], "Demo");
    const json& starts = replay["starts"];
    ASSERT_FALSE(starts.empty());
    EXPECT_TRUE(Has(text.out, Format(" %d business days each, stock capital %.2f, daily expenses %.2f\n",
                                     {replay["business_days"].get<int64_t>(), replay["stock_capital"].get<double>(),
                                      replay["daily_expenses"].get<double>()})));
    std::string rows;
    for (const json& start : starts) rows += ReplayRowLine(start);
    EXPECT_TRUE(Has(text.out, rows)) << rows;
    std::string ranOut = Format("%-22s", {std::string_view("Ran out:")});
    std::string median = Format("%-22s", {std::string_view("Median final wealth:")});
    const char* names[] = {"Advice", "0 % UPRO", "100 % UPRO"};
    for (std::size_t k = 0; k < 3; ++k) {
        const json& s = replay["summary"][ReplayPlans[k]];
        // The count agrees with the table it sums up.
        int64_t rowsRanOut = 0;
        for (const json& start : starts) rowsRanOut += start[ReplayPlans[k]]["ran_out_date"].is_null() ? 0 : 1;
        EXPECT_EQ(s["ran_out"].get<int64_t>(), rowsRanOut) << ReplayPlans[k];
        const std::string sep = k > 0 ? ", " : "";
        ranOut += sep + names[k] + " " + std::to_string(s["ran_out"].get<int64_t>()) + " of " +
                  std::to_string(starts.size());
        median += sep + names[k] + " " + FormatFixed(s["median_final_wealth"].get<double>(), 2);
    }
    EXPECT_TRUE(Has(text.out, ranOut + "\n" + median + "\n")) << ranOut << "\n" << median;
    // The bundled series is labelled with weekdays: both notes are there.
    EXPECT_TRUE(Has(text.out, replay["in_sample_note"].get<std::string>() + "\n"));
    EXPECT_TRUE(Has(text.out, replay["approximate_dates_note"].get<std::string>() + "\n"));
}

// A crisis of the document as its lines of the text run: the fall, then one row per plan.
std::string CrisisLines(std::size_t n, const json& c) {
    std::string text = "Fall " + std::to_string(n) + ": peak " + Dmy(c["peak_date"]) + ", trough " +
                       Dmy(c["trough_date"]) + ", -" + FormatFixed(c["fall_percent"].get<double>(), 1) + " %";
    const char* names[] = {"Advice", "0 % UPRO", "100 % UPRO"};
    for (std::size_t k = 0; k < 3; ++k) {
        const json& o = c[ReplayPlans[k]];
        std::string drawdown = FormatFixed(o["worst_drawdown_percent"].get<double>(), 1) + " %";
        if (!o["worst_drawdown_date"].is_null()) drawdown += " " + Dmy(o["worst_drawdown_date"]);
        std::string line = Format("%-14s%26s", {std::string_view(names[k]), std::string_view(drawdown)});
        for (const char* later : {"wealth_after_1_year", "wealth_after_3_years"})
            line += Format("%20s", {std::string_view(o[later].is_null() ? std::string("-")
                                                                         : FormatFixed(o[later].get<double>(), 2))});
        const std::string final = o["ran_out_date"].is_null() ? FormatFixed(o["final_wealth"].get<double>(), 2)
                                                              : "ran out " + Dmy(o["ran_out_date"]);
        line += Format("%20s", {std::string_view(final)});
        text += "\n" + line;
    }
    return text;
}

TEST_F(JsonOutputTest, CrisesHoldTheFallsAndWalksOfTheTextRun) {
    for (const TempDir* home : {&textHome, &jsonHome})
        fs::copy(fs::path(MORV_INSTALL_DIR) / "Profiles", home->path() / "Profiles", fs::copy_options::recursive);
    CliResult text;
    const json doc = Both({"replay", "--profile", "Demo", "--crises"}, text);
    EXPECT_EQ(doc["command"], "replay");
    EXPECT_EQ(doc["fall_percent"], 30);
    const json& crises = doc["crises"];
    ASSERT_FALSE(crises.empty());
    for (std::size_t n = 0; n < crises.size(); ++n) {
        const std::string lines = CrisisLines(n + 1, crises[n]);
        // The head line of the columns stands between the fall's line and the rows.
        const std::size_t cut = lines.find('\n');
        EXPECT_TRUE(Has(text.out, lines.substr(0, cut))) << lines;
        EXPECT_TRUE(Has(text.out, lines.substr(cut))) << lines;
        EXPECT_LT(crises[n]["fall_percent"].get<double>() , 100);
        EXPECT_GT(crises[n]["fall_percent"].get<double>(), 30);
    }
    for (const json& note : doc["notes"]) EXPECT_TRUE(Has(text.out, note.get<std::string>() + "\n")) << note;
}

// Every file of a folder with its text, to see that a run wrote nothing there.
std::map<std::string, std::string> FolderTexts(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::string text;
        if (e.is_regular_file() && ReadWholeFile(e.path(), text)) files[e.path().string()] = text;
    }
    return files;
}

TEST_F(JsonOutputTest, ExplainHoldsTheCurveAndSentenceOfTheTextRunAndWritesNothing) {
    for (const TempDir* home : {&textHome, &jsonHome})
        fs::copy(fs::path(MORV_INSTALL_DIR) / "Profiles", home->path() / "Profiles", fs::copy_options::recursive);
    const auto before = FolderTexts(jsonHome.path() / "Profiles");
    CliResult text;
    const json advice = Both({"advise", "--profile", "Demo"}, text);
    struct Ask {
        std::vector<std::string> args;
        int64_t group;  // 0: today's
        int64_t sims;   // 0: the profile's (Demo: 1000)
    };
    for (const Ask& ask : {Ask{{"explain", "--profile", "Demo"}, 0, 0},
                           Ask{{"explain", "--profile", "Demo", "--group", "5", "--sims", "300"}, 5, 300}}) {
        const json doc = Both(ask.args, text);
        EXPECT_EQ(doc["command"], "explain");
        const int64_t group = ask.group ? ask.group : advice["today_group"].get<int64_t>();
        EXPECT_EQ(doc["group"], group);
        EXPECT_EQ(doc["today_group"], group == advice["today_group"].get<int64_t>());
        EXPECT_EQ(doc["simulations"], ask.sims ? ask.sims : 1000);
        EXPECT_DOUBLE_EQ(doc["stored_share_percent"].get<double>(),
                         advice["shares_percent"][static_cast<std::size_t>(group - 1)].get<double>());
        const json& points = doc["points"];
        ASSERT_GE(points.size(), 11u);
        std::string lines;
        double last = -1;
        bool stored = false;
        for (const json& p : points) {
            const double share = p["share_percent"].get<double>();
            EXPECT_GT(share, last);
            last = share;
            stored = stored || share == doc["stored_share_percent"].get<double>();
            // Deaths only lower the chance.
            EXPECT_LE(p["ruin_with_prob_death_percent"].get<double>(), p["ruin_percent"].get<double>());
            lines += Format("UPRO %.2f %%: Bankruptcy: %.3f, with ProbDeath: %.3f",
                            {share, p["ruin_percent"].get<double>(), p["ruin_with_prob_death_percent"].get<double>()});
            lines += share == doc["stored_share_percent"].get<double>() ? "  (stored)\n" : "\n";
        }
        EXPECT_TRUE(stored);
        EXPECT_EQ(last, 100);
        EXPECT_TRUE(Has(text.out, lines)) << text.out;
        EXPECT_TRUE(Has(text.out, doc["sentence"].get<std::string>() + "\n")) << text.out;
        EXPECT_TRUE(Has(doc["sentence"].get<std::string>(),
                        "today's budget of " + FormatFixed(doc["budget_percent"].get<double>(), 2) + " %"));
        // At 100 % of the wildest groups the chance must be above none.
        EXPECT_GT(points.back()["ruin_percent"].get<double>(), 0);
    }
    EXPECT_EQ(FolderTexts(jsonHome.path() / "Profiles"), before);
}

// A refused run keeps its exit code and its message, and prints nothing on stdout.
class JsonRefusalTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(JsonRefusalTest, NoDocumentAndTheSameMessage) {
    // One installation: the messages name its folders, and a refused run leaves it as it was.
    TempDir home;
    SeedHome(home.path());
    std::vector<std::string> args = GetParam();
    const CliResult text = RunIn(home, args);
    args.push_back("--json");
    const CliResult withJson = RunIn(home, args);
    EXPECT_NE(text.code, 0);
    EXPECT_EQ(withJson.code, text.code);
    EXPECT_EQ(withJson.out, "");
    EXPECT_FALSE(text.err.empty());
    EXPECT_TRUE(LinesInOrder(text.err, withJson.err)) << withJson.err;
    EXPECT_TRUE(LinesInOrder(text.out, withJson.err)) << withJson.err;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, JsonRefusalTest,
    ::testing::Values(std::vector<std::string>{"advise", "--profile", "Nobody"},
                      std::vector<std::string>{"advise"},
                      std::vector<std::string>{"ev", "--profile", "Nobody"},
                      std::vector<std::string>{"best-ratio", "--profile", "Nobody"},
                      std::vector<std::string>{"recalc-risks", "--profile", "Nobody", "--yes"},
                      std::vector<std::string>{"replay", "--profile", "Nobody"},
                      std::vector<std::string>{"status", "--profile", "Nobody"},
                      // Demo keeps no plan.
                      std::vector<std::string>{"status", "--profile", "Demo"},
                      std::vector<std::string>{"explain", "--profile", "Nobody"},
                      std::vector<std::string>{"new-user", "--name", "Ida", "--born", "01.01.2020"},
                      std::vector<std::string>{"new-user", "--name", "Ida", "--born", "01.01.1944", "--stocks", "x"},
                      // Refused by log lines only.
                      std::vector<std::string>{"new-user", "--name", "Ida", "--born", "01.01.1944", "--risk", "100"},
                      // The capital is too low: the run ends after its log lines, with nothing stored.
                      std::vector<std::string>{"new-user", "--name", "Ida", "--born", "01.01.1944", "--stocks",
                                               "1000", "--expenses", "2000", "--sims", "1000"}));

TEST(JsonOption, OnlyCommandsWithADocumentAcceptIt) {
    TempDir home;
    SeedHome(home.path());
    const CliResult r = RunIn(home, {"import-closes", "closes.csv", "--json"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Has(r.err, "--json")) << r.err;
}

}  // namespace
}  // namespace morv::test
