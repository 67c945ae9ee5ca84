#pragma once
// TableDayRisk.txt of a profile and its dated copies in Archive Tables.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

class FrontEnd;
class Installation;
class RunControl;
class ProfileState;

// One line "index=percent" of TableDayRisk.txt (index 0..19999, a finite percent of 0 or more) into
// index and the risk as a fraction, or what is wrong with it.
std::optional<std::string> ParseDayRiskLine(std::string_view line, int32_t& index, double& value);

// The calendar day on which `index` business days are left until the 85th birthday: the date
// the archived table gives each index.
double DateOfIndex(double dateOfBirth, int32_t index);
// A daily risk as TableDayRisk.txt gives it back (four decimals of its percent).
double StoredDayRisk(double risk);
// Content of TableDayRisk.txt and of its archived copy (dated by the profile's birth date).
std::string TableDayRiskText(const TArrayReal& table);
std::string ArchivedTableText(const TArrayReal& table, double dateOfBirth);

// Stores into the profile's folder (under the profile's lock, the archive copy named by its
// parameters and the run's clock), or into the profile's PendingStores while a case runs, and
// writes nothing while the rules say so; throws FileError naming a failed file.
void SaveTableDayRisk(const Installation& install, const RunControl& run, const ProfileState& profile,
                      const TArrayReal& table);
// Reads TableDayRisk.txt of profileDir; shows "Error Loading file <path>" when there is none. A file that is not a regular file, too
// large, empty, with a line that does not read, or without exactly one line for each index from 0
// to its highest is refused: the refusal names the file (with its line, when one is to blame), and
// table is unchanged.
Checked LoadTableDayRisk(FrontEnd& ui, const std::filesystem::path& profileDir, TArrayReal& table);

}  // namespace morv
