#include "charts/CrisesChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>
#include <algorithm>
#include <functional>

#include "charts/ChartBuilders.h"
#include "charts/ChartTheme.h"
#include "charts/ReplayChart.h"
#include "model/Dates.h"

namespace morv::charts {

namespace {

// "1929, -80 %": the year of the peak and the depth of its fall, short enough for six columns.
QString FallLabel(const IndexFall& f) {
    int y = 0, m = 0, d = 0;
    DecodeDate(f.PeakDate, y, m, d);
    return QStringLiteral("%1, -%2 %").arg(y).arg(f.Depth * 100, 0, 'f', 0);
}

// One bar set per plan and one category per fall; value(outcome) is the bar, or nullopt for none.
std::unique_ptr<QChart> FallBars(const CrisesResult& r, const QString& title, const QString& yTitle,
                                 std::optional<double> fixedTop,
                                 const std::function<std::optional<double>(const CrisisOutcome&)>& value) {
    auto chart = NewChart(title);
    if (r.Rows.empty()) {
        chart->setTitle(title + QStringLiteral(": the series holds no fall of more than 30 %"));
        return chart;
    }
    auto* series = new QBarSeries;
    double top = 0;
    for (int k = 0; k < ReplayKinds; ++k) {
        auto* set = new QBarSet(QString::fromUtf8(ReplayKindName(static_cast<ReplayKind>(k))));
        set->setColor(ReplayKindColor(k));
        if (IsInkKind(k)) MarkInk(*set);
        set->setLabelColor(chart->titleBrush().color());
        for (const CrisisRow& row : r.Rows) {
            const std::optional<double> v = value(row.Outcomes[static_cast<std::size_t>(k)]);
            set->append(v.value_or(0));
            top = std::max(top, v.value_or(0));
        }
        series->append(set);
    }
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(3);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    for (const CrisisRow& row : r.Rows) x->append(FallLabel(row.Fall));
    x->setTitleText(QStringLiteral("Year of the peak, and the index's fall from it to its trough"));
    chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis;
    y->setTitleText(yTitle);
    y->setLabelFormat(QStringLiteral("%.0f"));
    if (fixedTop) {
        y->setRange(0, *fixedTop);
        y->setTickCount(static_cast<int>(*fixedTop / 10) + 1);
    } else {
        y->setRange(0, std::max(10.0, top * 1.1));
        y->applyNiceNumbers();
    }
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    return chart;
}

}  // namespace

std::unique_ptr<QChart> CrisesDrawdownChart(const CrisesResult& r) {
    return FallBars(r, QStringLiteral("Crises: worst drawdown of the plan started on each peak (100 %: ran out)"),
                    QStringLiteral("Worst drawdown (%)"), 110.0,
                    [](const CrisisOutcome& o) { return std::optional<double>(o.WorstDrawdown * 100); });
}

std::unique_ptr<QChart> CrisesWealthChart(const CrisesResult& r) {
    const double capital = r.Plan.Capital;
    return FallBars(r, QStringLiteral("Crises: stock wealth three years after each peak (0: ran out, none: the series ended)"),
                    QStringLiteral("Wealth (% of the start capital)"), std::nullopt, [capital](const CrisisOutcome& o) {
                        const std::optional<double>& w = o.WealthLater[1];
                        return w ? std::optional<double>(*w / capital * 100) : std::nullopt;
                    });
}

CrisesCharts CrisesChartsOf(const MarketData& market, const ProfileState& profile) {
    try {
        const CrisesResult r = CrisesOfSession(market, profile);
        return {CrisesDrawdownChart(r), CrisesWealthChart(r)};
    } catch (const ReplayError& e) {
        const QString why = QString::fromStdString(e.what());
        return {NewChart(QStringLiteral("No crises: %1.").arg(why)), NewChart(QStringLiteral("No crises: %1.").arg(why))};
    }
}

}  // namespace morv::charts
