#pragma once
// Reading daily S&P 500 closes from a CSV file (UTF-8, or UTF-16 as spreadsheets save "Unicode
// text"): a header naming Date (or Datum) and Close (or Close/Last, Price, Schluss, Schlusskurs)
// columns (any order, any other columns), or the two-column DATE,VALUE layout of economic-data
// downloads. A close may carry "$" and thousands separators, and a decimal comma in files
// separated by ";" (then for every close of the file, "." grouping thousands); "", ".", "null", "NaN" and "N/A" mark a day without a close. Two closes more
// than MaxDayGap days apart, and closes outside MinClose..MaxClose, are refused.
#include <string>
#include <string_view>
#include <vector>

namespace morv {

struct ImportedClose {
    double date = 0;  // day count (see model/Dates.h), whole days
    double close = 0;
    std::size_t line = 0;  // the line of the file, from 1
};

struct CloseImport {
    // In strictly increasing date order (a file may list its days either way, but one way
    // throughout); empty when error is set.
    std::vector<ImportedClose> days;
    // Empty when the text is good; otherwise "Line N: ..." naming the first bad line.
    std::string error;
};

// Never throws on malformed text: every fault becomes error.
CloseImport ParseClosesCsv(std::string_view text);

}  // namespace morv
