#include "model/UsageText.h"

#include <algorithm>

namespace morv {

const char* ProgramVersion() { return MORV_VERSION; }

std::string FilesHelp() {
    return "files (without --home):\n"
           "  beside the program, when its folder holds the data and can be written; otherwise the data\n"
           "  of <prefix>/share/morv (or the program's folder), and Profiles/, SNP_500.txt and startup.ini\n"
           "  in $XDG_DATA_HOME/morv (default ~/.local/share/morv), seeded on first start\n";
}

std::string AlignedColumns(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.first.size());
    std::string text;
    for (const auto& [left, right] : rows) {
        std::string line = "  " + left;
        if (!right.empty()) line += std::string(width - left.size() + 2, ' ') + right;
        text += line + "\n";
    }
    return text;
}

}  // namespace morv
