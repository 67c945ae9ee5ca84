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
#include "model/Session.h"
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
    Session s{home.path(), home.path(), ui};
    std::string storedText;

    void SetUp() override {
        s.NowSource = [] { return EncodeDate(2024, 2, 1) + 0.5; };
        storedText = FileText(DaysOf(Stored()));
        home.Write("SNP_500.txt", storedText);
        LoadSnP500(s);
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
    // Overlaps the stored days (with other closes, which must not replace them) and goes beyond.
    const std::string overlapping =
        "Date,Open,Close\n2024-01-13,1,1000\n2024-01-14,1,1001\n2024-01-15,1,4850.43\n"
        "2024-01-16,1,4864.60\n2024-01-17,1,4868.55\n";
    const std::vector<Outcome> cases{
        {"overlapping", overlapping, false, true, {{d15, 4850.43}, {d16, 4864.60}, {d17, 4868.55}},
         "Imported 3 days from 15.01.2024 to 17.01.2024."},
        {"one_new_day_among_missing", "DATE,SP500\n2024-01-14,.\n2024-01-15,4850.43\n2024-01-16,\n", false, true,
         {{d15, 4850.43}}, "Imported 1 day: 15.01.2024."},
        {"all_older", "Date,Close\n2024-01-03,1\n2024-01-14,2\n", false, true, {},
         "No new days in the file: the newest stored day is 14.01.2024."},
        {"only_missing_values", "DATE,SP500\n2024-01-15,.\n", false, true, {}, "The file f.csv holds no closes."},
        {"bad_line_after_good_ones", "Date,Close\n2024-01-15,4850.43\n2024-01-16,x\n", false, false, {},
         "f.csv: Line 3: the close \"x\" is not a number. Nothing was imported."},
        {"save_fails", overlapping, true, false, {},
         "Cannot write file " + (home / "SNP_500.txt").string() + ": No space left on device. Nothing was imported."},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSnP500(s);
        int writes = 0;
        const WriteFn write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
            ++writes;
            return c.failSave ? DiskFull(fd, data, size) : ::write(fd, data, size);
        };
        const ImportReport r = ImportClosesText(s, c.csv, "f.csv", write);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.added, c.added.size());
        EXPECT_EQ(r.message, c.message);
        std::vector<std::pair<double, double>> all = Stored();
        all.insert(all.end(), c.added.begin(), c.added.end());
        const std::vector<TSnP500Day> want = DaysOf(all);
        ExpectSameDays(s.SnP500Data, want);
        EXPECT_EQ(TempDir::Read(s.SnP500File()), FileText(want));
        // Nothing to add means nothing to write; a failed write is tried, then undone.
        EXPECT_EQ(writes > 0, !c.added.empty() || c.failSave);
        home.Write("SNP_500.txt", storedText);
    }
}

// Importing a stretch gives the same derived fields as adding its days one by one, also when
// read back from the saved file.
TEST_F(ImportCloses, DerivedFieldsMatchAddingDayByDay) {
    std::string csv = "Date,Close\n";
    std::vector<std::pair<double, double>> all = Stored();
    for (int i = 1; i <= 20; ++i) {
        const double close = 4800 + (i % 3 == 0 ? -60.0 : 25.0) * i;
        all.emplace_back(NewestStored + i, close);
        csv += FormatDateDMY(NewestStored + i) + "," + std::to_string(close) + "\n";
    }
    const ImportReport r = ImportClosesText(s, csv, "f.csv");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.added, 20u);
    const std::vector<TSnP500Day> want = DaysOf(all);
    ExpectSameDays(s.SnP500Data, want);
    LoadSnP500(s);
    EXPECT_EQ(FileText(s.SnP500Data), FileText(want));
}

TEST_F(ImportCloses, EmptyHistoryTakesEveryDay) {
    s.SnP500Data.clear();
    const ImportReport r = ImportClosesText(s, "Date,Close\n2024-01-02,10\n2024-01-03,11\n", "f.csv");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Imported 2 days from 02.01.2024 to 03.01.2024.");
    ExpectSameDays(s.SnP500Data, DaysOf({{FirstDay, 10}, {FirstDay + 1, 11}}));
}

TEST_F(ImportCloses, ReadsTheFileAndNamesOneThatCannotBeRead) {
    const auto csv = home.Write("in/closes.csv", "Date,Close\n2024-01-15,4850.43\n");
    const ImportReport good = ImportClosesFile(s, csv);
    EXPECT_TRUE(good.ok);
    EXPECT_EQ(good.added, 1u);
    const auto missing = home / "in/none.csv";
    const ImportReport bad = ImportClosesFile(s, missing);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, "Cannot read the file " + missing.string() + ".");
    EXPECT_EQ(s.SnP500Data.size(), StoredCloses.size() + 1);
}

// A file of closes is small; choosing a huge file or a device by mistake must not read on
// until memory runs out.
TEST_F(ImportCloses, RefusesHugeFilesAndDevicesUnread) {
    const auto huge = home.Write("in/huge.csv", "Date,Close\n2024-01-15,4850.43\n");
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 27);  // sparse: no disk space taken
    const std::filesystem::path files[] = {huge, "/dev/zero"};
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const ImportReport r = ImportClosesFile(s, file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(file.string()), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("not a file of closes"), std::string::npos) << r.message;
        EXPECT_EQ(s.SnP500Data.size(), StoredCloses.size());
    }
}

}  // namespace
}  // namespace morv::test
