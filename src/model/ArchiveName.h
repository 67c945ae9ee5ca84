#pragma once
// Names of archived result files: the parameters they were computed for and the time of writing.
#include <string>

namespace morv {

class ProfileState;
class RunControl;
struct TParameter;

void AddNamePart(std::string& name, const std::string& tag, const std::string& value);
// For example BDL5000_BDBG2907_RISK5.00_S20000_G2000_R20_2013-05-07-14-03-09.txt
std::string ArchiveFileName(const TParameter& p, double now);
// Of the profile's parameters, now.
std::string ArchiveFileName(const RunControl& run, const ProfileState& profile);

}  // namespace morv
