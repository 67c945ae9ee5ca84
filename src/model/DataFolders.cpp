#include "model/DataFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace morv {

namespace fs = std::filesystem;

namespace {

// The data of an installation: the mortality tables are the one folder every run reads.
bool HoldsData(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder / "Prob_Death", ec);
}

std::optional<fs::path> UserFolder(const FolderProbe& probe) {
    auto env = [&probe](const char* name) -> std::string {
        const char* v = probe.env ? probe.env(name) : std::getenv(name);
        return v ? v : "";
    };
    // A relative XDG_DATA_HOME is to be ignored.
    const fs::path xdg = env("XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / "morv";
    const fs::path home = env("HOME");
    if (home.is_absolute()) return home / ".local" / "share" / "morv";
    const std::optional<fs::path> account = probe.accountHome ? probe.accountHome() : AccountHome();
    if (account && account->is_absolute()) return *account / ".local" / "share" / "morv";
    return std::nullopt;
}

// Others may not look into the user's folder; the owner's own access is left as it is.
void OwnerOnly(const fs::path& folder) {
    const fs::perms open = fs::perms::group_all | fs::perms::others_all;
    if ((fs::status(folder).permissions() & open) != fs::perms::none) fs::permissions(folder, open, fs::perm_options::remove);
}

// Copies a file or folder under a hidden name beside target, then renames it into place: a
// start that is cut short leaves no half-copied SNP_500.txt or Demo.
void CopyInto(const fs::path& from, const fs::path& target) {
    const fs::path staging = target.parent_path() / ("." + target.filename().string() + ".seed");
    fs::remove_all(staging);
    fs::copy(from, staging, fs::copy_options::recursive);
    fs::rename(staging, target);
}

}  // namespace

std::optional<fs::path> AccountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] == '\0')
        return std::nullopt;
    return fs::path(found->pw_dir);
}

bool FolderWritable(const fs::path& folder) {
    std::random_device rd;
    const fs::path probe = folder / (".morv-write-probe-" + std::to_string(rd()) + std::to_string(rd()));
    bool made = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        made = out.is_open() && (out << 'x') && out.flush();
    }
    std::error_code ec;
    const bool removed = fs::remove(probe, ec) && !ec;
    return made && removed;
}

namespace {

DataFolders FoldersWithoutProgram(const std::optional<fs::path>& home, const fs::path& executableDir,
                              const FolderProbe& probe) {
    if (home) return {*home, *home};
    fs::path data = executableDir;
    if (HoldsData(executableDir)) {
        if (probe.writable(executableDir)) return {executableDir, executableDir};
    } else {
        const fs::path share = (executableDir / MORV_DATA_FROM_BIN).lexically_normal();
        if (!HoldsData(share)) return {executableDir, executableDir};
        data = share;
    }
    const auto user = UserFolder(probe);
    if (!user)
        throw std::runtime_error("No folder for your files: neither XDG_DATA_HOME nor HOME names one, and the "
                                 "password database gives this account no home folder. Set HOME or "
                                 "XDG_DATA_HOME, or give --home DIR.");
    return {data, *user};
}

}  // namespace

DataFolders ChooseDataFolders(const std::optional<fs::path>& home, const fs::path& executableDir,
                              const FolderProbe& probe) {
    DataFolders folders = FoldersWithoutProgram(home, executableDir, probe);
    folders.program = executableDir;
    return folders;
}

void SeedUserFolder(const DataFolders& folders) {
    if (folders.user == folders.data) return;
    std::error_code ec;
    if (folders.user.has_parent_path()) fs::create_directories(folders.user.parent_path(), ec);
    // Made for the owner alone from the start: no moment in which others could look in.
    if (::mkdir(folders.user.c_str(), 0700) != 0 && errno != EEXIST)
        throw fs::filesystem_error("cannot make the folder", folders.user, std::error_code(errno, std::generic_category()));
    OwnerOnly(folders.user);
    const fs::path history = folders.user / "SNP_500.txt";
    if (!fs::exists(history) && fs::exists(folders.data / "SNP_500.txt")) CopyInto(folders.data / "SNP_500.txt", history);
    const fs::path profiles = folders.user / "Profiles";
    if (fs::exists(profiles)) return;
    // The Demo goes in with its Profiles folder, in one rename.
    const fs::path demo = folders.data / "Profiles" / "Demo";
    const fs::path staging = folders.user / ".Profiles.seed";
    fs::remove_all(staging);
    fs::create_directories(staging);
    if (fs::is_directory(demo)) fs::copy(demo, staging / "Demo", fs::copy_options::recursive);
    fs::rename(staging, profiles);
}

}  // namespace morv
