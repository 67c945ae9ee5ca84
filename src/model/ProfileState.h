#pragma once
// The open profile: its parameters, its ratios and daily risk table, and the profiles there are.
#include <filesystem>
#include <string>
#include <vector>

#include "model/Params.h"
#include "model/Types.h"

namespace morv {

class FileBatch;

class ProfileState {
public:
    // profilesDir: the folder that holds every profile's folder.
    explicit ProfileState(std::filesystem::path profilesDir) : profilesDir_(std::move(profilesDir)) {}

    TParameter UserParams;
    std::string CurrentProfile;
    std::vector<std::string> ProfileList;
    // A new user's profile has no folder until its first store moves the finished one in whole:
    // until then no store may reach Profiles/<name>, which may be another's by now. While it is
    // being built, ProfileStaging is its hidden folder under Profiles.
    bool ProfileUnplaced = false;
    std::filesystem::path ProfileStaging;

    // While a case runs, the files its stores write wait here, to be renamed into place together
    // once all are written (or not at all); null: each store writes at once.
    FileBatch* PendingStores = nullptr;

    GroupArray GroupRatios{};
    GroupArray SavedGroupRatios{};
    TArrayReal TableDayRisk;

    // Of CurrentProfile, or ProfileStaging while a new profile is being built there.
    std::filesystem::path ProfileDir() const {
        return ProfileStaging.empty() ? profilesDir_ / CurrentProfile : ProfileStaging;
    }

private:
    std::filesystem::path profilesDir_;
};

}  // namespace morv
