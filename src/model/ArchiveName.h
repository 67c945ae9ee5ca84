#pragma once
// Names of archived result files: the parameters they were computed for and the time of writing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morv {

class ProfileState;
class RunControl;
struct TParameter;

void AddNamePart(std::string& name, const std::string& tag, const std::string& value);
// For example BDL5000_BDBG2907_RISK5.00_S20000_G2000_R20_2013-05-07-14-03-09.txt
std::string ArchiveFileName(const TParameter& p, double now);
// Of the profile's parameters, now.
std::string ArchiveFileName(const RunControl& run, const ProfileState& profile);

// What the name of an archive file says of when it was written: the second (a day count) and
// which file of that second it is (1, or n of a later "..._n.txt").
struct ArchiveStamp {
    double written = 0;
    int copy = 1;
};
// nullopt for a name that does not end in "_yyyy-mm-dd-hh-nn-ss.txt" or "..._n.txt".
std::optional<ArchiveStamp> ArchiveNameStamp(std::string_view name);

// The archive folder `name` of profileDir, made when missing; throws FileError naming it when it
// cannot be made.
std::filesystem::path MakeArchiveFolder(const std::filesystem::path& profileDir, const char* name);

}  // namespace morv
