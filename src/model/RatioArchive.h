#pragma once
// The ratio archive of a profile: one file of the 23 groups' shares for each best-ratio search,
// the newest of which is the profile's.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

class Installation;
class RunControl;
class ProfileState;

inline constexpr const char* RatioArchiveFolder = "Archive Ratio";

// " 5:  45.30": the group (index 0..22 shown from 1) and its share (a fraction shown in percent),
// as a ratio file and the window's list give it.
std::string GroupRatioLine(int index, double ratio);
// One line " 5:  45.30" of a ratio file, of the group given (1..23), into share as a fraction
// (a percent 0..100 in the file), or what is wrong with it.
std::optional<std::string> ParseRatioLine(std::string_view line, int group, double& share);
// Name of the newest *.txt in folder, or empty: by the second of writing that an archive name
// carries (and its "_n" after that), else by the file's time; of equal stamps the first by name.
// ec tells a folder that exists but cannot be listed from one that is missing (no error).
std::string FindNewestFile(const std::filesystem::path& folder);
std::string FindNewestFile(const std::filesystem::path& folder, std::error_code& ec);
// Content of a ratio file: 23 lines " 1:  100.00".
std::string RatioFileText(const GroupArray& ratios);

// Stores a new file into the profile's archive like SaveTableDayRisk, except after a search
// stopped by closing the program.
void SaveArchiveRatio(const Installation& install, const RunControl& run, const ProfileState& profile,
                      const GroupArray& ratios);
// The newest ratio file of profileDir's archive into ratios; none leaves them as they are. An
// archive folder that cannot be listed is refused naming it and what the system said. A file that is not 23 lines,
// one for each group in order with a share from 0 to 100 %, is refused: the refusal names the file
// and the line, and ratios are unchanged.
Checked LoadArchiveRatio(const std::filesystem::path& profileDir, GroupArray& ratios);

}  // namespace morv
