#pragma once
// profile.ini of each profile, the list of profiles and the window placement in startup.ini.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/FileLock.h"
#include "model/Refusal.h"

namespace morv {

class FileBatch;
class FrontEnd;
class Installation;
class ProfileState;
class RunControl;

// Fills ProfileList with the visible sub-folders of Profiles, in file-system order. A Profiles
// folder that exists but cannot be listed gives "Cannot read the folder <path>: <reason>" (the
// list then holds what was read before the failure); a missing one is an empty list.
std::optional<std::string> ListProfiles(const Installation& install, ProfileState& profile);
// Reads profile.ini of CurrentProfile into UserParams, all keys or none: refused naming the file
// (and the key) when it is missing, not a regular file, too large, lacks a key that every stored
// profile holds, or holds a value that does not read as its key's kind and range; UserParams is
// unchanged then. An unsafe CurrentProfile reads like a missing file. ScreenName becomes the
// folder's name, and a profile.ini naming another is noted in the log.
Checked LoadProfile(FrontEnd& ui, ProfileState& profile);
// The folder a store of the profile writes into, or nullopt when it may write nowhere: the name
// fails CheckScreenName (nothing is ever written outside Profiles), the folder does not exist, or a
// new user's profile is still unplaced and not being built (see ProfileState::ProfileUnplaced).
std::optional<std::filesystem::path> ProfileStoreDir(const ProfileState& profile);
// Writes UserParams to profile.ini of ProfileStoreDir when allowed: not while the program ends
// during a new user's first calculation, and not when the file would stay as it is. Into
// PendingStores while a case runs. The screen name written is CurrentProfile's: the folder
// is the profile; UserParams takes that name and the total bankroll written. Throws FileError on
// a failed write, and when the file there cannot be read (it is then left as it is).
void SaveProfile(const Installation& install, const RunControl& run, ProfileState& profile);
// The lock of CurrentProfile's folder ("Profiles/.<name>.lock", outside the folder, so that a
// new profile moved in whole from its staging folder is guarded too), held by every store into it. Throws FileError naming
// the folder and the holder when another process keeps it.
std::unique_ptr<FileLock> LockProfile(const Installation& install, const ProfileState& profile);
// The same lock of the profile named, waiting up to wait for it; for a command that holds it
// across its whole case (read, calculation and store).
std::unique_ptr<FileLock> LockProfileNamed(const Installation& install, const std::string& name,
                                           std::chrono::milliseconds wait);
// Renames the files of a case's batch into place under the profile's lock; the files stored.
// Throws FileError like FileBatch::Commit.
std::vector<std::filesystem::path> CommitProfileStores(const Installation& install, const ProfileState& profile,
                                                       FileBatch& batch);

// The profile named is open in a window ("Profiles/..<name>.open", held shared by each window
// that has it open) or a case is storing into it: the holder, "process 1234 (morv)", or nullopt.
std::optional<std::string> ProfileHolder(const Installation& install, const std::string& name);
// Held by a window for as long as it shows the profile.
std::unique_ptr<SharedHold> HoldProfile(const Installation& install, const std::string& name);
// What the profile's files are now (profile.ini, TableDayRisk.txt and the files of Archive Ratio,
// each by its name, inode, size and time): two stamps differ when something stored into the
// profile between them.
std::string ProfileFilesStamp(const std::filesystem::path& profileDir);
// What refuses a screen name whose files under Profiles would not fit in a file name there (the
// longest is the hold's, 7 bytes more than the name), or nullopt.
std::optional<std::string> ScreenNameLengthProblem(const Installation& install, const std::string& name);

struct WindowPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

inline constexpr const char* MainWindowSection = "Common";
inline constexpr const char* NewUserSection = "NewUser";

// Reads the four keys of a section of startup.ini, each defaulting to the value passed in.
WindowPlacement LoadWindowPlacement(const Installation& install, const std::string& section, WindowPlacement current);
// Writes the four keys unless the program is ending during a new user's first calculation.
void SaveWindowPlacement(const Installation& install, const RunControl& run, const std::string& section,
                         const WindowPlacement& placement);

}  // namespace morv
