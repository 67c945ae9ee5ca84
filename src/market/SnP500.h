#pragma once
// The S&P 500 history file SNP_500.txt and the derived fields of each day.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AtomicFile.h"
#include "model/FileLock.h"
#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

class Installation;
class RunControl;
struct MarketData;

// The exchange never closed longer than 12 calendar days (March 1933): a day further from the one
// before it follows a hole in the history, so the change over the hole is not a daily change.
constexpr double MaxDayGap = 14;
// True when date lies more than MaxDayGap whole days after previous.
bool IsGap(double previous, double date);

// The closes a user may enter or import: the file stores two decimals, and a close beyond a
// million is a typing or file error, not the index.
constexpr double MinClose = 0.01;
constexpr double MaxClose = 1e6;
bool IsPlausibleClose(double close);
// "between 0.01 and 1000000", for the messages that refuse a close.
std::string CloseRangeText();

// Why a day of that date may not be appended to days by hand, or nullopt: a day after today has no
// close yet, the history holds one close a day, oldest first, so the day must follow the newest,
// and a day after a hole behind the newest stored day needs the days between (the import brings
// them).
std::optional<std::string> AddDayRefusal(const std::vector<TSnP500Day>& days, double date, double today);
// Why day i of days may not move to date, or nullopt: it must stay after the day before it, before
// the day after it, and not after today.
std::optional<std::string> MoveDayRefusal(const std::vector<TSnP500Day>& days, std::size_t i, double date,
                                          double today);

// The largest daily change of the index was -20.5 % (19.10.1987): a change beyond this share is a
// mistyped close or a file of something else, never a day of the index.
constexpr double MaxDayChange = 0.25;
// What is wrong with the change of day i of days against the day before it (its DayRatio), or
// nullopt when it is within MaxDayChange: "the close 13101.20 of 05.01.2001 lies 907.71 % above
// the close 1300.10 of 04.01.2001, ..."
std::optional<std::string> DayChangeProblem(const std::vector<TSnP500Day>& days, std::size_t i);

// Appends a day and computes its ratio, volatility, 12-day mean and group from the days before.
// A day after a gap (IsGap) is recorded as unchanged.
void AddSnP500Day(std::vector<TSnP500Day>& days, double date, double close);
void AddSnP500Day(MarketData& market, double date, double close);
// The same dates and closes with every derived field computed again, as a load computes them.
std::vector<TSnP500Day> RecomputeSnP500Days(const std::vector<TSnP500Day>& days);

// The text after the first occurrence of key up to the next ";" (empty without ";");
// nullopt when the key does not occur.
std::optional<std::string> ReadKeyValue(std::string_view key, std::string_view line);

// One line of the file, without its line end.
std::string SnP500Line(const TSnP500Day& day);

// Problem with one line of SNP_500.txt (an empty line, a missing or unreadable date, a close that
// is not a number above 0), or nullopt when it holds a day.
std::optional<std::string> SnP500LineProblem(std::string_view line);

// The days of SNP_500.txt (file), oldest first; none when it is missing. A file that is not a
// regular file, too large, holds a line that is not a day, or a day that does not follow the day
// before it or lies after today, is refused whole, naming the file (and the line).
Outcome<std::vector<TSnP500Day>> ReadSnP500(const std::filesystem::path& file, double today);
// Replaces SnP500Data with ReadSnP500's days of the installation's file; a refused file leaves the
// history empty and is kept as SnP500Damage, which is also returned.
const std::optional<Refusal>& LoadSnP500(const Installation& install, MarketData& market, double today);
// The installation's lock on SNP_500.txt (file), held by every writer of it from the reading of
// the stored days to the write, so that two processes never store over each other's days.
// Throws FileError naming the file and the holder when another process keeps it.
std::unique_ptr<FileLock> LockSnP500(const std::filesystem::path& file);
// Under that lock: reads the file again; true when it held other days than SnP500Data, which
// then holds the file's days (another process stored in between). A missing file is no change.
bool ReloadSnP500IfChanged(const Installation& install, MarketData& market, double today);
// Writes SnP500Data unless the program is ending during a new user's first calculation or the
// file was refused at the last load (it is kept as it is for the user to mend).
// Throws FileError naming the file when the write fails; the old file stays whole.
// write replaces the low-level write (tests inject failures through it).
void SaveSnP500(const Installation& install, const RunControl& run, const MarketData& market,
                const WriteFn& write = {});

}  // namespace morv
