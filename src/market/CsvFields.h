#pragma once
// Splitting one line of a delimited text file into its fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

// The fields of line split at sep. Blanks around a field are dropped; a field may be enclosed in
// double quotes (sep inside them is text, "" is one quote). nullopt when a quote is not closed
// or text follows a closing quote.
std::optional<std::vector<std::string>> SplitCsvFields(std::string_view line, char sep);

// How often sep occurs in line outside double quotes.
std::size_t CountSeparators(std::string_view line, char sep);

}  // namespace morv
