/*
 * Holds CheckScreenName to both of its answers: a message that contains the reason for a name it
 * refuses, and no value at all for a name it accepts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/ScreenName.h"

namespace morv {
namespace {

TEST(CheckScreenName, RefusesNamesThatAreNoSafeFolderName) {
    struct Case {
        // A std::string, as one row has a NUL in its middle that a plain literal would end at.
        std::string name;
        const char* reason;  // part of the message
    } cases[] = {
        {"", "empty"},
        {"   ", "empty"},
        {"\t", "empty"},
        {".", "\".\" or \"..\""},
        {"..", "\".\" or \"..\""},
        // The profile list leaves hidden folders out: such a profile could never be opened.
        {".hidden", "begin with \".\""},
        {"...", "begin with \".\""},
        {".Demo.new", "begin with \".\""},
        // profile.ini reads values back trimmed, so these would lose their own folder.
        {" x", "begin or end with a blank"},
        {"x ", "begin or end with a blank"},
        {" x ", "begin or end with a blank"},
        {"x\t", "begin or end with a blank"},
        {"a/b", "\"/\""},
        {"../Other", "\"/\""},
        {"/", "\"/\""},
        {"a\\b", "\"\\\""},
        {"a\nb", "control characters"},
        {"a\tb", "control characters"},
        {"ab\r", "control characters"},
        {"a\x7f", "control characters"},
        {std::string("a\0b", 3), "control characters"},
        {std::string(256, 'a'), "255"},
    };
    // The rows also fix which reason wins where two apply: a lone tab counts as empty, and "x\t"
    // as ending with a blank, not as control characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        const auto message = CheckScreenName(c.name);
        // Stops here without a message, since the next line dereferences it.
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find(c.reason), std::string::npos) << *message;
    }
}

TEST(CheckScreenName, AcceptsOrdinaryNames) {
    // 255 bytes is the longest name accepted, one less than the refused row above; a dot is
    // refused only in front, so "a." passes.
    for (const std::string& name : std::vector<std::string>{"Bob", "New User", "a.b", "a.", "x y", "J\xC3\xBCrgen", "O'Brien (2)",
                                   std::string(255, 'a')}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CheckScreenName(name), std::nullopt);
    }
}

}  // namespace
}  // namespace morv
