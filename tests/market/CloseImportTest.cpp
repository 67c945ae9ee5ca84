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

// An ASCII text as UTF-16, as a spreadsheet saves "Unicode text".
std::string Wide(const std::string& ascii, bool mark, bool little) {
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : ascii) {
        out.push_back(little ? c : '\0');
        out.push_back(little ? '\0' : c);
    }
    return out;
}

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
        // Layouts of the files people download from quote sites.
        GoodCase{"close_last_dollars_us_dates_newest_first",
                 "Date,Close/Last,Volume,Open,High,Low\n01/03/2024,$4704.81,--,$4725.07,$4729.29,$4699.71\n"
                 "1/2/2024,$4742.83,--,$4745.20,$4754.33,$4722.67\n",
                 TwoDays},
        GoodCase{"quoted_thousands",
                 "\"Date\",\"Close\",\"Volume\"\n\"2024-01-02\",\"4,742.83\",\"3,743,050,000\"\n"
                 "\"2024-01-03\",\"$4,704.81\",\"1\"\n",
                 TwoDays},
        GoodCase{"missing_markers_with_every_column",
                 "Date,Open,Close\n2024-01-01,null,null\n2024-01-02,1,4742.83\n2024-01-04,1,NaN\n"
                 "2024-01-05,1,N/A\n2024-01-06,,\n",
                 {{2024, 1, 2, 4742.83}}},
        GoodCase{"midnight_times",
                 "Date,Close\n2024-01-02 00:00:00,4742.83\n2024-01-03 00:00,4704.81\n", TwoDays},
        GoodCase{"decimal_comma_with_semicolons",
                 "Date;Open;Close\n02.01.2024;4.745,20;4.742,83\n03.01.2024;4725,07;4704,81\n", TwoDays},
        GoodCase{"semicolons_with_a_decimal_point", "Date;Close\n2024-01-02;4742.83\n2024-01-03;4704.81\n",
                 TwoDays},
        // A file of decimal commas groups thousands with ".", also in a close without a comma.
        GoodCase{"decimal_comma_file_with_a_thousands_point", "Date;Close\n2024-01-02;4742,83\n2024-01-03;4.704\n",
                 {{2024, 1, 2, 4742.83}, {2024, 1, 3, 4704}}},
        // The longest closure of the exchange, 12 days in March 1933, is no hole.
        GoodCase{"closure_of_twelve_days", "Date,Close\n1933-03-03,6.81\n1933-03-15,6.81\n",
                 {{1933, 3, 3, 6.81}, {1933, 3, 15, 6.81}}},
        GoodCase{"smallest_and_largest_close", "Date,Close\n2024-01-02,0.01\n2024-01-03,1000000\n",
                 {{2024, 1, 2, 0.01}, {2024, 1, 3, 1e6}}},
        GoodCase{"leap_day_and_exponent", "Date,Close\n2024-02-29,4.5e3\n", {{2024, 2, 29, 4500}}},
        GoodCase{"header_only", "Date,Close\r\n", {}},
        // An investing portal's layout: its close is "Price", its dates "Jan 2, 2024", newest first.
        GoodCase{"price_column_month_names",
                 "\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"\n"
                 "\"Jan 03, 2024\",\"4,704.81\",\"4,725.07\",\"4,729.29\",\"4,699.71\",\"\",\"-0.80%\"\n"
                 "\"Jan 2, 2024\",\"4,742.83\",\"4,745.20\",\"4,754.33\",\"4,722.67\",\"\",\"-0.57%\"\n",
                 TwoDays},
        GoodCase{"full_month_names", "Date,Close\n\"September 3, 2024\",4742.83\n\"Sept 4, 2024\",4704.81\n",
                 {{2024, 9, 3, 4742.83}, {2024, 9, 4, 4704.81}}},
        // A newspaper site's m/d/yy: 69 to 99 are the 1900s, 00 to 68 the 2000s.
        GoodCase{"short_years", "Date,Close\n1/2/24,4742.83\n01/03/24,4704.81\n", TwoDays},
        GoodCase{"short_year_century_rule", "Date,Close\n12/31/68,1\n", {{2068, 12, 31, 1}}},
        GoodCase{"short_year_of_the_1900s", "Date,Close\n1/2/69,92.06\n", {{1969, 1, 2, 92.06}}},
        // Time stamps after the date: the day is the one written, whatever the time or zone.
        GoodCase{"times_of_day_and_zones",
                 "Date,Close\n1/2/2024 16:00:00,4742.83\n2024-01-03 00:00:00-05:00,4704.81\n", TwoDays},
        GoodCase{"iso_times", "Date,Close\n2024-01-02T21:00:00Z,4742.83\n2024-01-03T16:00:00.000+0100,4704.81\n",
                 TwoDays},
        // A German download.
        GoodCase{"german_header", "Datum;Schluss\n02.01.2024;4.742,83\n03.01.2024;4.704,81\n", TwoDays},
        // A spreadsheet's "Unicode text": UTF-16 with tabs, with or without its byte order mark.
        GoodCase{"utf16_little_endian", Wide("Date\tClose\r\n1/2/2024\t4742.83\r\n1/3/2024\t4704.81\r\n", true, true),
                 TwoDays},
        GoodCase{"utf16_big_endian", Wide("Date\tClose\n2024-01-02\t4742.83\n2024-01-03\t4704.81\n", true, false),
                 TwoDays},
        GoodCase{"utf16_without_a_mark", Wide("Date,Close\n2024-01-02,4742.83\n2024-01-03,4704.81", false, true),
                 TwoDays}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::string error;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RefusesFile : public ::testing::TestWithParam<BadCase> {};

// What a refusal of a date or a header says is read.
const std::string DateForms =
    " (dates are read as 2026-12-18, 18.12.2026, 12/18/2026 or 12/18/26 (\"/\" dates are month/day/year), "
    "Dec 18, 2026; a time of day and a zone may follow).";
const std::string Columns =
    " (a date column is Date, Datum or observation_date; a close column is Close, Close/Last, Price, Schluss or "
    "Schlusskurs; a file of two columns may name its value column anyhow).";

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
                "Line 2: the header \"2024-01-02,4742.83\" names no Date and Close columns" + Columns},
        BadCase{"no_close_column", "Date,Open,Adj Close\n2024-01-02,1,2\n",
                "Line 1: the header \"Date,Open,Adj Close\" names no Date and Close columns" + Columns},
        BadCase{"single_column", "Date\n2024-01-02\n", "Line 1: the header \"Date\" names no Date and Close columns" + Columns},
        BadCase{"two_separators_both_readable", "Date,Close;Date;Close\n",
                "Line 1: the header \"Date,Close;Date;Close\" can be read with more than one separator "
                "(\",\", \";\", tab)."},
        BadCase{"month_13", "Date,Close\n2024-01-02,1\n\n\n\n\n2024-13-01,2\n",
                "Line 7: the date \"2024-13-01\" is not a valid date" + DateForms},
        BadCase{"april_31", "Date,Close\n2024-04-31,1\n", "Line 2: the date \"2024-04-31\" is not a valid date" + DateForms},
        BadCase{"feb_29_common_year", "Date,Close\n29.02.2023,1\n",
                "Line 2: the date \"29.02.2023\" is not a valid date" + DateForms},
        BadCase{"two_digit_year", "Date,Close\n02.01.24,1\n", "Line 2: the date \"02.01.24\" is not a valid date" + DateForms},
        BadCase{"date_with_hour_25", "Date,Close\n2024-01-02 25:00,1\n",
                "Line 2: the date \"2024-01-02 25:00\" is not a valid date" + DateForms},
        BadCase{"date_with_a_zone_name", "Date,Close\n2024-01-02 16:00 EST,1\n",
                "Line 2: the date \"2024-01-02 16:00 EST\" is not a valid date" + DateForms},
        BadCase{"month_name_unknown", "Date,Close\n\"Dez 18, 2026\",1\n",
                "Line 2: the date \"Dez 18, 2026\" is not a valid date" + DateForms},
        BadCase{"short_year_february_30", "Date,Close\n2/30/26,1\n",
                "Line 2: the date \"2/30/26\" is not a valid date" + DateForms},
        BadCase{"close_not_a_number", "Date,Close\n2024-01-02,1\n2024-01-03,abc\n",
                "Line 3: the close \"abc\" is not a number."},
        BadCase{"close_infinite", "Date,Close\n2024-01-02,1e999\n", "Line 2: the close \"1e999\" is not a number."},
        BadCase{"close_zero", "Date,Close\n2024-01-02,0\n", "Line 2: the close \"0\" is not above zero."},
        BadCase{"close_negative", "Date,Close\n2024-01-02,-5\n", "Line 2: the close \"-5\" is not above zero."},
        BadCase{"missing_value_still_needs_a_date", "DATE,SP500\nsoon,.\n",
                "Line 2: the date \"soon\" is not a valid date" + DateForms},
        BadCase{"day_month_in_us_order", "Date,Close\n18/12/2026,1\n",
                "Line 2: the date \"18/12/2026\" is not a valid date" + DateForms},
        BadCase{"year_first_with_slashes", "Date,Close\n2024/01/02,1\n",
                "Line 2: the date \"2024/01/02\" is not a valid date" + DateForms},
        // Read in the other order, day/month dates look like holes of a month: the message says why.
        BadCase{"day_month_file_as_a_hole", "Date,Close\n01/10/2026,1\n02/10/2026,1\n",
                "Line 3: the date \"02/10/2026\" lies 31 days after the date \"01/10/2026\" of line 2: the days "
                "between are missing (at most 14 days may lie between two closes). Dates with \"/\" are read as "
                "month/day/year."},
        // A wide text's NUL must not cut the message.
        BadCase{"utf16_bad_date", Wide("Date\tClose\nx\t1\n", true, true),
                "Line 2: the date \"x\" is not a valid date" + DateForms},
        BadCase{"thousands_not_by_three", "Date,Close\n2024-01-02,\"47,42.83\"\n",
                "Line 2: the close \"47,42.83\" is not a number."},
        BadCase{"thousands_in_the_fraction", "Date,Close\n2024-01-02,\"4742.8,3\"\n",
                "Line 2: the close \"4742.8,3\" is not a number."},
        BadCase{"decimal_comma_without_semicolons", "Date\tClose\n2024-01-02\t4742,83\n",
                "Line 2: the close \"4742,83\" is not a number."},
        BadCase{"two_decimal_commas", "Date;Close\n2024-01-02;4,742,83\n",
                "Line 2: the close \"4,742,83\" is not a number."},
        BadCase{"decimal_point_in_a_file_of_decimal_commas", "Date;Close\n2024-01-02;4742,83\n2024-01-03;47.04\n",
                "Line 3: the close \"47.04\" is not a number."},
        BadCase{"dollar_alone", "Date,Close\n2024-01-02,$\n", "Line 2: the close \"$\" is not a number."},
        BadCase{"close_huge", "Date,Close\n2024-01-02,1e308\n",
                "Line 2: the close \"1e308\" is not between 0.01 and 1000000."},
        BadCase{"close_tiny", "Date,Close\n2024-01-02,1e-320\n",
                "Line 2: the close \"1e-320\" is not between 0.01 and 1000000."},
        BadCase{"close_just_above_a_million", "Date,Close\n2024-01-02,1000000.01\n",
                "Line 2: the close \"1000000.01\" is not between 0.01 and 1000000."},
        BadCase{"hole_of_fifteen_days", "Date,Close\n2024-01-02,1\n2024-01-03,1\n2024-01-18,1\n",
                "Line 4: the date \"2024-01-18\" lies 15 days after the date \"2024-01-03\" of line 3: the days "
                "between are missing (at most 14 days may lie between two closes)."},
        BadCase{"hole_in_a_newest_first_file", "Date,Close\n2024-02-01,1\n2024-01-31,1\n\n2024-01-02,1\n",
                "Line 5: the date \"2024-01-02\" lies 29 days before the date \"2024-01-31\" of line 3: the days "
                "between are missing (at most 14 days may lie between two closes)."},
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
        {"Date,Close\n9999-12-31 00:00,1", true},
        {"Date,Close\n1/1/0001,1", true},
        {"Date,Close\n2024-01-02,$$1", false},
        {"Date,Close\n2024-01-02,\",1\"", false},
        {"Date;Close\n2024-01-02;,", false},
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
