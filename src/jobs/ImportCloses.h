#pragma once
// Appending the days of a CSV file of S&P 500 closes to the stored history.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/AtomicFile.h"

namespace morv {

class Session;

struct ImportReport {
    // False when the file is unreadable or malformed or the history could not be saved.
    bool ok = false;
    std::size_t added = 0;
    // The line for the user: how many days were added and their range, or what went wrong.
    std::string message;
};

// Appends, in date order, the file's days newer than the newest stored day, each as "Add SnP 500"
// adds one, then saves SNP_500.txt once. When anything fails, the history stays as it was; a
// history refused at its load (SnP500Damage) takes no days.
// fileName names the file in messages; write replaces the low-level write of the save.
ImportReport ImportClosesText(Session& s, std::string_view text, const std::string& fileName,
                              const WriteFn& write = {});
// The file's import, under the installation's lock on SNP_500.txt and on the days stored there
// now; refused when another process keeps the lock.
ImportReport ImportClosesFile(Session& s, const std::filesystem::path& file, const WriteFn& write = {});

}  // namespace morv
