#include "market/PriceSeries.h"

#include <optional>
#include <system_error>
#include <vector>

#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Session.h"

namespace morv {

namespace fs = std::filesystem;

namespace {

constexpr const char* PriceFileName = "price_i.txt";

void ReportMissing(Session& s, const fs::path& file) { s.Ui().AddMainLogLine("File " + file.string() + " not found."); }

// One line "date<TAB>VOO ratio<TAB>UPRO ratio[<TAB>...]"; nullopt when a field does not read.
std::optional<TPriceData> ParsePriceLine(std::string line) {
    TPriceData d;
    auto date = TryStrToDateDMY(NextTabField(line));
    if (!date) return std::nullopt;
    auto voo = ParseReal(NextTabField(line));
    if (!voo) return std::nullopt;
    auto upro = ParseReal(NextTabField(line));
    if (!upro) return std::nullopt;
    d.Date = *date;
    d.VOORatio = *voo;
    d.UPRORatio = *upro;
    d.Volat = VolatOf(d.VOORatio);
    return d;
}

// The base series lives in the working folder; a program started elsewhere falls back to the
// installation's copy rather than running without any days.
fs::path BasePriceFile(const Session& s) {
    const fs::path inWorkDir = s.WorkDir() / PriceFileName;
    const fs::path inHome = s.DataDir() / PriceFileName;
    std::error_code ec;
    if (!fs::is_regular_file(inWorkDir, ec) && fs::is_regular_file(inHome, ec)) return inHome;
    return inWorkDir;
}

}  // namespace

std::string NextTabField(std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return line;
    std::string field = line.substr(0, tab);
    line.erase(0, tab + 1);
    return field;
}

fs::path FindGroupFolder(Session& s, int n) {
    const std::string prefix = std::to_string(n) + ")";
    std::vector<fs::path> matches;
    std::error_code ec;
    for (fs::directory_iterator it(s.PricesDir(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) matches.push_back(it->path());
    }
    if (matches.size() == 1) return matches.front();
    s.Ui().ShowMessage("Directory for group " + std::to_string(n) + "not finded.");
    return {};
}

bool LoadPriceFile(Session& s, TArrPriceData& target, const fs::path& file) {
    std::string text;
    if (!ReadWholeFile(file, text)) {
        ReportMissing(s, file);
        return false;
    }
    const std::vector<std::string> lines = SplitLines(text);
    const std::size_t count = lines.size();
    target.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<TPriceData> day = ParsePriceLine(lines[i]);
        if (!day) {
            ReportMissing(s, file);
            return false;
        }
        target.set(count - 1 - i, *day);
    }
    s.Ui().SetStatusText("Downloaded Price File: " + file.string());
    return true;
}

void LoadAllPrices(Session& s) {
    LoadPriceFile(s, s.BasePrices, BasePriceFile(s));
    for (int g = 0; g < GroupCount; ++g) {
        s.GroupPrices[g] = TArrPriceData{};
        const fs::path folder = FindGroupFolder(s, g + 1);
        if (folder.empty()) {
            // Without a folder of its own the group has no days; never look elsewhere for them.
            ReportMissing(s, s.PricesDir() / PriceFileName);
            continue;
        }
        LoadPriceFile(s, s.GroupPrices[g], folder / PriceFileName);
    }
}

}  // namespace morv
