#include "jobs/ImportCloses.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "market/CloseImport.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Session.h"
#include "model/TextFile.h"

namespace morv {

namespace {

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
    // The stored history was refused: adding to what could be read would write over the rest.
    if (!s.SnP500Damage.empty()) return {false, 0, s.SnP500Damage + ". Nothing was imported."};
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
    std::string text, error;
    switch (ReadTextFile(file, SeriesTextBytes, text, error)) {
    case ReadOutcome::Read:
        try {
            const auto lock = LockSnP500(s.SnP500File());
            // Days another process stored since this one read the history count as stored.
            LoadSnP500(s);
            return ImportClosesText(s, text, file.string(), write);
        } catch (const FileError& e) {
            return {false, 0, std::string(e.what()) + ". Nothing was imported."};
        }
    case ReadOutcome::Missing:
        return {false, 0, "Cannot read the file " + file.string() + "."};
    case ReadOutcome::Refused:
        break;
    }
    return {false, 0, error + ": it is not a file of closes."};
}

}  // namespace morv
