#pragma once
// A profile folder without profile.ini (left half-made by an older version, or made by hand) is
// shown as damaged instead of failing at login: only removing it mends it.
#include <filesystem>
#include <string>

namespace morv {

// "" for a profile folder that holds profile.ini (or that cannot be looked into: its readers then
// say what the system said), else "no profile.ini". The other files are not asked for: a missing
// table or ratio file is made again by a calculation, and a damaged one is named by its reader.
std::string ProfileDamage(const std::filesystem::path& folder);

// The profile list's line of a damaged profile: "<name>  (damaged: <damage>)".
std::string DamagedListText(const std::string& name, const std::string& damage);

// The refusal of opening it: "The profile <name> is damaged (<damage>) and cannot be opened;
// remove the folder <folder> to use the name again."
std::string DamagedProfileText(const std::string& name, const std::filesystem::path& folder,
                               const std::string& damage);

}  // namespace morv
