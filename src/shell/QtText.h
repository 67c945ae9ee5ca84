#pragma once
// The bridge between the core's 8-bit texts and day counts and Qt's strings and dates.
#include <QDate>
#include <QString>
#include <string>

namespace morv {

// The core's texts are 8-bit (Latin-1) like the files they come from.
QString ToQ(const std::string& text);
std::string FromQ(const QString& text);

// Day counts start on 30 December 1899; the fraction (time of day) is dropped.
QDate ToQDate(double dayCount);
double FromQDate(const QDate& date);

}  // namespace morv
