#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "jobs/ImportCloses.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

// The stored history: 2 to 14 January 2024, one close a day, wobbling so groups differ.
const std::vector<double> StoredCloses{4742.83, 4704.81, 4688.68, 4697.24, 4763.54, 4756.50, 4783.45,
                                       4780.24, 4783.83, 4765.98, 4739.21, 4780.94, 4839.81};
const double FirstDay = EncodeDate(2024, 1, 2);
const double NewestStored = FirstDay + 12;  // 14.01.2024

std::vector<TSnP500Day> DaysOf(const std::vector<std::pair<double, double>>& dateCloses) {
    std::vector<TSnP500Day> days;
    for (const auto& [date, close] : dateCloses) AddSnP500Day(days, date, close);
    return days;
}

std::vector<std::pair<double, double>> Stored() {
    std::vector<std::pair<double, double>> v;
    for (std::size_t i = 0; i < StoredCloses.size(); ++i)
        v.emplace_back(FirstDay + static_cast<double>(i), StoredCloses[i]);
    return v;
}

std::string FileText(const std::vector<TSnP500Day>& days) {
    std::string text;
    for (const TSnP500Day& d : days) text += SnP500Line(d) + "\r\n";
    return text;
}

void ExpectSameDays(const std::vector<TSnP500Day>& got, const std::vector<TSnP500Day>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].Date, want[i].Date);
        EXPECT_EQ(got[i].Close, want[i].Close);
        EXPECT_EQ(got[i].DayRatio, want[i].DayRatio);
        EXPECT_EQ(got[i].Volat, want[i].Volat);
        EXPECT_EQ(got[i].VolAv12, want[i].VolAv12);
        EXPECT_EQ(got[i].Group, want[i].Group);
    }
}

class ImportCloses : public ::testing::Test {
protected:
    TempDir home;
    RecordingFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    RunControl run{ui};
    MarketData market;
    std::string storedText;

    void SetUp() override {
        run.NowSource = [] { return EncodeDate(2024, 2, 1) + 0.5; };
        storedText = FileText(DaysOf(Stored()));
        home.Write("SNP_500.txt", storedText);
        LoadSnP500(install, market, run.Today());
    }
};

const WriteFn DiskFull = [](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
};

struct Outcome {
    const char* name;
    std::string csv;
    bool failSave;
    bool ok;
    // The days expected after the stored ones.
    std::vector<std::pair<double, double>> added;
    std::string message;
};

TEST_F(ImportCloses, AppendsOnlyNewerDaysOrNothing) {
    const double d15 = EncodeDate(2024, 1, 15), d16 = EncodeDate(2024, 1, 16), d17 = EncodeDate(2024, 1, 17);
    // Overlaps the stored days (with their closes, up to rounding) and goes beyond.
    const std::string overlapping =
        "Date,Open,Close\n2024-01-13,1,4780.94\n2024-01-14,1,4863.99\n2024-01-15,1,4850.43\n"
        "2024-01-16,1,4864.60\n2024-01-17,1,4868.55\n";
    const std::string beyondAQuarter =
        ": the index never changed by more than 25 % in a day (the largest change was -20.5 %). Nothing was imported.";
    const std::string otherSeries =
        ": the file does not hold the stored history's closes (sources of the index agree to the cent). Nothing was "
        "imported.";
    const std::vector<Outcome> cases{
        {"overlapping", overlapping, false, true, {{d15, 4850.43}, {d16, 4864.60}, {d17, 4868.55}},
         "Imported 3 days from 15.01.2024 to 17.01.2024."},
        {"one_new_day_among_missing", "DATE,SP500\n2024-01-14,.\n2024-01-15,4850.43\n2024-01-16,\n", false, true,
         {{d15, 4850.43}}, "Imported 1 day: 15.01.2024."},
        {"fourteen_days_on_up_to_today", "Date,Close\n2024-01-28,4900\n2024-02-01,4910\n", false, true,
         {{EncodeDate(2024, 1, 28), 4900}, {EncodeDate(2024, 2, 1), 4910}},
         "Imported 2 days from 28.01.2024 to 01.02.2024."},
        {"first_new_day_after_a_hole", "Date,Close\n2024-01-29,4900\n2024-01-30,4910\n", false,
         false, {},
         "f.csv: the file's first new day, 29.01.2024, lies 15 days after the newest stored day, 14.01.2024: the "
         "days between are missing. Import a file that reaches back to 14.01.2024, or replace the stored history "
         "with the file's days. Nothing was imported."},
        {"day_after_today", "Date,Close\n2024-01-29,4900\n2024-02-02,4910\n", false, false, {},
         "f.csv: Line 3: the date 02.02.2024 lies after today, 01.02.2024. Nothing was imported."},
        {"last_day_of_the_calendar", "Date,Close\n9999-12-31,4900\n", false, false, {},
         "f.csv: Line 2: the date 31.12.9999 lies after today, 01.02.2024. Nothing was imported."},
        {"all_older", "Date,Close\n2024-01-03,4704.81\n2024-01-14,4839.81\n", false, true, {},
         "No new days in the file: the newest stored day is 14.01.2024."},
        // A file of another index, or of other dates: its close of a stored day is not the stored one.
        {"stored_day_of_another_series", "Date,Close\n2024-01-13,1000\n2024-01-14,1001\n2024-01-15,1002\n", false,
         false, {},
         "f.csv: Line 2: the close 1000.00 of 13.01.2024 differs from the stored close 4780.94 of that day by "
         "-79.08 %" + otherSeries},
        {"stored_day_just_beyond_rounding", "Date,Close\n2024-01-14,4864.02\n2024-01-15,4850.43\n", false, false,
         {},
         "f.csv: Line 2: the close 4864.02 of 14.01.2024 differs from the stored close 4839.81 of that day by "
         "0.50 %" + otherSeries},
        {"only_older_days_of_another_series", "Date,Close\n2024-01-03,2291.86\n", false, false, {},
         "f.csv: Line 2: the close 2291.86 of 03.01.2024 differs from the stored close 4704.81 of that day by "
         "-51.29 %" + otherSeries},
        // A daily change beyond a quarter is a mistyped close or a misread file, never a day of the index.
        {"close_with_its_point_lost", "Date,Close\n2024-01-15,485043\n", false, false, {},
         "f.csv: Line 2: the close 485043.00 of 15.01.2024 lies 9921.94 % above the close 4839.81 of 14.01.2024" +
             beyondAQuarter},
        {"fall_beyond_a_quarter_inside_the_file", "Date,Close\n2024-01-15,4850.43\n2024-01-16,3600\n", false,
         false, {},
         "f.csv: Line 3: the close 3600.00 of 16.01.2024 lies 25.78 % below the close 4850.43 of 15.01.2024" +
             beyondAQuarter},
        {"decimal_comma_close_cut_short", "Date;Close\n2024-01-15;4850,43\n2024-01-16;48,64\n", false, false,
         {},
         "f.csv: Line 3: the close 48.64 of 16.01.2024 lies 99.00 % below the close 4850.43 of 15.01.2024" +
             beyondAQuarter},
        {"decimal_comma_file_with_a_thousands_point", "Date;Close\n2024-01-15;4850,43\n2024-01-16;4.864\n", false,
         true, {{d15, 4850.43}, {d16, 4864}}, "Imported 2 days from 15.01.2024 to 16.01.2024."},
        {"a_quarter_up_is_still_a_day", "Date,Close\n2024-01-15,6049.76\n", false, true, {{d15, 6049.76}},
         "Imported 1 day: 15.01.2024."},

        {"only_missing_values", "DATE,SP500\n2024-01-15,.\n", false, true, {}, "The file f.csv holds no closes."},
        {"bad_line_after_good_ones", "Date,Close\n2024-01-15,4850.43\n2024-01-16,x\n", false, false, {},
         "f.csv: Line 3: the close \"x\" is not a number. Nothing was imported."},
        {"save_fails", overlapping, true, false, {},
         "Cannot write file " + (home / "SNP_500.txt").string() + ": No space left on device. Nothing was imported."},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSnP500(install, market, run.Today());
        int writes = 0;
        const WriteFn write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
            ++writes;
            return c.failSave ? DiskFull(fd, data, size) : ::write(fd, data, size);
        };
        const ImportReport r = ImportClosesText(install, run, market, c.csv, "f.csv", ImportMode::Append, write);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.added, c.added.size());
        EXPECT_EQ(r.message, c.message);
        std::vector<std::pair<double, double>> all = Stored();
        all.insert(all.end(), c.added.begin(), c.added.end());
        const std::vector<TSnP500Day> want = DaysOf(all);
        ExpectSameDays(market.SnP500Data, want);
        EXPECT_EQ(TempDir::Read(install.SnP500File()), FileText(want));
        // Nothing to add means nothing to write; a failed write is tried, then undone.
        EXPECT_EQ(writes > 0, !c.added.empty() || c.failSave);
        home.Write("SNP_500.txt", storedText);
    }
}

// Thirteen days from first, as a CSV file and as the days it should give.
struct FileDays {
    std::string csv = "Date,Close\n";
    std::vector<std::pair<double, double>> days;
};
FileDays DaysFrom(double first, int count) {
    FileDays f;
    for (int i = 0; i < count; ++i) {
        const double close = 5000 + (i % 2 ? 40.0 : -25.0) * i;
        f.days.emplace_back(first + i, close);
        f.csv += FormatDateDMY(first + i) + "," + std::to_string(close) + "\n";
    }
    return f;
}

TEST_F(ImportCloses, ReplaceKeepsTheOldFileBesideTheNewOrChangesNothing) {
    const FileDays later = DaysFrom(EncodeDate(2024, 1, 15), 13);
    const std::string backupName = "SNP_500.backup-2024-02-01.txt";
    const std::string oldSpan = "the stored history of 13 days (from 02.01.2024 to 14.01.2024)";
    struct Case {
        const char* name;
        std::string csv;
        int failingWrite;     // 1: the backup's, 2: the history's, 0: none
        bool backupTaken;     // a backup of the same day exists already
        std::string message;  // with BACKUP for the backup's path
    };
    const std::vector<Case> cases{
        {"thirteen_days", later.csv, 0, false,
         "Replaced " + oldSpan + " with the 13 days (from 15.01.2024 to 27.01.2024) of f.csv. The old history is "
         "kept in BACKUP."},
        {"second_replacement_of_the_day", later.csv, 0, true,
         "Replaced " + oldSpan + " with the 13 days (from 15.01.2024 to 27.01.2024) of f.csv. The old history is "
         "kept in BACKUP."},
        {"twelve_days", DaysFrom(EncodeDate(2024, 1, 15), 12).csv, 0, false,
         "f.csv holds 12 days: replacing the history needs at least 13, so that the newest day has a full 12-day "
         "window. Nothing was imported."},
        {"day_after_today", DaysFrom(EncodeDate(2024, 1, 21), 13).csv, 0, false,
         "f.csv: Line 14: the date 02.02.2024 lies after today, 01.02.2024. Nothing was imported."},
        {"rise_beyond_a_quarter", later.csv + "28.01.2024,5876\n", 0, false,
         "f.csv: Line 15: the close 5876.00 of 28.01.2024 lies 25.02 % above the close 4700.00 of 27.01.2024: the "
         "index never changed by more than 25 % in a day (the largest change was -20.5 %). Nothing was imported."},
        {"backup_fails", later.csv, 1, false,
         "Cannot write file " + (home / backupName).string() + ": No space left on device. Nothing was imported."},
        {"history_fails", later.csv, 2, false,
         "Cannot write file " + (home / "SNP_500.txt").string() + ": No space left on device. Nothing was imported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(home / backupName);
        home.Write("SNP_500.txt", storedText);
        if (c.backupTaken) home.Write(backupName, "an earlier backup");
        LoadSnP500(install, market, run.Today());
        int writes = 0;
        const WriteFn write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
            return ++writes == c.failingWrite ? DiskFull(fd, data, size) : ::write(fd, data, size);
        };
        const ImportReport r = ImportClosesText(install, run, market, c.csv, "f.csv", ImportMode::Replace, write);
        const bool replaced = c.message.rfind("Replaced", 0) == 0;
        const auto backup = home / (c.backupTaken ? "SNP_500.backup-2024-02-01-2.txt" : backupName);
        std::string want = c.message;
        if (const auto at = want.find("BACKUP"); at != std::string::npos) want.replace(at, 6, backup.string());
        EXPECT_EQ(r.message, want);
        EXPECT_EQ(r.ok, replaced);
        const std::vector<TSnP500Day> history = DaysOf(replaced ? later.days : Stored());
        ExpectSameDays(market.SnP500Data, history);
        EXPECT_EQ(TempDir::Read(install.SnP500File()), FileText(history));
        // The first day of the new history has no close before it.
        if (replaced) {
            EXPECT_EQ(market.SnP500Data.front().DayRatio, 1.0);
            EXPECT_EQ(TempDir::Read(backup), storedText);
        }
        EXPECT_EQ(std::filesystem::exists(backup), replaced);
        if (c.backupTaken) {
            EXPECT_EQ(TempDir::Read(home / backupName), "an earlier backup");
        }
    }
}

// An append refused for the hole offers the replacement, when the file's days would be accepted.
TEST_F(ImportCloses, HoleBeforeTheFileOffersTheReplacement) {
    run.NowSource = [] { return EncodeDate(2024, 3, 1); };
    const FileDays enough = DaysFrom(EncodeDate(2024, 2, 1), 13);
    const ImportReport offered = ImportClosesText(install, run, market, enough.csv, "f.csv");
    EXPECT_FALSE(offered.ok);
    EXPECT_EQ(offered.replaceQuestion,
              "Replace the stored history of 13 days (from 02.01.2024 to 14.01.2024) with the file's 13 days "
              "(from 01.02.2024 to 13.02.2024)?");
    const ImportReport tooShort =
        ImportClosesText(install, run, market, DaysFrom(EncodeDate(2024, 2, 1), 12).csv, "f.csv");
    EXPECT_FALSE(tooShort.ok);
    EXPECT_EQ(tooShort.replaceQuestion, "");
    EXPECT_EQ(TempDir::Read(install.SnP500File()), storedText);
}

// Replacing an installation without a history stores the file's days and keeps no backup.
TEST_F(ImportCloses, ReplaceWithoutAStoredHistory) {
    std::filesystem::remove(install.SnP500File());
    LoadSnP500(install, market, run.Today());
    const FileDays days = DaysFrom(EncodeDate(2024, 1, 15), 13);
    const ImportReport r = ImportClosesText(install, run, market, days.csv, "f.csv", ImportMode::Replace);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Replaced the empty history with the 13 days (from 15.01.2024 to 27.01.2024) of f.csv.");
    EXPECT_EQ(TempDir::Read(install.SnP500File()), FileText(DaysOf(days.days)));
    EXPECT_FALSE(std::filesystem::exists(home / "SNP_500.backup-2024-02-01.txt"));
}

// A history refused at its load takes no days, but may be replaced: the refused file is kept.
TEST_F(ImportCloses, RefusedHistoryIsReplacedNeverAppendedTo) {
    const std::string damaged = storedText + "garbage\r\n";
    home.Write("SNP_500.txt", damaged);
    LoadSnP500(install, market, run.Today());
    ASSERT_TRUE(market.SnP500Damage.has_value());
    const FileDays days = DaysFrom(EncodeDate(2024, 1, 15), 13);
    const ImportReport appended = ImportClosesText(install, run, market, days.csv, "f.csv");
    EXPECT_FALSE(appended.ok);
    EXPECT_EQ(appended.message, market.SnP500Damage->Message() + ". Nothing was imported.");
    EXPECT_EQ(TempDir::Read(install.SnP500File()), damaged);

    const ImportReport replaced = ImportClosesText(install, run, market, days.csv, "f.csv", ImportMode::Replace);
    EXPECT_TRUE(replaced.ok) << replaced.message;
    EXPECT_EQ(replaced.message.rfind("Replaced the history that could not be read with the 13 days", 0), 0u)
        << replaced.message;
    EXPECT_FALSE(market.SnP500Damage.has_value());
    EXPECT_EQ(TempDir::Read(install.SnP500File()), FileText(DaysOf(days.days)));
    EXPECT_EQ(TempDir::Read(home / "SNP_500.backup-2024-02-01.txt"), damaged);
}

// Importing a stretch gives the same derived fields as adding its days one by one, also when
// read back from the saved file.
TEST_F(ImportCloses, DerivedFieldsMatchAddingDayByDay) {
    run.NowSource = [] { return EncodeDate(2024, 3, 1); };
    std::string csv = "Date,Close\n";
    std::vector<std::pair<double, double>> all = Stored();
    for (int i = 1; i <= 20; ++i) {
        const double close = 4800 + (i % 3 == 0 ? -15.0 : 6.0) * i;
        all.emplace_back(NewestStored + i, close);
        csv += FormatDateDMY(NewestStored + i) + "," + std::to_string(close) + "\n";
    }
    const ImportReport r = ImportClosesText(install, run, market, csv, "f.csv");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.added, 20u);
    const std::vector<TSnP500Day> want = DaysOf(all);
    ExpectSameDays(market.SnP500Data, want);
    LoadSnP500(install, market, run.Today());
    EXPECT_EQ(FileText(market.SnP500Data), FileText(want));
}

TEST_F(ImportCloses, EmptyHistoryTakesEveryDay) {
    market.SnP500Data.clear();
    const ImportReport r =
        ImportClosesText(install, run, market, "Date,Close\n2024-01-02,10\n2024-01-03,11\n", "f.csv");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Imported 2 days from 02.01.2024 to 03.01.2024.");
    ExpectSameDays(market.SnP500Data, DaysOf({{FirstDay, 10}, {FirstDay + 1, 11}}));
}

TEST_F(ImportCloses, ReadsTheFileAndNamesOneThatCannotBeRead) {
    const auto csv = home.Write("in/closes.csv", "Date,Close\n2024-01-15,4850.43\n");
    const ImportReport good = ImportClosesFile(install, run, market, csv);
    EXPECT_TRUE(good.ok);
    EXPECT_EQ(good.added, 1u);
    const auto missing = home / "in/none.csv";
    const ImportReport bad = ImportClosesFile(install, run, market, missing);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, "Cannot read the file " + missing.string() + ".");
    EXPECT_EQ(market.SnP500Data.size(), StoredCloses.size() + 1);
}

// A file of closes is small; choosing a huge file or a device by mistake must not read on
// until memory runs out.
TEST_F(ImportCloses, RefusesHugeFilesAndDevicesUnread) {
    const auto huge = home.Write("in/huge.csv", "Date,Close\n2024-01-15,4850.43\n");
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 27);  // sparse: no disk space taken
    const std::filesystem::path files[] = {huge, "/dev/zero"};
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const ImportReport r = ImportClosesFile(install, run, market, file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(file.string()), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("not a file of closes"), std::string::npos) << r.message;
        EXPECT_EQ(market.SnP500Data.size(), StoredCloses.size());
    }
}

}  // namespace
}  // namespace morv::test
