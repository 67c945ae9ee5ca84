#include "model/CapitalRecords.h"

#include <algorithm>
#include <cmath>

#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"
#include "model/TextFile.h"

namespace morv {

namespace {

// What is wrong with the line, or nothing; the record in out.
std::optional<std::string> ParseRecordLine(const std::string& line, CapitalRecord& out) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return "no blank between the date and the capital";
    const std::string dateText = line.substr(0, blank);
    const std::optional<double> date = TryStrToDateYMDOrDMY(dateText);
    // Written only as dd.mm.yyyy: any other form was not written by the program.
    if (!date || FormatDateDMY(*date) != dateText) return QuotedField(dateText) + " is not a date dd.mm.yyyy";
    const std::string amountText = line.substr(blank + 1);
    const std::optional<double> amount = amountText.find_first_of(" \t") != std::string::npos ? std::nullopt : ParseReal(amountText);
    if (!amount || !IsRecordableCapital(*amount))
        return "the capital " + QuotedField(amountText) + " is not an amount from 0 to " + FormatGeneral(MaxAmount);
    out = {*date, *amount};
    return std::nullopt;
}

}  // namespace

bool IsRecordableCapital(double stocks) { return std::isfinite(stocks) && stocks >= 0 && stocks <= MaxAmount; }

Outcome<std::vector<CapitalRecord>> ReadCapitalRecords(const std::filesystem::path& file) {
    std::string text, error;
    const ReadOutcome outcome = ReadTextFile(file, TableTextBytes, text, error);
    if (outcome == ReadOutcome::Missing) return std::vector<CapitalRecord>{};
    if (outcome == ReadOutcome::Refused) return RefusalOf(error);
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty()) return Refusal{file, 0, {}, "the file holds no recorded capital"};
    std::vector<CapitalRecord> records;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        CapitalRecord r;
        if (auto problem = ParseRecordLine(lines[n], r)) return Refusal{file, n + 1, {}, *problem};
        if (!records.empty() && r.Date <= records.back().Date)
            return Refusal{file, n + 1, {}, "the day " + FormatDateDMY(r.Date) + " does not come after the day " +
                                                FormatDateDMY(records.back().Date) + " of the line before"};
        records.push_back(r);
    }
    // Every line is written with its line end: a last line without one was cut, maybe inside its amount.
    if (text.back() != '\n') return Refusal{file, lines.size(), {}, CutLineText};
    return records;
}

std::string CapitalRecordsText(const std::vector<CapitalRecord>& records) {
    std::string text;
    for (const CapitalRecord& r : records) text += FormatDateDMY(r.Date) + " " + FormatFixed(r.Stocks, 2) + "\r\n";
    return text;
}

std::vector<CapitalRecord> WithRecord(std::vector<CapitalRecord> records, const CapitalRecord& day) {
    const CapitalRecord r{std::trunc(day.Date), day.Stocks};
    auto at = std::lower_bound(records.begin(), records.end(), r.Date,
                               [](const CapitalRecord& a, double d) { return a.Date < d; });
    if (at != records.end() && at->Date == r.Date)
        *at = r;
    else
        records.insert(at, r);
    return records;
}

}  // namespace morv

#include "model/ProfileState.h"
#include "model/ProfileStore.h"

namespace morv {

Checked RecordCapital(const Installation& install, const ProfileState& profile, const CapitalRecord& day) {
    if (!IsRecordableCapital(day.Stocks))
        return RefusalOf("The capital to record is an amount from 0 to " + FormatGeneral(MaxAmount));
    const std::optional<std::filesystem::path> dir = ProfileStoreDir(profile);
    if (!dir) return RefusalOf("The profile " + profile.CurrentProfile + " has no folder to record into.");
    const auto lock = LockProfile(install, profile);
    const std::filesystem::path file = *dir / CapitalRecordsFileName;
    Outcome<std::vector<CapitalRecord>> records = ReadCapitalRecords(file);
    if (!records) return records.Refused();
    WriteFileAtomic(file, CapitalRecordsText(WithRecord(std::move(records).Value(), day)));
    return Done{};
}

}  // namespace morv
