#include "shell/QtText.h"

#include <cmath>

namespace morv {

namespace {
const QDate DayZero(1899, 12, 30);
}

QString ToQ(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

std::string FromQ(const QString& text) { return text.toLatin1().toStdString(); }

QDate ToQDate(double dayCount) { return DayZero.addDays(static_cast<qint64>(std::floor(dayCount))); }

double FromQDate(const QDate& date) { return static_cast<double>(DayZero.daysTo(date)); }

}  // namespace morv
