#include "jobs/MinCapital.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "JobsSession.h"

namespace morv {
namespace {

const std::string NotComplete =
    "Setting up a new user is not complete. User Hal will be removed. Are you sure you want to quit?";
const std::string Insufficient =
    "Due to insufficient ETF capital, Morv will not be able to work with the current parameters. User Hal will be "
    "removed. You can recreate a new account at any time. Quit now?";
const std::string Question = "Your ETF capital is too low. Do you want to calculate the minimum required ETF capital?";

class MinCapitalTest : public ::testing::Test, protected test::JobsParts {
protected:
    // Paths that start below `enough` go bankrupt on day 1 with the chance `riskBelow`, others never.
    // Without business days there is no day 1 to go bankrupt on.
    void RiskBelow(double enough, double riskBelow) {
        backend.evPaths = [enough, riskBelow](const SharesUnderTest& shares, int32_t days, double c, TArrayInt& b,
                                              TArrayReal& w) {
            // The probes simulate with no UPRO at all.
            for (double r : shares.Ratios) EXPECT_EQ(r, 0.0);
            EXPECT_EQ(shares.FixedGroup, -1);
            if (c < enough && days >= 1)
                b[1] = static_cast<int32_t>(std::lround(riskBelow * static_cast<double>(w.size())));
        };
    }
    std::vector<std::string> ProbeLines() const {
        std::vector<std::string> r;
        for (const auto& l : ui.log)
            if (l.rfind("For ETF Capital = ", 0) == 0) r.push_back(l);
        return r;
    }
    bool HasLine(const std::string& line) const { return std::find(ui.log.begin(), ui.log.end(), line) != ui.log.end(); }
};

TEST_F(MinCapitalTest, EnoughCapitalNeedsOneProbe) {
    // The check walks no UPRO whatever shares the profile holds: a new user's are 0, but a
    // profile's saved shares must not leak into it.
    for (double saved : {0.0, 0.5}) {
        SCOPED_TRACE(saved);
        ui.log.clear();
        profile.SavedGroupRatios.fill(saved);
        profile.GroupRatios.fill(saved);
        RiskBelow(5000, 0.10);
        EXPECT_FALSE(CheckMinCapital(run, market, profile, engine, PathPlan{301, 10000, 1}, 1000, 0.05));
        EXPECT_EQ(ProbeLines(), (std::vector<std::string>{"For ETF Capital = 10000 , Min Risk = 0.00 "}));
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_EQ(run.CloseQuestion, NotComplete);
    }
}

TEST_F(MinCapitalTest, TooLowCapitalAnsweredNo) {
    struct Case {
        const char* name;
        double riskBelow;
    };
    // A Min Risk equal to the risk counts as too low.
    for (const Case& c : {Case{"over", 0.10}, Case{"equal", 0.05}}) {
        SCOPED_TRACE(c.name);
        test::JobsParts j;
        j.backend.evPaths = [&c](const SharesUnderTest&, int32_t, double, TArrayInt& b, TArrayReal& w) {
            b[1] = static_cast<int32_t>(std::lround(c.riskBelow * static_cast<double>(w.size())));
        };
        EXPECT_TRUE(CheckMinCapital(j.run, j.market, j.profile, j.engine, PathPlan{301, 10000, 1}, 1000, 0.05));
        EXPECT_EQ(j.ui.questions, (std::vector<std::string>{Question}));
        EXPECT_EQ(j.backend.evCapitals.size(), 1u);
        EXPECT_EQ(j.run.CloseQuestion, Insufficient);
        for (const auto& l : j.ui.log) EXPECT_NE(l.rfind("Min Capital", 0), 0u);
    }
}

TEST_F(MinCapitalTest, DoublesThenHalvesToTheMinimumCapital) {
    RiskBelow(73000, 0.10);
    ui.answers.push_back(true);
    EXPECT_TRUE(CheckMinCapital(run, market, profile, engine, PathPlan{301, 10000, 1}, 1000, 0.05));
    const std::vector<double> expected = {10000,   301,     602,     1204,    2408,     4816,      9632,
                                          19264,   38528,   77056,   57792,   67424,    72240,     74648,
                                          73444,   72842,   73143,   72992.5, 73067.75, 73030.125, 73011.3125};
    EXPECT_EQ(backend.evCapitals, expected);
    EXPECT_EQ(ProbeLines().size(), expected.size());
    EXPECT_EQ(ProbeLines()[9], "For ETF Capital = 77056 , Min Risk = 0.00 ");
    EXPECT_EQ(ProbeLines()[8], "For ETF Capital = 38528 , Min Risk = 10.00 ");
    EXPECT_EQ(ui.log.back(), "Min Capital = 73011 ");
    EXPECT_EQ(run.CloseQuestion, Insufficient);
}

TEST_F(MinCapitalTest, BisectionStartsFromTheUsersCapitalWhenItIsLarger) {
    // The first doubling probe (301) already meets the risk; lo = max(C, 150.5) = C.
    ui.answers.push_back(true);
    backend.evPaths = [](const SharesUnderTest&, int32_t, double c, TArrayInt& b, TArrayReal& w) {
        if (c >= 1000 && c < 30000) b[1] = static_cast<int32_t>(w.size() / 10);
    };
    EXPECT_TRUE(CheckMinCapital(run, market, profile, engine, PathPlan{301, 1000, 1}, 1000, 0.05));
    ASSERT_GE(backend.evCapitals.size(), 3u);
    EXPECT_EQ(backend.evCapitals[1], 301);
    // Every bisection probe lies between the user's capital and the first capital that met the risk.
    for (std::size_t i = 2; i < backend.evCapitals.size(); ++i) {
        EXPECT_GT(backend.evCapitals[i], 301);
        EXPECT_LT(backend.evCapitals[i], 1000);
    }
    EXPECT_EQ(backend.evCapitals[2], (1000 + 301) / 2.0);
}

TEST_F(MinCapitalTest, NoDaysLeftCannotGoBankrupt) {
    RiskBelow(1e12, 0.10);
    EXPECT_FALSE(CheckMinCapital(run, market, profile, engine, PathPlan{0, 10000, 1}, 1000, 0.05));
    EXPECT_EQ(ProbeLines(), (std::vector<std::string>{"For ETF Capital = 10000 , Min Risk = 0.00 "}));
}

TEST_F(MinCapitalTest, StopWhileSearchingEndsWithoutFurtherLines) {
    for (std::size_t stopAt : {1u, 3u, 12u}) {
        SCOPED_TRACE(stopAt);
        test::JobsParts j;
        j.ui.answers.push_back(true);
        std::size_t linesAtStop = 0;
        j.backend.evPaths = [&](const SharesUnderTest&, int32_t, double c, TArrayInt& b, TArrayReal& w) {
            if (c < 73000) b[1] = static_cast<int32_t>(w.size() / 10);
            if (j.backend.evCapitals.size() == stopAt) {
                j.run.AppClosing = true;
                linesAtStop = j.ui.log.size();
            }
        };
        EXPECT_TRUE(CheckMinCapital(j.run, j.market, j.profile, j.engine, PathPlan{301, 10000, 1}, 1000, 0.05));
        EXPECT_EQ(j.backend.evCapitals.size(), stopAt);
        EXPECT_EQ(j.ui.log.size(), linesAtStop);
    }
}

TEST_F(MinCapitalTest, AgeWithoutTableRefuses) {
    profile.UserParams.DateOfBirth = test::JobsToday - 10 * 365.25;
    EXPECT_TRUE(CheckMinCapital(run, market, profile, engine, PathPlan{301, 10000, 1}, 1000, 0.05));
    EXPECT_TRUE(backend.evCapitals.empty());
    EXPECT_EQ(ui.log, (std::vector<std::string>{"No mortality table for age 10."}));
}

// The window asks CloseQuestion whenever the user closes, while the calculation thread sets it at
// each stage: every read must be one whole question (ThreadSanitizer reports an unguarded field).
TEST_F(MinCapitalTest, CloseQuestionReadWhileTheCalculationSetsIt) {
    RiskBelow(73000, 0.10);
    const int runs = 20;
    for (int i = 0; i < runs; ++i) ui.answers.push_back(true);
    std::atomic<bool> done{false};
    std::thread calculation([&] {
        for (int i = 0; i < runs; ++i) CheckMinCapital(run, market, profile, engine, PathPlan{301, 10000, 1}, 100, 0.05);
        done = true;
    });
    do {
        const std::string q = run.CloseQuestion;
        EXPECT_TRUE(q.empty() || q == NotComplete || q == Insufficient) << q;
    } while (!done);
    calculation.join();
    EXPECT_EQ(run.CloseQuestion, Insufficient);
}

}  // namespace
}  // namespace morv
