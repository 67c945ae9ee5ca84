#include "jobs/StoreFolders.h"

#include <algorithm>
#include <system_error>

namespace morv {

namespace fs = std::filesystem;

namespace {

fs::path NearestExisting(fs::path p) {
    std::error_code ec;
    while (!fs::is_directory(p, ec) && p.has_relative_path()) p = p.parent_path();
    return p;
}

}  // namespace

std::vector<fs::path> StoreFolders(const Installation& install, const ProfileState& profile, TCalculationCase c) {
    const fs::path dir = profile.ProfileDir();
    std::vector<fs::path> wanted;
    switch (c) {
        case TCalculationCase::ccBestRatio: wanted = {dir / "Archive Ratio"}; break;
        case TCalculationCase::ccRecalcDailyRisks:
            wanted = {dir, dir / "Archive Ratio", dir / "Archive Tables"};
            break;
        // The profile's folder, and startup.ini beside Profiles for the wizard's placement.
        case TCalculationCase::ccNewUser: wanted = {dir, install.Home()}; break;
        case TCalculationCase::ccCalculateEV: break;
        case TCalculationCase::ccExplainShare: break;
    }
    std::vector<fs::path> folders;
    for (const auto& w : wanted) {
        fs::path f = NearestExisting(w);
        if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
    }
    return folders;
}

std::optional<fs::path> UnwritableStoreFolder(const Installation& install, const ProfileState& profile,
                                              TCalculationCase c) {
    for (const auto& f : StoreFolders(install, profile, c))
        if (!install.WritableProbe(f)) return f;
    return std::nullopt;
}

}  // namespace morv
