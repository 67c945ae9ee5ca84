#pragma once
// The one number format of every file, log line and field: "." always, no thousands separators,
// independent of the process locale.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace morv {

// Fixed point with the given decimals, correctly rounded. A value that rounds to zero prints
// without a sign ("0.00", never "-0.00").
std::string FormatFixed(double v, int decimals);
// The shortest general form with up to 15 significant digits (20000, 20.5, 4.87654321).
std::string FormatGeneral(double v);

// Whole number nearest to v, halves to the even neighbour; saturates outside 64 bits, NaN gives 0.
int64_t RoundHalfEven(long double v);

// A whole text as a real ("." separator, optional sign and exponent, surrounding blanks allowed).
std::optional<double> ParseReal(std::string_view text);
// A whole text as a decimal integer; nullopt if not an integer or outside 64 bits.
std::optional<int64_t> ParseInt(std::string_view text);

using FormatArg = std::variant<int64_t, double, std::string_view>;

// printf-like formatting for the program's message texts: %d, %s, %f (two decimals), %g (as
// FormatGeneral), %.Nf, width and flags such as %2d, %-5s, %05d, %.2d and %2.2F (F = f), and %%.
// Any other directive is copied as is. An argument of the wrong kind asserts in debug builds and
// is converted in release builds (a real for %d is rounded half to even).
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);

}  // namespace morv
