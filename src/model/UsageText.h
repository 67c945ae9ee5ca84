#pragma once
// Help texts of the programs: option lists in two aligned columns.
#include <string>
#include <utility>
#include <vector>

namespace morv {

// The version of both programs, as the build names it.
const char* ProgramVersion();

// Where the files are when no --home is given, for the help of both programs.
std::string FilesHelp();

// One line per row, "  left  right", every right part starting in the same column.
std::string AlignedColumns(const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace morv
