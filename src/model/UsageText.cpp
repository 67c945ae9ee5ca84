#include "model/UsageText.h"

#include <algorithm>

namespace morv {

const char* ProgramVersion() { return MORV_VERSION; }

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
