#include "cli/PriceDays.h"

#include <algorithm>
#include <cmath>

#include "market/VolGroups.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv::cli {

double UproRatio(double vooRatio, const UproModel& model) {
    double ratio = 1 + model.leverage * (vooRatio - 1) - model.YearlyCost() / 252;
    return std::max(ratio, 0.0);
}

double AsWritten(double value) { return ParseReal(FormatGeneral(value)).value_or(value); }

std::vector<double> WeekdayLabels(std::size_t count, double newestDate) {
    std::vector<double> dates(count);
    double d = newestDate;
    for (std::size_t i = count; i-- > 0;) {
        while (IsWeekend(d)) d -= 1;
        dates[i] = d;
        d -= 1;
    }
    return dates;
}

PriceDays MakePriceDays(const std::vector<double>& logReturns, const UproModel& model, double newestDate) {
    PriceDays days;
    days.date = WeekdayLabels(logReturns.size(), newestDate);
    for (double r : logReturns) {
        // Kept as the files hold them, so the groups agree with what a reader of the files computes.
        double voo = AsWritten(std::exp(r));
        days.voo.push_back(voo);
        days.upro.push_back(AsWritten(UproRatio(voo, model)));
    }
    return days;
}

std::vector<int32_t> GroupsOfDays(const std::vector<double>& vooRatios) {
    std::vector<double> volat(vooRatios.size());
    std::transform(vooRatios.begin(), vooRatios.end(), volat.begin(), VolatOf);
    std::vector<int32_t> groups(vooRatios.size(), -1);
    for (std::size_t i = GroupWindow; i < volat.size(); ++i) {
        double sum = 0;
        for (std::size_t j = i - GroupWindow; j < i; ++j) sum += volat[j];
        groups[i] = FindVolGroup(sum / static_cast<double>(GroupWindow));
    }
    return groups;
}

}  // namespace morv::cli
