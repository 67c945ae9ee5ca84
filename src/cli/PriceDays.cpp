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

PriceDays MakePriceDays(const std::vector<double>& logReturns, const DataModel& model, const std::vector<double>& dates,
                        const DayShares& shares) {
    PriceDays days;
    days.date = dates;
    const UproModel& u = model.upro;
    for (std::size_t i = 0; i < logReturns.size(); ++i) {
        // Kept as the files hold them, so the groups agree with what a reader of the files computes.
        const double price = AsWritten(std::exp(logReturns[i]));
        days.price.push_back(price);
        if (model.returns == Returns::Price && model.terms == Terms::Nominal && !u.historicalFinancing) {
            days.voo.push_back(price);
            days.upro.push_back(AsWritten(UproRatio(price, u)));
            continue;
        }
        const bool total = model.returns == Returns::Total;
        const double index = total ? price + shares.dividend[i] : price;
        double voo = total ? index - VooExpenseRatio / 252 : index;
        const double cost = u.historicalFinancing
                                ? u.expenseRatio / 252 +
                                      (u.leverage - 1) * (shares.bill[i] + u.spread * shares.days[i] / 365.25)
                                : u.YearlyCost() / 252;
        double upro = std::max(1 + u.leverage * (index - 1) - cost, 0.0);
        if (model.terms == Terms::Real) {
            voo /= shares.prices[i];
            upro /= shares.prices[i];
        }
        days.voo.push_back(AsWritten(voo));
        days.upro.push_back(AsWritten(upro));
    }
    return days;
}

}  // namespace morv::cli
