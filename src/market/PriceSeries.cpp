#include "market/PriceSeries.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "market/MarketData.h"
#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/TextFile.h"

namespace morv {

namespace fs = std::filesystem;

namespace {

constexpr const char* PriceFileName = "price_i.txt";

void ReportMissing(FrontEnd& ui, const fs::path& file) { ui.AddMainLogLine("File " + file.string() + " not found."); }

// A daily growth factor: a number above 0 (a fund cannot fall below nothing in a day).
std::optional<std::string> RatioProblem(const std::string& name, const std::string& text, double& out) {
    const auto v = ParseReal(text);
    if (!v) return "the " + name + " ratio \"" + text + "\" is not a number";
    if (!(*v > 0)) return "the " + name + " ratio " + text + " is not above 0";
    out = *v;
    return std::nullopt;
}

// One line "date<TAB>VOO ratio<TAB>UPRO ratio[<TAB>...]" into d, or what is wrong with it.
std::optional<std::string> ParsePriceLine(std::string line, TPriceData& d) {
    if (line.find_first_not_of(" \t") == std::string::npos) return std::string("an empty line where a day belongs");
    // With fewer fields the tab splitter would hand the VOO ratio to UPRO as well.
    if (std::count(line.begin(), line.end(), '\t') < 2)
        return std::string("fewer than three fields (date, VOO ratio, UPRO ratio) separated by tabs");
    const std::string dateText = NextTabField(line);
    const auto date = TryStrToDateDMY(dateText);
    if (!date) return "the date \"" + dateText + "\" is not a date dd.mm.yyyy";
    d.Date = *date;
    if (auto p = RatioProblem("VOO", NextTabField(line), d.VOORatio)) return p;
    if (auto p = RatioProblem("UPRO", NextTabField(line), d.UPRORatio)) return p;
    d.Volat = VolatOf(d.VOORatio);
    return std::nullopt;
}

}  // namespace

// Only the installation's copy: a file of that name in whatever folder the program was started
// from (a menu starts it in the home folder) must not change every answer.
fs::path BasePriceFile(const Installation& install) { return install.DataDir() / PriceFileName; }

std::string NextTabField(std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return line;
    std::string field = line.substr(0, tab);
    line.erase(0, tab + 1);
    return field;
}

fs::path FindGroupFolder(const Installation& install, FrontEnd& ui, int n) {
    const std::string prefix = std::to_string(n) + ")";
    std::vector<fs::path> matches;
    std::error_code ec;
    for (fs::directory_iterator it(install.PricesDir(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) matches.push_back(it->path());
    }
    if (matches.size() == 1) return matches.front();
    ui.ShowMessage("Directory for group " + std::to_string(n) + "not finded.");
    return {};
}

namespace {

// The days of the file, last line first, or its refusal; missing tells a missing file from a refused one.
Outcome<TArrPriceData> ReadPrices(const fs::path& file, std::size_t minDays, bool& missing) {
    std::string text, error;
    const ReadOutcome read = ReadTextFile(file, SeriesTextBytes, text, error);
    missing = read == ReadOutcome::Missing;
    if (missing) return RefusalOf("File " + file.string() + " not found");
    if (read == ReadOutcome::Refused) return RefusalOf(error);
    const std::vector<std::string> lines = SplitLines(text);
    const std::size_t count = lines.size();
    TArrPriceData series;
    series.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        TPriceData day;
        if (auto problem = ParsePriceLine(lines[i], day)) return Refusal{file, i + 1, {}, std::move(*problem)};
        series.set(count - 1 - i, day);
    }
    if (count < minDays)
        return RefusalOf(file.string() + " holds " + std::to_string(count) + (count == 1 ? " day" : " days") +
                         "; a volatility group's series needs at least " + std::to_string(minDays));
    return series;
}

}  // namespace

Checked LoadPriceFile(FrontEnd& ui, TArrPriceData& target, const fs::path& file, std::size_t minDays) {
    bool missing = false;
    Outcome<TArrPriceData> read = ReadPrices(file, minDays, missing);
    if (!read) {
        // No day of a damaged file is drawn: the series is empty, and the calculations refuse it.
        if (!missing) target = TArrPriceData{};
        ui.AddMainLogLine(read.Refused().Message() + ".");
        return read.Refused();
    }
    target = std::move(read).Value();
    ui.SetStatusText("Downloaded Price File: " + file.string());
    return Done{};
}

void LoadAllPrices(const Installation& install, FrontEnd& ui, MarketData& market) {
    const Checked base = LoadPriceFile(ui, market.BasePrices, BasePriceFile(install));
    market.BasePricesRefusal.reset();
    if (!base) market.BasePricesRefusal = base.Refused();
    for (int g = 0; g < GroupCount; ++g) {
        market.GroupPrices[g] = TArrPriceData{};
        market.GroupPricesRefusal[g].reset();
        const fs::path folder = FindGroupFolder(install, ui, g + 1);
        if (folder.empty()) {
            // Without a folder of its own the group has no days; never look elsewhere for them.
            ReportMissing(ui, install.PricesDir() / PriceFileName);
            continue;
        }
        const Checked read = LoadPriceFile(ui, market.GroupPrices[g], folder / PriceFileName, MinGroupDays);
        if (!read) market.GroupPricesRefusal[g] = read.Refused();
    }
}

}  // namespace morv
