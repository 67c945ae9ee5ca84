/*
 * Writes a profile's group shares as text files in its archive folder and reads the newest one
 * back. Saving formats the shares line by line and stores them under the profile's lock, at once
 * or through the profile's pending stores. Loading picks a file by its stamp, parses each line
 * against the group its position demands, and hands the shares over only when the whole file is
 * good.
 */
#include "model/RatioArchive.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "model/ArchiveName.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "model/TextFile.h"

namespace morv {

namespace fs = std::filesystem;

std::string GroupRatioLine(int index, double ratio) {
    return Format(" %2d:  %.2f", {static_cast<int64_t>(index + 1), ratio * 100});
}

std::optional<std::string> ParseRatioLine(std::string_view line, int group, double& share) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::string("no \":\" after the group");
    const std::string groupText(line.substr(0, colon)), shareText(line.substr(colon + 1));
    // An unreadable number parses to an empty optional, which equals no group, so it is refused
    // here too.
    if (ParseInt(groupText) != group) return "the group \"" + groupText + "\" is not " + std::to_string(group);
    const auto v = ParseReal(shareText);
    if (!v || *v < 0 || *v > 100) return "the share \"" + shareText + "\" is not a percent from 0 to 100";
    share = *v / 100;
    return std::nullopt;
}

// Drops the error, so a folder that cannot be listed looks the same as an empty one.
std::string FindNewestFile(const fs::path& folder) {
    std::error_code ec;
    return FindNewestFile(folder, ec);
}

std::string FindNewestFile(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    std::vector<fs::path> files;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code per file, so one that cannot be examined is skipped without ending
        // the listing.
        std::error_code fileEc;
        if (it->path().extension() == ".txt" && it->is_regular_file(fileEc)) files.push_back(it->path());
    }
    // No folder is no file; a folder that cannot be listed is an error.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) ec.clear();
    // A listing that broke off midway gives no name, even if files were found: the newest might be
    // among those not seen.
    if (ec) return {};
    // Listing order is not defined here, so list by name to decide ties the same way every time.
    std::sort(files.begin(), files.end());
    std::string newest;
    std::optional<std::pair<double, int>> mark;
    for (const fs::path& f : files) {
        // A copy or a restore gives every file a new time: the second of writing in the name counts.
        std::pair<double, int> stamp;
        // Stamps compare by time first, then by copy number, so of two files named for the same
        // second the higher copy wins.
        if (const auto named = ArchiveNameStamp(f.filename().string())) {
            stamp = {named->written, named->copy};
        } else {
            std::error_code timeEc;
            const fs::file_time_type time = fs::last_write_time(f, timeEc);
            if (timeEc) continue;
            stamp = {LocalDateTime(std::chrono::file_clock::to_sys(time)), 0};
        }
        // Strictly greater, so the first name in sorted order keeps a tie.
        if (!mark || stamp > *mark) {
            mark = stamp;
            newest = f.filename().string();
        }
    }
    return newest;
}

std::string RatioFileText(const GroupArray& ratios) {
    std::string text;
    for (int g = 0; g < GroupCount; ++g) text += GroupRatioLine(g, ratios[g]) + "\r\n";
    return text;
}

void SaveArchiveRatio(const Installation& install, const RunControl& run, const ProfileState& profile,
                      const GroupArray& ratios) {
    // A search stopped by closing never reaches the archive.
    if (run.AppClosing) return;
    const std::optional<fs::path> dir = ProfileStoreDir(profile);
    if (!dir) return;
    // Held until the function returns, so it covers making the folder as well as storing the file
    // or adding it to the pending stores.
    const auto lock = LockProfile(install, profile);
    const fs::path archive = MakeArchiveFolder(*dir, RatioArchiveFolder);
    if (profile.PendingStores)
        profile.PendingStores->AddNew(archive, ArchiveFileName(run, profile), RatioFileText(ratios));
    else
        WriteNewFileAtomic(archive, ArchiveFileName(run, profile), RatioFileText(ratios));
}

Checked LoadArchiveRatio(const fs::path& profileDir, GroupArray& ratios) {
    const fs::path folder = profileDir / RatioArchiveFolder;
    std::error_code ec;
    const std::string name = FindNewestFile(folder, ec);
    if (ec) return RefusalOf("Cannot read the folder " + folder.string() + ": " + ec.message());
    if (name.empty()) return Done{};
    const fs::path file = folder / name;
    std::string text, error;
    const ReadOutcome outcome = ReadTextFile(file, SmallTextBytes, text, error);
    // The file may vanish between listing and reading; that counts as having no archive.
    if (outcome == ReadOutcome::Missing) return Done{};
    if (outcome == ReadOutcome::Refused) return RefusalOf(error);
    const std::vector<std::string> lines = SplitLines(text);
    const auto lineRefused = [&file](std::size_t k, std::string problem) {
        return Refusal{file, k + 1, {}, std::move(problem)};
    };
    // Filled apart from the caller's array, so a refusal halfway leaves that one unchanged.
    GroupArray shares{};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Must come before the parse, which would otherwise write past the end of the array.
        if (k >= GroupCount) return lineRefused(k, "a line after the 23 groups");
        if (auto problem = ParseRatioLine(lines[k], static_cast<int>(k) + 1, shares[k])) return lineRefused(k, *problem);
    }
    if (lines.size() < GroupCount)
        return lineRefused(lines.size(), "the share of group " + std::to_string(lines.size() + 1) + " is missing");
    ratios = shares;
    return Done{};
}

}  // namespace morv
