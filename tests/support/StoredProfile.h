#pragma once
// A profile written into an installation folder as the program stores it, for tests that open it.
#include <filesystem>

#include "model/DayRiskFile.h"
#include "model/RatioArchive.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"

namespace morv::test {

// profile.ini of p in Profiles/<p.ScreenName> under home, the table of daily risk and, when
// given, one ratio file.
inline void StoreProfile(const std::filesystem::path& home, const TParameter& p, const TArrayReal& table,
                         const GroupArray* ratios) {
    NullFrontEnd none;
    const Installation install{DataFolders{home, home}, home};
    RunControl run(none);
    ProfileState profile(install.ProfilesDir());
    profile.CurrentProfile = p.ScreenName;
    profile.UserParams = p;
    std::filesystem::create_directories(profile.ProfileDir());
    SaveProfile(install, run, profile);
    SaveTableDayRisk(install, run, profile, table);
    if (ratios) SaveArchiveRatio(install, run, profile, *ratios);
}

}  // namespace morv::test
