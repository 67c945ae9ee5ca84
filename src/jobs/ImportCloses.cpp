#include "jobs/ImportCloses.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "market/CloseImport.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Session.h"

namespace morv {

namespace {

constexpr std::uintmax_t MaxCloseFileBytes = std::uintmax_t{32} << 20;

std::string AddedText(const std::vector<ImportedClose>& days) {
    if (days.size() == 1) return "Imported 1 day: " + FormatDateDMY(days.front().date) + ".";
    return Format("Imported %d days from %s to %s.", {static_cast<int64_t>(days.size()),
                                                     FormatDateDMY(days.front().date),
                                                     FormatDateDMY(days.back().date)});
}

// The file's days after the newest stored one; stored dates may carry a time, so whole days count.
std::vector<ImportedClose> NewerDays(const Session& s, const std::vector<ImportedClose>& days) {
    if (s.SnP500Data.empty()) return days;
    const double newest = std::floor(s.SnP500Data.back().Date);
    std::vector<ImportedClose> newer;
    for (const ImportedClose& d : days)
        if (std::floor(d.date) > newest) newer.push_back(d);
    return newer;
}

}  // namespace

ImportReport ImportClosesText(Session& s, std::string_view text, const std::string& fileName,
                              const WriteFn& write) {
    const CloseImport parsed = ParseClosesCsv(text);
    if (!parsed.error.empty()) return {false, 0, fileName + ": " + parsed.error + " Nothing was imported."};
    if (parsed.days.empty()) return {true, 0, "The file " + fileName + " holds no closes."};
    const std::vector<ImportedClose> newer = NewerDays(s, parsed.days);
    if (newer.empty())
        return {true, 0,
                "No new days in the file: the newest stored day is " + FormatDateDMY(s.SnP500Data.back().Date) + "."};

    const std::vector<TSnP500Day> before = s.SnP500Data;
    for (const ImportedClose& d : newer) AddSnP500Day(s, d.date, d.close);
    try {
        SaveSnP500(s, write);
    } catch (const FileError& e) {
        // Days that could not be stored are not kept as if they were.
        s.SnP500Data = before;
        return {false, 0, std::string(e.what()) + ". Nothing was imported."};
    }
    return {true, newer.size(), AddedText(newer)};
}

ImportReport ImportClosesFile(Session& s, const std::filesystem::path& file, const WriteFn& write) {
    // A century of daily closes is a few megabytes; a device or a huge file chosen by mistake
    // would otherwise be read until memory runs out.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(file, ec);
    if (regular && std::filesystem::file_size(file, ec) > MaxCloseFileBytes)
        return {false, 0, "The file " + file.string() + " is larger than 32 MB: it is not a file of closes."};
    if (!regular && std::filesystem::exists(file, ec))
        return {false, 0, "The file " + file.string() + " is not a regular file: it is not a file of closes."};
    std::string text;
    if (!ReadWholeFile(file, text)) return {false, 0, "Cannot read the file " + file.string() + "."};
    return ImportClosesText(s, text, file.string(), write);
}

}  // namespace morv
