#include "jobs/Flows.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "support/RecordingFrontEnd.h"

namespace morv {
namespace {

using test::RecordingFrontEnd;

class FlowsTest : public test::PanelTest {};

// The flows of the calculation buttons: the field checks come before the question, the question
// before the read, and the case starts only after all of them, with the texts read.
TEST_F(FlowsTest, ButtonFlowsCheckAskAndReadBeforeTheirCase) {
    using Flow = FlowOutcome (*)(FrontEnd&, ProfileState&, PanelTexts&, const CaseStart&);
    struct Case {
        const char* name;
        Flow flow;
        void (*change)(PanelTexts&);
        bool table;
        std::deque<bool> answers;
        std::optional<std::string> refused;  // the refusal's text; nullopt when none
        bool started;
        std::vector<std::string> questions, messages, log;
    };
    const std::string stocks0 = "Field Stocks should be greater then 0!";
    const std::vector<std::string> noTable = {"", "Today Risk not finded.", "First of all create Table Day Risk."};
    const std::vector<std::string> recalcStart = {"", "Calculating Table of Days Risk ..."};
    const std::vector<std::string> recalcAsked = {RecalcQuestion};
    auto same = [](PanelTexts&) {};
    auto noStocks = [](PanelTexts& t) { t.Stocks = "0"; };
    // Today's count of business days no longer fits a day count.
    auto farFuture = [](PanelTexts& t) { t.PickerDate = 1e10; };
    const Case cases[] = {
        {"best ratio", BestRatioFlow, same, true, {}, std::nullopt, true, {}, {}, {}},
        {"best ratio, a bad field", BestRatioFlow, noStocks, true, {}, stocks0, false, {}, {stocks0}, {}},
        {"best ratio without a table", BestRatioFlow, same, false, {}, FieldsRefusedText, false, {}, {}, noTable},
        {"best ratio, no day count", BestRatioFlow, farFuture, true, {}, "Invalid floating point operation", false,
         {}, {"Invalid floating point operation"}, {}},
        {"ev without a table", EvFlow, same, false, {}, std::nullopt, true, {}, {}, noTable},
        {"ev, a bad field", EvFlow, noStocks, false, {}, stocks0, false, {}, {stocks0}, {}},
        {"recalc answered No", RecalcDailyRisksFlow, same, true, {false}, std::nullopt, false, recalcAsked, {}, {}},
        {"recalc answered Yes, no table yet", RecalcDailyRisksFlow, same, false, {true}, std::nullopt, true,
         recalcAsked, {}, recalcStart},
        {"recalc, a bad field is refused before the question", RecalcDailyRisksFlow, noStocks, true, {true}, stocks0,
         false, {}, {stocks0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = RecordingFrontEnd{};
        ui.answers = c.answers;
        profile.TableDayRisk.assign(c.table ? 20000 : 0, 0.01);
        profile.UserParams.StocksCapital = 1234;
        PanelTexts t = Panel();
        c.change(t);
        const PanelTexts before = t;
        int starts = 0;
        std::string readAtStart;
        std::vector<std::string> logAtStart;
        const FlowOutcome r = c.flow(ui, profile, t, [&] {
            ++starts;
            readAtStart = t.TotalBankroll;
            logAtStart = ui.log;
        });
        ASSERT_EQ(r.Ok(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(r.Refused().Text, *c.refused);
        }
        if (r.Ok()) {
            EXPECT_EQ(r.Value(), c.started ? FlowStart::Started : FlowStart::Declined);
        }
        EXPECT_EQ(starts, c.started ? 1 : 0);
        EXPECT_EQ(ui.questions, c.questions);
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(ui.log, c.log);
        if (c.started) {
            // The case runs on the parameters read, after everything the flow shows.
            EXPECT_EQ(readAtStart, "6000");
            EXPECT_EQ(profile.UserParams.StocksCapital, 6000);
            EXPECT_EQ(logAtStart, c.log);
        }
        // Nothing is read before the checks and the question have passed; a read that found no day
        // count leaves the texts as they were.
        if (!c.started && c.log.empty()) {
            EXPECT_EQ(t.TotalBankroll, before.TotalBankroll);
        }
        if (c.messages.size() == 1 && c.messages[0] == stocks0) {
            EXPECT_EQ(profile.UserParams.StocksCapital, 1234);
        }
        if (!c.questions.empty() && !c.started) {
            EXPECT_EQ(profile.UserParams.StocksCapital, 1234);
        }
    }
}

TEST_F(FlowsTest, NewUserFlowChecksTheNameAndReadsBeforeTheSetUp) {
    profile.ProfileList = {"Erin"};
    struct Case {
        const char* name;
        void (*change)(NewUserTexts&);
        std::optional<std::string> refused;
        std::vector<std::string> messages, log;
        bool closeQuestionSet;
    };
    const std::string between = "Your Risk should be beetween 1% - 99%";
    const Case cases[] = {
        {"a new user", [](NewUserTexts&) {}, std::nullopt, {}, {}, true},
        {"no name", [](NewUserTexts& f) { f.ScreenName = ""; }, FieldsRefusedText,
         {"Field Screen Name can not be empty!"}, {}, false},
        {"a taken name", [](NewUserTexts& f) { f.ScreenName = "Erin"; }, NameRefusedText,
         {"Your screenname already exists. Please choose another."}, {}, true},
        {"a risk too big", [](NewUserTexts& f) { f.TargetRisk = "150"; }, FieldsRefusedText, {},
         {"Your Risk is too big.", between}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = RecordingFrontEnd{};
        run.NewUserPending = false;
        run.CloseQuestion = std::string();
        NewUserTexts f = Wizard();
        c.change(f);
        int starts = 0;
        bool pendingAtStart = false;
        const FlowOutcome r = NewUserFlow(install, run, profile, f, [&] {
            ++starts;
            pendingAtStart = run.NewUserPending;
        });
        ASSERT_EQ(r.Ok(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(r.Refused().Text, *c.refused);
        }
        EXPECT_EQ(starts, c.refused ? 0 : 1);
        EXPECT_EQ(pendingAtStart, !c.refused);
        EXPECT_EQ(run.NewUserPending, !c.refused);
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(ui.log, c.log);
        EXPECT_EQ(run.CloseQuestion == std::string(CloseQuestionText), c.closeQuestionSet);
        // A read that refuses still shows what it found: the total and the day counts.
        if (!c.log.empty()) {
            EXPECT_EQ(f.TotalBankroll, "6000");
        }
    }
}

}  // namespace
}  // namespace morv
