#pragma once
// Reading daily S&P 500 closes from a CSV file: a header naming Date and Close columns (any order,
// any other columns), or the two-column DATE,VALUE layout of economic-data downloads.
#include <string>
#include <string_view>
#include <vector>

namespace morv {

struct ImportedClose {
    double date = 0;  // day count (see model/Dates.h), whole days
    double close = 0;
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
