#pragma once
// Dates are day counts in doubles: whole days since 30 December 1899, the fraction is the time.
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morv {

class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

double EncodeDate(int year, int month, int day);
void DecodeDate(double date, int& year, int& month, int& day);
// Hours, minutes, seconds of the fraction of a date-time.
void DecodeTime(double dateTime, int& hour, int& minute, int& second);

// "dd.mm.yyyy" of the whole part of the date.
std::string FormatDateDMY(double date);
// "yyyy-mm-dd" of the whole part of the date, as exported results write it.
std::string FormatDateYMD(double date);

// Reads "d.m.yyyy" (day and month of one or two digits) with an optional " hh:nn" or " hh:nn:ss";
// surrounding blanks are ignored. A two-digit year is taken within 89 years before and 10 years
// after the current year. nullopt when the text is not a calendar date.
std::optional<double> TryStrToDateDMY(std::string_view text);
// Throws ConvertError naming the text when it is not a date.
double StrToDateDMY(std::string_view text);
double StrToDateDMYDef(std::string_view text, double def);
// Reads "yyyy-mm-dd" or "d.m.yyyy": a four-digit year, day and month of one or two digits, no
// time and no blanks. nullopt when the text is not a calendar date.
std::optional<double> TryStrToDateYMDOrDMY(std::string_view text);
// Reads a date as files from elsewhere write it: "yyyy-mm-dd", "d.m.yyyy" or the US order
// "m/d/yyyy" (day and month of one or two digits, a four-digit year), optionally followed by the
// midnight time " 00:00" or " 00:00:00"; no other time and no blanks. nullopt when the text is
// not a calendar date.
std::optional<double> TryStrToFileDate(std::string_view text);

// Saturday or Sunday.
bool IsWeekend(double date);
// The weekdays (Monday to Friday) after from up to and including to; 0 when to is not after from.
int64_t BusinessDaysAfter(double from, double to);

// The local date and time of the system clock as a day count.
double SystemNow();
// The local date and time of a moment as a day count.
double LocalDateTime(std::chrono::system_clock::time_point t);

}  // namespace morv
