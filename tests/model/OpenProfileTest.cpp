/*
 * Checks the two steps of opening a stored profile: OpenProfile reads its files into an
 * OpenedProfile or refuses, and TakeOpenedProfile hands the result to a session's ProfileState.
 * The fixture stores one whole profile in a temporary folder before each test. The first test then
 * changes its files in one way per table row and compares the outcome and what reached the front
 * end. The second starts from a session filled with values that stand in none of the files, so it
 * shows which of them the take replaces.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Dates.h"
#include "model/Installation.h"
#include "model/OpenProfile.h"
#include "model/ProfileDamage.h"
#include "model/ProfileState.h"
#include "support/RecordingFrontEnd.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

// The figures have to pass the loader's checks or no row could open: TodayDayLeft 7000 stays below
// BusinessDaysLeft 7787, and the expenses are above 0.
TParameter Bea() {
    TParameter p;
    p.ScreenName = "Bea";
    p.DateOfBirth = EncodeDate(1970, 1, 1);
    p.StartDate = EncodeDate(2013, 5, 7);
    p.TargetRisk = 0.05;
    p.TodayRisk = 0.02;
    p.StocksCapital = 20000;
    p.GoldCapital = 2000;
    p.MonthlyExpences = 20;
    p.BusinessDaysLeft = 7787;
    p.TodayDayLeft = 7000;
    p.NumSim = 25000;
    p.UPROBankr = 50000;
    return p;
}

GroupArray Halves() {
    GroupArray r{};
    r.fill(0.5);
    return r;
}

class OpenProfileTest : public testing::Test {
public:
    void SetUp() override {
        const GroupArray halves = Halves();
        test::StoreProfile(home.path(), Bea(), {0.01, 0.02, 0.03}, &halves);
    }
    fs::path Dir() const { return install.ProfilesDir() / "Bea"; }
    // Takes the first entry the folder yields, so it names the right file as long as Archive Ratio
    // holds just one. Dereferencing the iterator of an empty folder is undefined: a row that
    // deletes the ratio file must not call this.
    fs::path RatioFile() const { return Dir() / "Archive Ratio" / fs::directory_iterator(Dir() / "Archive Ratio")->path().filename(); }

    test::TempDir home;
    test::RecordingFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
};

// What each state of the files opens as, or how it is refused: a damaged profile by the whole
// sentence the front ends show as it is, a file that does not read by what its reader said,
// with the folder so that each front end words it with the profile's name.
TEST_F(OpenProfileTest, EachStateOfTheFilesOpensOrIsRefusedAsItsReaderSays) {
    // The expected texts are functions because they are worked out after the change, from the
    // files stored for that round. The fields after withFolder, apart from shown, count just for
    // rows that open.
    struct Case {
        const char* what;
        std::function<void(OpenProfileTest&)> change;
        OpenRules rules;
        // Refused: the text expected, and whether the folder comes with it. Opened: empty.
        std::function<std::string(const OpenProfileTest&)> refusal;
        bool withFolder;
        bool tableRead, ratiosRead;
        std::function<std::string(const OpenProfileTest&)> tableRefused;
        std::function<std::vector<std::string>(const OpenProfileTest&)> shown;
    };
    const auto none = [](const OpenProfileTest&) { return std::string(); };
    const auto quiet = [](const OpenProfileTest&) { return std::vector<std::string>{}; };
    const auto badTable = [](const OpenProfileTest& t) {
        return (t.Dir() / "TableDayRisk.txt").string() + " line 1: no \"=\" between the days left and the risk";
    };
    // Rows that spoil profile.ini's NumSim or the ratio file set passOverDamagedTable too and are
    // still refused: the rule reaches no further than the table.
    const Case cases[] = {
        {"whole", [](OpenProfileTest&) {}, {}, none, false, true, true, none, quiet},
        {"no ratio file", [](OpenProfileTest& t) { fs::remove_all(t.Dir() / "Archive Ratio"); }, {}, none, false, true,
         false, none, quiet},
        {"no table", [](OpenProfileTest& t) { fs::remove(t.Dir() / "TableDayRisk.txt"); }, {}, none, false, false, true,
         none,
         [](const OpenProfileTest& t) {
             return std::vector<std::string>{"Error Loading file " + (t.Dir() / "TableDayRisk.txt").string()};
         }},
        {"damaged table", [](OpenProfileTest& t) { t.home.Write("Profiles/Bea/TableDayRisk.txt", "junk\r\n"); }, {},
         badTable, true, false, false, none, quiet},
        {"damaged table passed over",
         [](OpenProfileTest& t) { t.home.Write("Profiles/Bea/TableDayRisk.txt", "junk\r\n"); },
         {.passOverDamagedTable = true}, none, false, false, true, badTable, quiet},
        {"no profile.ini", [](OpenProfileTest& t) { fs::remove(t.Dir() / "profile.ini"); }, {},
         [](const OpenProfileTest& t) { return DamagedProfileText("Bea", t.Dir(), "no profile.ini"); }, false, false,
         false, none, quiet},
        {"profile.ini without NumSim",
         [](OpenProfileTest& t) {
             std::string text = test::TempDir::Read(t.Dir() / "profile.ini");
             // Cuts the whole line: the count runs from the key to the next CRLF, plus 2 for the
             // CRLF itself, so that no empty line stays behind.
             text.erase(text.find("NumSim="), text.find("\r\n", text.find("NumSim=")) + 2 - text.find("NumSim="));
             t.home.Write("Profiles/Bea/profile.ini", text);
         },
         {.passOverDamagedTable = true},
         [](const OpenProfileTest& t) { return (t.Dir() / "profile.ini").string() + ": the key NumSim is missing"; }, true,
         false, false, none, quiet},
        {"damaged ratio file", [](OpenProfileTest& t) { t.home.Write(fs::relative(t.RatioFile(), t.home.path()).string(), " 1:  50\r\n"); },
         {.passOverDamagedTable = true},
         [](const OpenProfileTest& t) {
             return t.RatioFile().string() + " line 2: the share of group 2 is missing";
         },
         true, false, false, none, quiet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row from a whole profile again, since a row may have deleted or spoilt
        // files; SetUp stores into the emptied place.
        fs::remove_all(install.ProfilesDir());
        SetUp();
        c.change(*this);
        ui.messages.clear();
        const Outcome<OpenedProfile> opened = OpenProfile(ui, install, "Bea", c.rules);
        EXPECT_EQ(ui.messages, c.shown(*this));
        const std::string refusal = c.refusal(*this);
        if (!refusal.empty()) {
            ASSERT_FALSE(opened.Ok());
            EXPECT_EQ(opened.Refused().Text, refusal);
            EXPECT_EQ(opened.Refused().File, c.withFolder ? Dir() : fs::path());
            continue;
        }
        // The text after << is evaluated just when the assertion fails, so Refused is not asked of
        // an outcome that opened.
        ASSERT_TRUE(opened.Ok()) << opened.Refused().Message();
        const OpenedProfile& o = opened.Value();
        EXPECT_EQ(o.Name, "Bea");
        EXPECT_EQ(o.Params.NumSim, 25000);
        EXPECT_EQ(o.Table.has_value(), c.tableRead);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(o.Table.value_or(TArrayReal{}), (c.tableRead ? TArrayReal{0.01, 0.02, 0.03} : TArrayReal{}));
        EXPECT_EQ(o.Ratios.has_value(), c.ratiosRead);
        if (o.Ratios) {
            EXPECT_EQ(*o.Ratios, Halves());
        }
        EXPECT_EQ(o.TableRefused.value_or(""), c.tableRefused(*this));
    }
}

// A table or ratio file the opening did not read leaves the session's as they were; what it
// read replaces them, and the shares read are the saved ones.
TEST_F(OpenProfileTest, TakingItKeepsWhatWasNotRead) {
    ProfileState session(install.ProfilesDir());
    session.TableDayRisk = {0.7};
    session.GroupRatios.fill(0.25);
    session.SavedGroupRatios.fill(0.75);
    OpenedProfile nothingRead;
    nothingRead.Name = "Bea";
    nothingRead.Params = Bea();
    TakeOpenedProfile(session, nothingRead);
    EXPECT_EQ(session.CurrentProfile, "Bea");
    EXPECT_EQ(session.UserParams.NumSim, 25000);
    EXPECT_EQ(session.TableDayRisk, TArrayReal{0.7});
    EXPECT_EQ(session.GroupRatios[22], 0.25);
    // Was 0.75 before the take: the saved shares are set to the session's current ones even when
    // no ratio file was read, so the two agree after either kind of opening.
    EXPECT_EQ(session.SavedGroupRatios[22], 0.25);

    const Outcome<OpenedProfile> opened = OpenProfile(ui, install, "Bea");
    ASSERT_TRUE(opened.Ok());
    TakeOpenedProfile(session, opened.Value());
    EXPECT_EQ(session.TableDayRisk, (TArrayReal{0.01, 0.02, 0.03}));
    EXPECT_EQ(session.GroupRatios, Halves());
    EXPECT_EQ(session.SavedGroupRatios, Halves());
}

}  // namespace
}  // namespace morv
