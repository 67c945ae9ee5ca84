// A calculation whose results could not be stored is refused before any work.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "JobsSession.h"
#include "jobs/Cases.h"
#include "jobs/StoreFolders.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using C = TCalculationCase;

struct StoreCase {
    const char* name;
    C calc;
    std::vector<std::string> made;  // folders made below home before the run
    std::string unwritable;         // below home; "." is home itself
    bool refused;
};

class StoreFolderRefusal : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreFolderRefusal, RefusedAtItsStartNamingTheFolder) {
    const StoreCase& c = GetParam();
    test::JobsSession j;
    j.backend.probability = [](const test::Probe&, const TRatioEntry&) { return 0.0; };
    j.backend.bankruptByDay.assign(301, 0);
    for (const auto& m : c.made) fs::create_directories(j.home / m);
    const fs::path bad = c.unwritable == "." ? j.home.path() : j.home / c.unwritable;
    j.s.Install.WritableProbe = [bad](const fs::path& p) { return p != bad; };
    j.s.Run.CalcRunning = true;
    const bool done = RunCalculationCase(j.s, c.calc);
    EXPECT_FALSE(j.s.Run.CalcRunning);
    const bool workDone = !j.backend.probes.empty() || !j.backend.evCapitals.empty();
    if (!c.refused) {
        EXPECT_TRUE(workDone);
        for (const auto& m : j.ui.messages) EXPECT_EQ(m.find("refused"), std::string::npos) << m;
        return;
    }
    EXPECT_FALSE(done);
    EXPECT_FALSE(workDone);
    EXPECT_EQ(j.backend.simulateByDayCalls, 0);
    ASSERT_EQ(j.ui.messages.size(), 1u);
    EXPECT_NE(j.ui.messages[0].find("Calculation refused: the folder " + bad.string() + " cannot be written"),
              std::string::npos)
        << j.ui.messages[0];
    EXPECT_EQ(j.ui.completeNewUserCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFolderRefusal,
    ::testing::Values(
        StoreCase{"BestRatioArchive", C::ccBestRatio, {"Profiles/Hal/Archive Ratio"}, "Profiles/Hal/Archive Ratio", true},
        // A folder that is yet to be made is checked where it will be made.
        StoreCase{"BestRatioNoArchiveYet", C::ccBestRatio, {"Profiles/Hal"}, "Profiles/Hal", true},
        StoreCase{"BestRatioOtherFolder", C::ccBestRatio, {"Profiles/Hal/Archive Ratio"}, ".", false},
        StoreCase{"RecalcTables", C::ccRecalcDailyRisks, {"Profiles/Hal/Archive Ratio", "Profiles/Hal/Archive Tables"},
                  "Profiles/Hal/Archive Tables", true},
        StoreCase{"RecalcProfile", C::ccRecalcDailyRisks, {"Profiles/Hal"}, "Profiles/Hal", true},
        StoreCase{"NewUserProfiles", C::ccNewUser, {"Profiles"}, "Profiles", true},
        StoreCase{"NewUserNoProfilesYet", C::ccNewUser, {}, ".", true},
        // The EV run stores nothing.
        StoreCase{"EvStoresNothing", C::ccCalculateEV, {"Profiles/Hal"}, "Profiles/Hal", false}),
    [](const testing::TestParamInfo<StoreCase>& i) { return std::string(i.param.name); });

TEST(StoreFolderRefusal, TheRecalculationsStatusLineEndsWithTheRefusal) {
    test::JobsSession j;
    j.CreateProfileFolder();
    j.s.Install.WritableProbe = [](const fs::path&) { return false; };
    EXPECT_FALSE(RunCalculationCase(j.s, C::ccRecalcDailyRisks));
    ASSERT_FALSE(j.ui.status.empty());
    EXPECT_EQ(j.ui.status.back(), "Calculating failed.");
}

}  // namespace
}  // namespace morv
