#pragma once
// The stock capital the user actually held on given days, as recorded: one line a day,
// "dd.mm.yyyy 12345.67", oldest first, a day at most once.
#include <filesystem>
#include <string>
#include <vector>

#include "model/Refusal.h"

namespace morv {

inline constexpr const char* CapitalRecordsFileName = "RecordedCapital.txt";

struct CapitalRecord {
    double Date = 0;    // a whole day
    double Stocks = 0;  // dollars, as stored (two decimals)
};

// A capital that can be recorded: from 0 to the largest amount a profile holds.
bool IsRecordableCapital(double stocks);

// The records of the file; none when there is no file. A file that is not a regular file, too
// large, empty, or with a line that does not read (a date "dd.mm.yyyy", one blank, a finite
// amount from 0 to MaxAmount), or whose days are not in strictly ascending order, is refused naming the
// file and the line.
Outcome<std::vector<CapitalRecord>> ReadCapitalRecords(const std::filesystem::path& file);
std::string CapitalRecordsText(const std::vector<CapitalRecord>& records);
// records with the day's capital recorded: its line replaced when the day is there, else added
// in its place.
std::vector<CapitalRecord> WithRecord(std::vector<CapitalRecord> records, const CapitalRecord& day);

}  // namespace morv

namespace morv {

class Installation;
class ProfileState;

// Records the day's capital in the profile's file under the profile's lock, written atomically.
// A file that does not read is refused as ReadCapitalRecords refuses it and left as it is; a
// failed write throws FileError naming the file.
Checked RecordCapital(const Installation& install, const ProfileState& profile, const CapitalRecord& day);

}  // namespace morv
