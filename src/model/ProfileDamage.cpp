#include "model/ProfileDamage.h"

#include <cerrno>
#include <sys/stat.h>

namespace morv {

namespace fs = std::filesystem;

std::string ProfileDamage(const fs::path& folder) {
    // Only a file that is surely not there: a folder that cannot be searched holds what it holds.
    struct stat st {};
    const fs::path ini = folder / "profile.ini";
    if (::lstat(ini.c_str(), &st) != 0 && errno == ENOENT) return "no profile.ini";
    return {};
}

std::string DamagedListText(const std::string& name, const std::string& damage) {
    return name + "  (damaged: " + damage + ")";
}

std::string DamagedProfileText(const std::string& name, const fs::path& folder, const std::string& damage) {
    return "The profile " + name + " is damaged (" + damage + ") and cannot be opened; remove the folder " +
           folder.string() + " to use the name again.";
}

}  // namespace morv
