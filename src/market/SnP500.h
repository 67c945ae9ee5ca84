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
// close yet, and a day after a hole behind the newest stored day needs the days between (the
// import brings them).
std::optional<std::string> AddDayRefusal(const std::vector<TSnP500Day>& days, double date, double today);

// Appends a day and computes its ratio, volatility, 12-day mean and group from the days before.
// A day after a gap (IsGap) is recorded as unchanged.
void AddSnP500Day(std::vector<TSnP500Day>& days, double date, double close);
void AddSnP500Day(MarketData& market, double date, double close);

// The text after the first occurrence of key up to the next ";" (empty without ";");
// nullopt when the key does not occur.
std::optional<std::string> ReadKeyValue(std::string_view key, std::string_view line);

// One line of the file, without its line end.
std::string SnP500Line(const TSnP500Day& day);

// Problem with one line of SNP_500.txt (an empty line, a missing or unreadable date, a close that
// is not a number above 0), or nullopt when it holds a day.
std::optional<std::string> SnP500LineProblem(std::string_view line);

// Replaces SnP500Data with the file's days; a missing file gives an empty history. A file that is
// not a regular file, too large, or holds a line that is not a day is refused whole: the history
// is empty, SnP500Damage and the result name the file (and the line).
std::optional<std::string> LoadSnP500(const Installation& install, MarketData& market);
// The installation's lock on SNP_500.txt (file), held by every writer of it from the reading of
// the stored days to the write, so that two processes never store over each other's days.
// Throws FileError naming the file and the holder when another process keeps it.
std::unique_ptr<FileLock> LockSnP500(const std::filesystem::path& file);
// Under that lock: reads the file again; true when it held other days than SnP500Data, which
// then holds the file's days (another process stored in between). A missing file is no change.
bool ReloadSnP500IfChanged(const Installation& install, MarketData& market);
// Writes SnP500Data unless the program is ending during a new user's first calculation or the
// file was refused at the last load (it is kept as it is for the user to mend).
// Throws FileError naming the file when the write fails; the old file stays whole.
// write replaces the low-level write (tests inject failures through it).
void SaveSnP500(const Installation& install, const RunControl& run, const MarketData& market,
                const WriteFn& write = {});

}  // namespace morv
