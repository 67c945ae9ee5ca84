#include <gtest/gtest.h>

#include "market/Advice.h"
#include "model/Session.h"
#include "support/RecordingFrontEnd.h"

namespace morv {
namespace {

class Advice : public ::testing::Test {
protected:
    test::RecordingFrontEnd ui;
    Session s{"/nonexistent", "/nonexistent", ui};

    void Days(std::size_t n, int32_t newestGroup) {
        s.SnP500Data.assign(n, TSnP500Day{});
        if (n > 0) s.SnP500Data.back().Group = newestGroup;
    }
};

TEST_F(Advice, NeedsTwoDays) {
    s.GroupRatios.fill(0.5);
    for (std::size_t n : {0u, 1u}) {
        SCOPED_TRACE(n);
        Days(n, 3);
        EXPECT_FALSE(ShowTodayAdvice(s));
        if (n == 1) {
            EXPECT_EQ(s.SnP500Data.back().UPROPart, 0);
        }
    }
}

TEST_F(Advice, ShareOfTheNewestDaysGroup) {
    struct Case {
        int32_t group;
        double ratio;
        const char* groupText;
        const char* uproText;
    } cases[] = {
        {0, 0.4523, "1", "45.23 %"},
        {22, 1.0, "23", "100.00 %"},
        {11, 0.0, "12", "0.00 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        s.GroupRatios.fill(0.77);
        s.GroupRatios[c.group] = c.ratio;
        Days(3, c.group);
        const auto advice = ShowTodayAdvice(s);
        ASSERT_TRUE(advice);
        EXPECT_EQ(advice->GroupText, c.groupText);
        EXPECT_EQ(advice->UproText, c.uproText);
        EXPECT_EQ(s.SnP500Data.back().UPROPart, c.ratio);
        EXPECT_EQ(s.SnP500Data[1].UPROPart, 0);
    }
}

TEST(GroupRatioLine, GroupRightAlignedAndPercentWithTwoDecimals) {
    struct Case {
        int index;
        double ratio;
        const char* line;
    } cases[] = {
        {0, 0.4523, "  1:  45.23"}, {11, 1.0, " 12:  100.00"}, {22, 0.0, " 23:  0.00"}, {8, 0.05, "  9:  5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GroupRatioLine(c.index, c.ratio), c.line);
    }
}

}  // namespace
}  // namespace morv
