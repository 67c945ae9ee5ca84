#pragma once
// A profile folder that lacks what every profile holds from its first store on (left half-made by
// an older version, or made by hand) is shown as damaged instead of failing at login.
#include <filesystem>
#include <string>

namespace morv {

// "" for a whole profile folder, else what it lacks: "no profile.ini, no TableDayRisk.txt, no
// ratio file in Archive Ratio" (those missing, in that order).
std::string ProfileDamage(const std::filesystem::path& folder);

// The profile list's line of a damaged profile: "<name>  (damaged: <damage>)".
std::string DamagedListText(const std::string& name, const std::string& damage);

// The refusal of opening it: "The profile <name> is damaged (<damage>) and cannot be opened;
// remove the folder <folder> to use the name again."
std::string DamagedProfileText(const std::string& name, const std::filesystem::path& folder,
                               const std::string& damage);

}  // namespace morv
