#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/CloseImport.h"
#include "model/Dates.h"

namespace morv {
namespace {

struct Day {
    int y, m, d;
    double close;
};

struct GoodCase {
    const char* name;
    std::string text;
    std::vector<Day> days;
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class ReadsLayout : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ReadsLayout, GivesTheDaysInOrder) {
    const GoodCase& c = GetParam();
    const CloseImport r = ParseClosesCsv(c.text);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.days.size(), c.days.size());
    for (std::size_t i = 0; i < c.days.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.days[i].date, EncodeDate(c.days[i].y, c.days[i].m, c.days[i].d));
        EXPECT_EQ(r.days[i].close, c.days[i].close);
    }
}

const std::vector<Day> TwoDays{{2024, 1, 2, 4742.83}, {2024, 1, 3, 4704.81}};

INSTANTIATE_TEST_SUITE_P(
    CloseImport, ReadsLayout,
    ::testing::Values(
        // The Close column, not Adj Close, whatever stands around it.
        GoodCase{"quote_download",
                 "Date,Open,High,Low,Close,Adj Close,Volume\n"
                 "2024-01-02,4745.20,4754.33,4722.67,4742.83,1.5,3743050000\n"
                 "2024-01-03,4725.07,4729.29,4699.71,4704.81,2.5,3950760000\n",
                 TwoDays},
        GoodCase{"adj_close_before_close",
                 "Date,Adj Close,Close\n2024-01-02,1,4742.83\n2024-01-03,2,4704.81\n", TwoDays},
        GoodCase{"close_first_any_case_quoted",
                 "\"CLOSE\",\"Volume\",\"date\"\n\"4742.83\",\"1\",\"2024-01-02\"\n4704.81,2,2024-01-03\n", TwoDays},
        GoodCase{"economic_data_two_columns", "DATE,SP500\n2024-01-02,4742.83\n2024-01-03,4704.81\n", TwoDays},
        GoodCase{"observation_date", "observation_date,SP500\n2024-01-02,4742.83\n2024-01-03,4704.81\n", TwoDays},
        GoodCase{"value_column_first", "SP500,DATE\n4742.83,2024-01-02\n4704.81,2024-01-03\n", TwoDays},
        GoodCase{"day_month_year_semicolons",
                 "Date;Close\n02.01.2024;4742.83\n3.1.2024;4704.81\n", TwoDays},
        GoodCase{"tabs", "Date\tOpen\tClose\n2024-01-02\t1\t4742.83\n2024-01-03\t2\t4704.81\n", TwoDays},
        // Sites that list the newest day first give the same days, oldest first.
        GoodCase{"newest_first", "Date,Close\n2024-01-03,4704.81\n2024-01-02,4742.83\n", TwoDays},
        GoodCase{"newest_first_with_a_missing_day",
                 "DATE,SP500\n2024-01-04,.\n2024-01-03,4704.81\n2024-01-01,\n2024-01-02,4742.83\n", TwoDays},
        // A comma inside quotes belongs to the field, so the header still splits at ";".
        GoodCase{"semicolons_with_quoted_comma",
                 "Date;\"Name, long\";Close\n2024-01-02;\"a, b\";4742.83\n2024-01-03;x;4704.81\n", TwoDays},
        GoodCase{"bom_crlf_blank_lines_and_blanks",
                 "\xEF\xBB\xBF" "Date, Close\r\n\r\n 2024-01-02 , 4742.83\r\n   \r\n2024-01-03,4704.81\r\n\r\n",
                 TwoDays},
        GoodCase{"last_line_without_line_end", "Date,Close\n2024-01-02,4742.83\n2024-01-03,4704.81", TwoDays},
        GoodCase{"missing_values_are_skipped",
                 "DATE,SP500\n2024-01-01,.\n2024-01-02,4742.83\n2023-12-31,\n2024-01-03,4704.81\n", TwoDays},
        GoodCase{"leap_day_and_exponent", "Date,Close\n2024-02-29,4.5e3\n", {{2024, 2, 29, 4500}}},
        GoodCase{"header_only", "Date,Close\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::string error;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RefusesFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusesFile, NamesTheLineAndKeepsNoDay) {
    const BadCase& c = GetParam();
    const CloseImport r = ParseClosesCsv(c.text);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.days.empty());
}

INSTANTIATE_TEST_SUITE_P(
    CloseImport, RefusesFile,
    ::testing::Values(
        BadCase{"empty", "", "The file is empty: it needs a header line naming Date and Close columns."},
        BadCase{"blank_only", "\r\n  \n", "The file is empty: it needs a header line naming Date and Close columns."},
        BadCase{"no_header", "\n2024-01-02,4742.83\n",
                "Line 2: the header \"2024-01-02,4742.83\" names no Date and Close columns."},
        BadCase{"no_close_column", "Date,Open,Adj Close\n2024-01-02,1,2\n",
                "Line 1: the header \"Date,Open,Adj Close\" names no Date and Close columns."},
        BadCase{"single_column", "Date\n2024-01-02\n", "Line 1: the header \"Date\" names no Date and Close columns."},
        BadCase{"two_separators_both_readable", "Date,Close;Date;Close\n",
                "Line 1: the header \"Date,Close;Date;Close\" can be read with more than one separator "
                "(\",\", \";\", tab)."},
        BadCase{"month_13", "Date,Close\n2024-01-02,1\n\n\n\n\n2024-13-01,2\n",
                "Line 7: the date \"2024-13-01\" is not a valid date."},
        BadCase{"april_31", "Date,Close\n2024-04-31,1\n", "Line 2: the date \"2024-04-31\" is not a valid date."},
        BadCase{"feb_29_common_year", "Date,Close\n29.02.2023,1\n",
                "Line 2: the date \"29.02.2023\" is not a valid date."},
        BadCase{"two_digit_year", "Date,Close\n02.01.24,1\n", "Line 2: the date \"02.01.24\" is not a valid date."},
        BadCase{"us_order", "Date,Close\n01/02/2024,1\n", "Line 2: the date \"01/02/2024\" is not a valid date."},
        BadCase{"date_with_time", "Date,Close\n2024-01-02 16:00,1\n",
                "Line 2: the date \"2024-01-02 16:00\" is not a valid date."},
        BadCase{"close_not_a_number", "Date,Close\n2024-01-02,1\n2024-01-03,abc\n",
                "Line 3: the close \"abc\" is not a number."},
        BadCase{"close_with_thousands", "Date,Close\n2024-01-02,\"4,742.83\"\n",
                "Line 2: the close \"4,742.83\" is not a number."},
        BadCase{"close_infinite", "Date,Close\n2024-01-02,1e999\n", "Line 2: the close \"1e999\" is not a number."},
        BadCase{"close_nan", "Date,Close\n2024-01-02,nan\n", "Line 2: the close \"nan\" is not a number."},
        BadCase{"close_zero", "Date,Close\n2024-01-02,0\n", "Line 2: the close \"0\" is not above zero."},
        BadCase{"close_negative", "Date,Close\n2024-01-02,-5\n", "Line 2: the close \"-5\" is not above zero."},
        // Without the two-column layout an empty close is not a missing day.
        BadCase{"empty_close_in_quote_download", "Date,Open,Close\n2024-01-02,1,\n",
                "Line 2: the close \"\" is not a number."},
        BadCase{"missing_value_still_needs_a_date", "DATE,SP500\nsoon,.\n",
                "Line 2: the date \"soon\" is not a valid date."},
        BadCase{"too_few_fields", "Date,Open,Close\n2024-01-02,1\n", "Line 2: 2 fields where the header has 3."},
        BadCase{"too_many_fields", "Date,Close\r\n2024-01-02,1,2\r\n", "Line 2: 3 fields where the header has 2."},
        BadCase{"open_quote", "Date,Close\n\"2024-01-02,1\n", "Line 2: a quoted field is not closed."},
        BadCase{"duplicate_date", "Date,Close\n2024-01-02,1\n2024-01-03,2\n\n2024-01-03,3\n",
                "Line 5: the date \"2024-01-03\" repeats the date of line 3."},
        BadCase{"same_day_other_format", "Date,Close\n2024-01-02,1\n02.01.2024,2\n",
                "Line 3: the date \"02.01.2024\" repeats the date of line 2."},
        BadCase{"oldest_first_then_older", "Date,Close\n2024-01-03,1\n2024-01-04,2\n2024-01-02,3\n",
                "Line 4: the date \"2024-01-02\" comes before the date \"2024-01-04\" of line 3."},
        BadCase{"newest_first_then_newer", "Date,Close\n2024-01-03,1\n2024-01-02,2\n\n2024-01-04,3\n",
                "Line 5: the date \"2024-01-04\" comes after the date \"2024-01-02\" of line 3, in a file "
                "that lists the newest day first."},
        BadCase{"long_field_is_cut", "Date,Close\n2024-01-02," + std::string(100, 'x') + "\n",
                "Line 2: the close \"" + std::string(40, 'x') + "...\" is not a number."}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts a fuzzer would try: each ends either in days or in an error naming where, never both.
TEST(CloseImport, OddTextsEndInDaysOrAnError) {
    struct Case {
        std::string text;
        bool good;
    };
    const std::vector<Case> cases{
        {std::string("\0\0\0", 3), false},
        {"\"", false},
        {",,,\n,,,", false},
        {"Date,Close\n\"", false},
        {"Date,Close\n,", false},
        {"\xEF\xBB", false},
        {"Date,Close\n2024-01-02," + std::string(1, '\xC3') + std::string(60, '\xA9'), false},
        {"Date,Close\n9999-12-31,1", true},
        {"Date,Close\n0001-01-01,1", true},
        {"Date,Close\n0000-01-01,1", false},
        {"Date,Close\n2024--1,1", false},
        {"Date,Close\n-2024-01-01,1", false},
        {"Date,Close\n2024-01-02,\"1\"x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CloseImport r = ParseClosesCsv(c.text);
        EXPECT_EQ(r.error.empty(), c.good) << r.error;
        EXPECT_EQ(r.days.size(), c.good ? 1u : 0u);
        if (!c.good) {
            EXPECT_TRUE(r.error.rfind("Line ", 0) == 0 || r.error.rfind("The file is empty", 0) == 0);
        }
    }
}

}  // namespace
}  // namespace morv
