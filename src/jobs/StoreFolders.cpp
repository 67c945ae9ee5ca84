#include "jobs/StoreFolders.h"

#include <algorithm>
#include <system_error>

#include "jobs/Session.h"

namespace morv {

namespace fs = std::filesystem;

namespace {

fs::path NearestExisting(fs::path p) {
    std::error_code ec;
    while (!fs::is_directory(p, ec) && p.has_relative_path()) p = p.parent_path();
    return p;
}

}  // namespace

std::vector<fs::path> StoreFolders(const Session& s, TCalculationCase c) {
    const fs::path profile = s.Profile.ProfileDir();
    std::vector<fs::path> wanted;
    switch (c) {
        case TCalculationCase::ccBestRatio: wanted = {profile / "Archive Ratio"}; break;
        case TCalculationCase::ccRecalcDailyRisks:
            wanted = {profile, profile / "Archive Ratio", profile / "Archive Tables"};
            break;
        // The profile's folder, and startup.ini beside Profiles for the wizard's placement.
        case TCalculationCase::ccNewUser: wanted = {profile, s.Install.Home()}; break;
        case TCalculationCase::ccCalculateEV: break;
    }
    std::vector<fs::path> folders;
    for (const auto& w : wanted) {
        fs::path f = NearestExisting(w);
        if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
    }
    return folders;
}

std::optional<fs::path> UnwritableStoreFolder(const Session& s, TCalculationCase c) {
    for (const auto& f : StoreFolders(s, c))
        if (!s.Install.WritableProbe(f)) return f;
    return std::nullopt;
}

}  // namespace morv
