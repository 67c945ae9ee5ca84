#include "cli/PriceDays.h"

#include <algorithm>
#include <cmath>

#include "model/Format.h"

namespace morv::cli {

double UproRatio(double vooRatio, const UproModel& model) {
    double ratio = 1 + model.leverage * (vooRatio - 1) - model.YearlyCost() / 252;
    return std::max(ratio, 0.0);
}

double AsWritten(double value) { return ParseReal(FormatGeneral(value)).value_or(value); }

PriceDays MakePriceDays(const std::vector<double>& logReturns, const UproModel& model, const std::vector<double>& dates) {
    PriceDays days;
    days.date = dates;
    for (double r : logReturns) {
        // Kept as the files hold them, so the groups agree with what a reader of the files computes.
        double voo = AsWritten(std::exp(r));
        days.voo.push_back(voo);
        days.upro.push_back(AsWritten(UproRatio(voo, model)));
    }
    return days;
}

}  // namespace morv::cli
