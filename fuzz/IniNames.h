#pragma once
// Candidate section and key names taken from an INI text, so the fuzz targets can ask the reader
// about the names the text really uses (and a few it does not).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/AtomicFile.h"

namespace morv::fuzz {

struct IniNames {
    std::vector<std::string> sections;
    std::vector<std::string> keys;
};

inline std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// Text between "[" and the first "]" of a line, and text before the first "=", at most
// `limit` of each: enough to reach the interesting lines, bounded so one run stays quick.
inline IniNames NamesIn(std::string_view text, std::size_t limit = 8) {
    IniNames names;
    for (const std::string& line : SplitLines(text)) {
        const std::string_view t = TrimBlanks(line);
        if (const std::size_t close = t.find(']'); !t.empty() && t.front() == '[' && close != std::string_view::npos) {
            if (names.sections.size() < limit) names.sections.emplace_back(TrimBlanks(t.substr(1, close - 1)));
        } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
            if (names.keys.size() < limit) names.keys.emplace_back(TrimBlanks(std::string_view(line).substr(0, eq)));
        }
    }
    names.sections.emplace_back("Parameter");
    names.keys.emplace_back("ScreenName");
    return names;
}

}  // namespace morv::fuzz
