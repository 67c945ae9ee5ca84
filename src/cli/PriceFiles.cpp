#include "cli/PriceFiles.h"

#include <cctype>
#include <set>

#include "cli/CliErrors.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv::cli {

namespace {

constexpr std::array<const char*, GroupCount> GroupLabels{
    "calmest", "serene",   "still",     "placid", "quiet",     "mild",    "calm",    "gentle",
    "easy",    "steady",   "normal",    "usual",  "lively",    "brisk",   "restless", "choppy",
    "unsettled", "rough",  "stormy",    "turbulent", "violent", "extreme", "wildest"};

void RemoveStaleGroupFolders(const std::filesystem::path& prices, const std::set<std::string>& keep) {
    for (const auto& entry : std::filesystem::directory_iterator(prices)) {
        std::string name = entry.path().filename().string();
        if (!LooksLikeGroupFolder(name) || keep.count(name)) continue;
        if (!entry.is_directory())
            throw RequestRefused("Cannot build the group folders: " + entry.path().string() +
                          " is not a folder but would be taken for one; move it away.");
        std::filesystem::remove_all(entry.path());
    }
}

std::string PriceText(const PriceDays& days, const std::vector<int32_t>& groups, int group) {
    std::string text;
    for (std::size_t i = 0; i < days.size(); ++i)
        if (group < 0 || groups[i] == group) text += PriceLine(days.date[i], days.voo[i], days.upro[i]) + "\r\n";
    return text;
}

}  // namespace

std::string GroupFolderName(int group) { return std::to_string(group) + ") " + GroupLabels.at(group - 1); }

bool LooksLikeGroupFolder(const std::string& name) {
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    return digits > 0 && digits < name.size() && name[digits] == ')';
}

std::string PriceLine(double date, double voo, double upro) {
    return FormatDateDMY(date) + "\t" + FormatGeneral(voo) + "\t" + FormatGeneral(upro);
}

std::array<std::size_t, GroupCount> WritePriceFiles(const std::filesystem::path& home, const PriceDays& days,
                                                   const std::vector<int32_t>& groups) {
    WriteFileAtomic(home / "price_i.txt", PriceText(days, groups, -1));
    auto prices = home / "Prices";
    std::filesystem::create_directories(prices);
    std::set<std::string> names;
    for (int g = 1; g <= GroupCount; ++g) names.insert(GroupFolderName(g));
    RemoveStaleGroupFolders(prices, names);
    std::array<std::size_t, GroupCount> counts{};
    for (int g = 0; g < GroupCount; ++g) {
        auto folder = prices / GroupFolderName(g + 1);
        std::filesystem::create_directories(folder);
        WriteFileAtomic(folder / "price_i.txt", PriceText(days, groups, g));
    }
    for (int32_t g : groups)
        if (g >= 0) ++counts[g];
    return counts;
}

}  // namespace morv::cli
