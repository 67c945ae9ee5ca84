#pragma once
// The result files of a profile: TableDayRisk.txt with its dated archive copies, and the ratio archive.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "model/Types.h"

namespace morv {

class FrontEnd;
class Installation;
class RunControl;
class ProfileState;

// One line "index=percent" of TableDayRisk.txt (index 0..19999, a finite percent of 0 or more) into
// index and the risk as a fraction, or what is wrong with it.
std::optional<std::string> ParseDayRiskLine(std::string_view line, int32_t& index, double& value);
// One line " 5:  45.30" of a ratio file, of the group given (1..23), into share as a fraction
// (a percent 0..100 in the file), or what is wrong with it.
std::optional<std::string> ParseRatioLine(std::string_view line, int group, double& share);
// Name of the newest *.txt in folder, or empty: by the second of writing that an archive name
// carries (and its "_n" after that), else by the file's time; of equal stamps the first by name.
// ec tells a folder that exists but cannot be listed from one that is missing (no error).
std::string FindNewestFile(const std::filesystem::path& folder);
std::string FindNewestFile(const std::filesystem::path& folder, std::error_code& ec);

// The calendar day on which `index` business days are left until the 85th birthday: the date
// the archived table gives each index.
double DateOfIndex(double dateOfBirth, int32_t index);
// A daily risk as TableDayRisk.txt gives it back (four decimals of its percent).
double StoredDayRisk(double risk);
// Content of TableDayRisk.txt and of its archived copy (dated by the profile's birth date).
std::string TableDayRiskText(const TArrayReal& table);
std::string ArchivedTableText(const TArrayReal& table, double dateOfBirth);
// Content of a ratio file: 23 lines " 1:  100.00".
std::string RatioFileText(const GroupArray& ratios);

// Each writer stores into the profile's folder (under the profile's lock, the archive copy named
// by its parameters and the run's clock), or into the profile's PendingStores while a case runs,
// and writes nothing while the rules say so; throws FileError naming a failed file.
void SaveTableDayRisk(const Installation& install, const RunControl& run, const ProfileState& profile,
                      const TArrayReal& table);
// Reads TableDayRisk.txt of profileDir; shows "Error Loading file <path>" when there is none. A file that is not a regular file, too
// large, empty, with a line that does not read, or without exactly one line for each index from 0
// to its highest is refused: the result names the file (and the line), and table is unchanged.
std::optional<std::string> LoadTableDayRisk(FrontEnd& ui, const std::filesystem::path& profileDir,
                                            TArrayReal& table);
void SaveArchiveRatio(const Installation& install, const RunControl& run, const ProfileState& profile,
                      const GroupArray& ratios);
// The newest ratio file of profileDir's archive into ratios; none leaves them as they are. An
// archive folder that cannot be listed is refused naming it and what the system said. A file that is not 23 lines,
// one for each group in order with a share from 0 to 100 %, is refused: the result names the file
// and the line, and ratios are unchanged.
std::optional<std::string> LoadArchiveRatio(const std::filesystem::path& profileDir, GroupArray& ratios);

}  // namespace morv
