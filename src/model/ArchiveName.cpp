/*
 * Builds the names of archived result files and reads the time of writing back from them. A name
 * is a row of tagged values, each closed by "_", then a time to the second and ".txt". Reading
 * works from the end of the name and ignores what the values say. Timestamp and ParseTimestamp
 * share one fixed layout of 19 characters and must change together.
 */
#include "model/ArchiveName.h"

#include <system_error>

#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

namespace {

std::string WholeDollars(double amount) { return Format("%d", {RoundHalfEven(amount)}); }

// "yyyy-mm-dd-hh-nn-ss"
std::string Timestamp(double now) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    DecodeDate(now, y, mo, d);
    DecodeTime(now, h, mi, sec);
    return Format("%.4d-%.2d-%.2d-%.2d-%.2d-%.2d",
                  {int64_t{y}, int64_t{mo}, int64_t{d}, int64_t{h}, int64_t{mi}, int64_t{sec}});
}

// The number that text[at, at + n) spells, or -1 when a character of it is not a digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t n) {
    int v = 0;
    // Does not check the length: the caller must make sure that text reaches to at + n.
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// The day count of "yyyy-mm-dd-hh-nn-ss", or nullopt when it is no time of a calendar day.
std::optional<double> ParseTimestamp(std::string_view t) {
    // Indexes up to 18, so t must hold the full 19 characters, as ArchiveNameStamp makes sure.
    for (std::size_t dash : {4, 7, 10, 13, 16})
        if (t[dash] != '-') return std::nullopt;
    const int y = DigitsAt(t, 0, 4), mo = DigitsAt(t, 5, 2), d = DigitsAt(t, 8, 2);
    const int h = DigitsAt(t, 11, 2), mi = DigitsAt(t, 14, 2), sec = DigitsAt(t, 17, 2);
    // A part with a non-digit arrives as -1 and fails these ranges too. The upper limit of the day
    // depends on the month and is tested below.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return std::nullopt;
    const double date = EncodeDate(y, mo, d);
    int yy = 0, mm = 0, dd = 0;
    DecodeDate(date, yy, mm, dd);
    // A day the month does not have, such as 31 February, is refused unless it decodes to the same
    // day and month.
    if (dd != d || mm != mo) return std::nullopt;
    // The time is a fraction of a day: 06:00:00 adds 21600 / 86400 = 0.25.
    return date + (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
}

}  // namespace

std::optional<ArchiveStamp> ArchiveNameStamp(std::string_view name) {
    constexpr std::string_view ext = ".txt";
    constexpr std::size_t stampSize = 19;  // yyyy-mm-dd-hh-nn-ss
    if (!name.ends_with(ext)) return std::nullopt;
    std::string_view stem = name.substr(0, name.size() - ext.size());
    ArchiveStamp stamp;
    // A later file of the same second: "_n" with n from 2 up.
    const std::size_t last = stem.rfind('_');
    // A last piece shorter than a timestamp can only be a copy number: "..._2013-05-07-14-03-09_2"
    // ends in one character, while without the "_2" the last piece has all 19.
    if (last != std::string_view::npos && stem.size() - last - 1 < stampSize) {
        const std::string_view n = stem.substr(last + 1);
        // Four digits are enough, since RenameToFreeName stops at 1000. A non-digit gives -1 and
        // is refused by the same test as 0 and 1.
        if (n.empty() || n.size() > 4 || n.front() == '0' || DigitsAt(n, 0, n.size()) < 2) return std::nullopt;
        stamp.copy = DigitsAt(n, 0, n.size());
        stem = stem.substr(0, last);
    }
    // The size test comes first, or the index would wrap around below zero for a short stem.
    if (stem.size() <= stampSize || stem[stem.size() - stampSize - 1] != '_') return std::nullopt;
    const auto written = ParseTimestamp(stem.substr(stem.size() - stampSize));
    if (!written) return std::nullopt;
    stamp.written = *written;
    return stamp;
}

// The closing "_" of the last part is also the one ArchiveNameStamp expects before the timestamp.
void AddNamePart(std::string& name, const std::string& tag, const std::string& value) {
    name += tag;
    name += value;
    name += '_';
}

std::string ArchiveFileName(const TParameter& p, double now) {
    std::string name;
    AddNamePart(name, "BDL", Format("%d", {int64_t{p.BusinessDaysLeft}}));
    AddNamePart(name, "BDBG", Format("%d", {int64_t{p.TodayDayLeft}}));
    // The risk is held as a share and named in percent: 0.05 becomes "RISK5.00".
    AddNamePart(name, "RISK", Format("%.2f", {p.TodayRisk * 100}));
    AddNamePart(name, "S", WholeDollars(p.StocksCapital));
    AddNamePart(name, "G", WholeDollars(p.GoldCapital));
    AddNamePart(name, "R", WholeDollars(p.MonthlyExpences));
    return name + Timestamp(now) + ".txt";
}

std::string ArchiveFileName(const RunControl& run, const ProfileState& profile) {
    return ArchiveFileName(profile.UserParams, run.Now());
}

std::filesystem::path MakeArchiveFolder(const std::filesystem::path& profileDir, const char* name) {
    const std::filesystem::path folder = profileDir / name;
    std::error_code ec;
    // A folder that already exists sets no error, so repeated calls are fine.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw FileError(folder, ec.message());
    return folder;
}

}  // namespace morv
