#pragma once
// The result files of a profile: TableDayRisk.txt with its dated archive copies, and the ratio archive.
#include <filesystem>
#include <string>
#include <string_view>

#include "model/Types.h"

namespace morv {

class Session;

void ParseDayRiskLine(std::string_view line, int32_t& index, double& value);
// Text after key up to ";" or the 30th character, as the ratio files are read.
std::string ValueAfterKey(std::string_view key, std::string_view line);
// Name of the newest *.txt in folder (first listed of equal stamps), or empty.
std::string FindNewestFile(const std::filesystem::path& folder);

// The calendar day on which `index` business days are left until the 85th birthday: the date
// the archived table gives each index.
double DateOfIndex(double dateOfBirth, int32_t index);
// Content of TableDayRisk.txt and of its archived copy (dated by the profile's birth date).
std::string TableDayRiskText(const TArrayReal& table);
std::string ArchivedTableText(const TArrayReal& table, double dateOfBirth);
// Content of a ratio file: 23 lines " 1:  100.00".
std::string RatioFileText(const GroupArray& ratios);

// Each writer writes nothing while the rules say so; throws FileError naming a failed file.
void SaveTableDayRisk(Session& s, const TArrayReal& table);
// Shows "Error Loading file <path>" when the file cannot be opened.
void LoadTableDayRisk(Session& s, TArrayReal& table);
void SaveArchiveRatio(Session& s, const GroupArray& ratios);
void LoadArchiveRatio(Session& s, GroupArray& ratios);

}  // namespace morv
