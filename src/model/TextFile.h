#pragma once
// The one way every reader of outside text takes a file in: a regular file of bounded size, read
// without ever blocking on a device or a FIFO; and the one form of a refused line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morv {

// Size bounds, each far above what its format can hold, so no real file meets them.
// profile.ini, startup.ini, a ratio file, a mortality table: a few dozen short lines.
inline constexpr std::uintmax_t SmallTextBytes = std::uintmax_t{64} << 10;
// TableDayRisk.txt: at most 20000 lines of some 15 characters.
inline constexpr std::uintmax_t TableTextBytes = std::uintmax_t{4} << 20;
// SNP_500.txt, price files, imported closes: a century of trading days is a few megabytes.
inline constexpr std::uintmax_t SeriesTextBytes = std::uintmax_t{32} << 20;

enum class ReadOutcome {
    Read,     // out holds the whole file
    Missing,  // no file of that name
    Refused,  // a non-regular file, a file over the bound or a read error; the reason is in error
};

// Reads path into out when it is a regular file of at most maxBytes. error names the file:
// "The file <path> is not a regular file", "... is larger than 64 KB", "Cannot read the file
// <path>: <reason>". out is untouched unless the file was read.
ReadOutcome ReadTextFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& out,
                         std::string& error);

// "<path> line <n>: <problem>", the refusal of a line that does not parse or holds a value
// outside its domain (n counts from 1).
std::string LineProblem(const std::filesystem::path& path, std::size_t lineNo, const std::string& problem);

// The problem of a last line that has no line end, in a file whose every line the program ends.
inline constexpr const char* CutLineText = "the line has no line end: the file was cut short";

// A field of a refused line in double quotes, its control bytes as \xNN: a NUL byte would end the
// message where it is printed, and other control bytes would act on the terminal.
std::string QuotedField(std::string_view field);

// A data file that was refused; what() names the file (and the line).
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace morv
