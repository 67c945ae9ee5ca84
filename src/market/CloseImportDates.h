#pragma once
// The dates of downloaded close files: the numeric forms of TryStrToFileDate, "/" dates with a
// two-digit year, dates with an English month name ("Dec 18, 2026"), each optionally followed by
// a time of day and a zone, which say when the close was taken and leave its day as written.
#include <optional>
#include <string_view>

namespace morv {

// Two-digit years of "m/d/yy" dates: 69 to 99 are 1969 to 1999, 00 to 68 are 2000 to 2068.
inline constexpr int FirstTwoDigitYearOf1900s = 69;

std::optional<double> ReadCloseFileDate(std::string_view text);

// The date forms ReadCloseFileDate takes, for messages.
inline constexpr std::string_view CloseFileDateForms =
    "2026-12-18, 18.12.2026, 12/18/2026 or 12/18/26 (\"/\" dates are month/day/year), Dec 18, 2026; "
    "a time of day and a zone may follow";

}  // namespace morv
