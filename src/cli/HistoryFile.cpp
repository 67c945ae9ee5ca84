#include "cli/HistoryFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "market/SnP500.h"
#include "model/AtomicFile.h"
#include "model/TextFile.h"

namespace morv::cli {

namespace {

// FNV-1a: a stable fingerprint of the file the last build wrote.
std::string Fingerprint(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char* hex = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[i] = hex[h & 15];
    return out;
}

// Only a missing history, or one exactly as the last build left it, may be replaced: quotes added
// since, and anything that is not a plain readable history, are kept.
bool MayReplace(const std::filesystem::path& file, const std::filesystem::path& stamp, const std::string& text) {
    std::string current, built, error;
    const ReadOutcome read = ReadTextFile(file, SeriesTextBytes, current, error);
    if (read == ReadOutcome::Missing) return true;
    if (read == ReadOutcome::Refused) return false;
    if (current == text) return true;
    return ReadTextFile(stamp, SmallTextBytes, built, error) == ReadOutcome::Read && built == Fingerprint(current);
}

}  // namespace

std::vector<TSnP500Day> AnchoredHistory(const std::vector<double>& dates, const std::vector<double>& logReturns,
                                        std::size_t count, double newestClose) {
    std::size_t n = logReturns.size();
    count = std::min(count, n);
    std::vector<double> closes(count);
    if (count > 0) closes[count - 1] = newestClose;
    for (std::size_t j = count; j-- > 1;) closes[j - 1] = closes[j] / std::exp(logReturns[n - count + j]);
    std::vector<TSnP500Day> days;
    for (std::size_t j = 0; j < count; ++j) AddSnP500Day(days, dates[n - count + j], closes[j]);
    return days;
}

HistoryWrite WriteHistoryFile(const std::filesystem::path& home, const std::vector<TSnP500Day>& days, bool replace) {
    std::string text;
    for (const auto& d : days) text += SnP500Line(d) + "\r\n";
    auto file = home / "SNP_500.txt";
    auto stamp = home / ".SNP_500.built";
    const auto lock = LockSnP500(file);
    if (!replace && !MayReplace(file, stamp, text)) return HistoryWrite::Kept;
    WriteFileAtomic(file, text);
    WriteFileAtomic(stamp, Fingerprint(text));
    return HistoryWrite::Written;
}

}  // namespace morv::cli
