#pragma once
// Builds the market data of an installation folder from the source tables.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/HistoryFile.h"
#include "cli/PriceDays.h"
#include "model/Types.h"

namespace morv::cli {

struct BuildDataRequest {
    std::filesystem::path home, sources;
    DataModel model;
    bool replaceHistory = false;
    // The user's own days after the bundled ones, and the series of theirs that the model needs.
    std::optional<std::filesystem::path> closes, billRates, consumerPrices;
    std::optional<std::string> dividendYield;  // a file or one yearly percent
};

struct BuildDataSummary {
    std::size_t days = 0;
    std::array<std::size_t, GroupCount> groupDays{};
    int mortalityFiles = 0;
    std::size_t historyDays = 0;
    HistoryWrite history = HistoryWrite::Written;
};

// Reads every source it needs before writing anything, so a bad source leaves the folder as it was.
// Throws RequestRefused naming a missing or malformed source (file and line), FileError on a failed write.
BuildDataSummary BuildInstallationData(const BuildDataRequest& request);

// The text of README.txt of the installation folder.
std::string InstallationReadme(const DataModel& model, std::size_t days, double newestDate, double newestClose);

}  // namespace morv::cli
