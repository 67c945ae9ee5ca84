#include "model/NewProfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "model/AtomicFile.h"
#include "model/Installation.h"
#include "model/ProfileState.h"

namespace morv {

namespace fs = std::filesystem;

namespace {

// ".new-profile-<pid>-<n>": hidden, so never listed as a profile, and never a screen name.
constexpr const char* StagingPrefix = ".new-profile-";

[[noreturn]] void Fail(const fs::path& path, const std::string& what, int err) {
    throw FileError(path, what + " " + path.string() + ": " + std::strerror(err));
}

// Removes a staging folder that was not moved into place when the store leaves, by return or throw.
struct StagingDiscard {
    ProfileState& profile;
    fs::path staging;
    bool moved = false;
    StagingDiscard(ProfileState& p, fs::path folder) : profile(p), staging(std::move(folder)) {}
    StagingDiscard(const StagingDiscard&) = delete;
    StagingDiscard& operator=(const StagingDiscard&) = delete;
    ~StagingDiscard() {
        if (moved) return;
        profile.ProfileStaging.clear();
        std::error_code ec;
        fs::remove_all(staging, ec);
    }
};

// The process that made a staging folder, or 0 when the name is not one.
pid_t StagingWriter(const std::string& name) {
    if (!IsStagingName(name)) return 0;
    const std::string rest = name.substr(std::strlen(StagingPrefix));
    const std::size_t dash = rest.find('-');
    const std::string pid = rest.substr(0, dash);
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(pid));
}

// A process killed while it built a profile leaves its staging folder; once that process is gone
// nobody will move it in.
void RemoveStaleStaging(const fs::path& profiles) {
    std::error_code ec;
    for (fs::directory_iterator it(profiles, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t writer = StagingWriter(it->path().filename().string());
        if (writer <= 0 || writer == ::getpid()) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeEc;
        fs::remove_all(it->path(), removeEc);
    }
}

fs::path MakeStagingFolder(const fs::path& profiles) {
    static unsigned counter = 0;
    for (;;) {
        const fs::path folder =
            profiles / (StagingPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (::mkdir(folder.c_str(), 0755) == 0) return folder;
        if (errno != EEXIST) Fail(folder, "Cannot create folder", errno);
    }
}

void Sync(const fs::path& folder) {
    if (const int err = SyncFolder(folder); err != 0 && err != EINVAL) Fail(folder, "Cannot write folder", err);
}

}  // namespace

bool IsStagingName(const std::string& name) { return name.rfind(StagingPrefix, 0) == 0; }

FolderMove MoveOverOwnClaim(const fs::path& from, const fs::path& to) {
    if (::mkdir(to.c_str(), 0755) != 0) {
        if (errno == EEXIST) return FolderMove::Taken;
        Fail(to, "Cannot create folder", errno);
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return FolderMove::Moved;
    const int err = errno;
    if (err == ENOTEMPTY || err == EEXIST) return FolderMove::Taken;
    ::rmdir(to.c_str());
    Fail(to, "Cannot move folder", err);
}

FolderMove MoveFolderNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return FolderMove::Moved;
    const int err = errno;
    if (err == EEXIST) return FolderMove::Taken;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) return MoveOverOwnClaim(from, to);
    Fail(to, "Cannot move folder", err);
}

bool BuildNewProfile(const Installation& install, ProfileState& profile, const std::function<bool()>& store) {
    const fs::path profiles = install.ProfilesDir();
    std::error_code ec;
    fs::create_directories(profiles, ec);
    if (ec) throw FileError(profiles, "Cannot create folder " + profiles.string() + ": " + ec.message());
    RemoveStaleStaging(profiles);
    const fs::path staging = MakeStagingFolder(profiles);
    const fs::path target = profiles / profile.CurrentProfile;
    profile.ProfileStaging = staging;
    // Whatever ends the store before the move (a refusal, a failed write), the staging folder goes.
    StagingDiscard discard{profile, staging};
    if (!store()) return false;
    Sync(staging);
    if (MoveFolderNoReplace(staging, target) == FolderMove::Taken) throw FileError(target, ScreenNameTakenText);
    discard.moved = true;
    profile.ProfileStaging.clear();
    profile.ProfileUnplaced = false;
    Sync(profiles);
    return true;
}

}  // namespace morv
