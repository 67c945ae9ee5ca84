#include "model/ProfileDamage.h"

#include <system_error>

namespace morv {

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The newest of these is what the session reads as the groups' shares.
bool HasRatioFile(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt" && IsFile(it->path())) return true;
    return false;
}

void Add(std::string& damage, const std::string& part) {
    if (!damage.empty()) damage += ", ";
    damage += part;
}

// "no <name>", or, for something else standing in its place (a FIFO, a device, a folder), what it is.
void CheckFile(std::string& damage, const fs::path& folder, const std::string& name) {
    if (IsFile(folder / name)) return;
    std::error_code ec;
    Add(damage, fs::exists(fs::symlink_status(folder / name, ec)) ? name + " that is not a regular file" : "no " + name);
}

}  // namespace

std::string ProfileDamage(const fs::path& folder) {
    std::string damage;
    CheckFile(damage, folder, "profile.ini");
    CheckFile(damage, folder, "TableDayRisk.txt");
    if (!HasRatioFile(folder / "Archive Ratio")) Add(damage, "no ratio file in Archive Ratio");
    return damage;
}

std::string DamagedListText(const std::string& name, const std::string& damage) {
    return name + "  (damaged: " + damage + ")";
}

std::string DamagedProfileText(const std::string& name, const fs::path& folder, const std::string& damage) {
    return "The profile " + name + " is damaged (" + damage + ") and cannot be opened; remove the folder " +
           folder.string() + " to use the name again.";
}

}  // namespace morv
