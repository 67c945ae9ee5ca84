#include "cli/CommandLineHints.h"

#include <algorithm>

namespace morv::cli {

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = std::string::npos;
    bool tie = false;
    for (const auto& name : names) {
        std::size_t distance = EditDistance(typed, name);
        const bool start = typed.size() >= 3 && name.compare(0, typed.size(), typed) == 0;
        if (distance > (name.size() <= 4 ? 1u : 2u) && !start) continue;
        if (start) distance = std::min<std::size_t>(distance, 2);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    return best.empty() || tie ? "" : " (did you mean " + best + "?)";
}

}  // namespace morv::cli
