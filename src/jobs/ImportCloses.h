#pragma once
// Bringing the stored S&P 500 history up to date from a CSV file of closes: appending the file's
// newer days, or replacing the history with the file's days.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "market/MarketData.h"
#include "model/AtomicFile.h"
#include "model/Installation.h"
#include "model/RunControl.h"

namespace morv {

// The file's days must hold at least this many so that the newest has a full 12-day window.
constexpr std::size_t MinReplaceDays = 13;

// Sources of the index agree to the cent: a file whose close of a stored day differs by more than
// this share is a file of another series (or of other dates).
constexpr double MaxCloseMismatch = 0.005;

enum class ImportMode { Append, Replace };

struct ImportReport {
    // False when the file is unreadable, malformed or refused, or the history could not be saved.
    bool ok = false;
    std::size_t added = 0;
    // The line for the user: how many days were added and their range, or what went wrong.
    std::string message;
    // Set when an append was refused only because the file begins after a hole behind the newest
    // stored day and replacing the history with the file's days would be accepted: the question
    // to ask ("Replace the stored history of N days (from ... to ...) with the file's M days ...?").
    std::string replaceQuestion;
};

// Append: adds, in date order, the file's days newer than the newest stored day, each as
// "Add SnP 500" adds one, then saves SNP_500.txt once. Refused when the first of them lies more
// than MaxDayGap days after the newest stored day, when a close of a day already stored differs
// from the stored close by more than MaxCloseMismatch, and when the stored history was refused at
// its load (SnP500Damage).
// Replace: the file's days (at least MinReplaceDays) become the history, also of a refused one;
// the old SNP_500.txt is kept beside it as SNP_500.backup-yyyy-mm-dd.txt.
// Either way a day after today, and a day that changes by more than MaxDayChange against the day
// before it, are refused, and when anything fails the history stays as it was,
// in memory and on disk. fileName names the file in messages; write replaces the low-level write.
ImportReport ImportClosesText(const Installation& install, const RunControl& run, MarketData& market,
                              std::string_view text, const std::string& fileName, ImportMode mode = ImportMode::Append,
                              const WriteFn& write = {});
// The file's import, under the installation's lock on SNP_500.txt and on the days stored there
// now; refused when another process keeps the lock.
ImportReport ImportClosesFile(const Installation& install, const RunControl& run, MarketData& market,
                              const std::filesystem::path& file, ImportMode mode = ImportMode::Append,
                              const WriteFn& write = {});

}  // namespace morv
