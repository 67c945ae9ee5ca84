#pragma once
// A new profile is built whole in a hidden staging folder under Profiles and moved in by one
// rename that never replaces anything: a kill or a full disk leaves no profile or a whole one,
// and a second profile of the same name never replaces the first.
#include <filesystem>
#include <functional>
#include <string>

namespace morv {

class Installation;
class ProfileState;

enum class FolderMove { Moved, Taken };

// What a new user is told whose screen name is taken, whether found before the calculation or at
// its store.
inline constexpr const char* ScreenNameTakenText = "Your screenname already exists. Please choose another.";

// Renames the folder from to `to` unless something of that name exists (RENAME_NOREPLACE; where
// the file system lacks it, MoveOverOwnClaim). Throws FileError naming `to` on other failures.
FolderMove MoveFolderNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// The fallback: claims the name with mkdir, which fails on anything there, then renames over that
// empty folder, which fails once anything was put into it. A kill between the two leaves an empty
// folder (listed as damaged), never a replaced one.
FolderMove MoveOverOwnClaim(const std::filesystem::path& from, const std::filesystem::path& to);

// Runs store while ProfileDir() is a fresh staging folder, then moves that folder in as
// Profiles/<CurrentProfile> and clears ProfileUnplaced; true once it is in. A store that returns
// false (it was stopped) leaves nothing, and so does a FileError, thrown when store fails or the
// name was taken meanwhile (ScreenNameTakenText).
// Staging folders of processes that no longer run are removed first.
bool BuildNewProfile(const Installation& install, ProfileState& profile, const std::function<bool()>& store);

// Whether a name under Profiles is a staging folder of BuildNewProfile.
bool IsStagingName(const std::string& name);

}  // namespace morv
