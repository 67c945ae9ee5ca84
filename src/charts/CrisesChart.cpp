#include "charts/CrisesChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>

#include "charts/ChartBuilders.h"
#include "charts/ChartTheme.h"
#include "charts/ReplayChart.h"
#include "model/Dates.h"

namespace morv::charts {

namespace {

// The year of the peak: narrow enough for six columns in half a window (the text gives the depth).
QString FallLabel(const IndexFall& f) {
    int y = 0, m = 0, d = 0;
    DecodeDate(f.PeakDate, y, m, d);
    return QString::number(y);
}

// One bar set per plan and one category per fall; value(outcome) is the bar, or nullopt for none.
std::unique_ptr<QChart> FallBars(const CrisesResult& r, const QString& title, const QString& yTitle,
                                 std::optional<double> fixedTop,
                                 const std::function<std::optional<double>(const CrisisOutcome&)>& value,
                                 const QString& noValue = {}) {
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
        // Above the bars on the background: in the title's colour (a window's theme sets its own).
        set->setLabelColor(chart->titleBrush().color());
        for (const CrisisRow& row : r.Rows) {
            const std::optional<double> v = value(row.Outcomes[static_cast<std::size_t>(k)]);
            // Whole percents: three labels of up to three digits side by side stay apart.
            set->append(std::round(v.value_or(0)));
            top = std::max(top, v.value_or(0));
        }
        series->append(set);
    }
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(3);
    series->setBarWidth(0.9);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    // A fall whose walk ends before the figure's day has no bar of its own: its 0 is not "ran out".
    for (const CrisisRow& row : r.Rows)
        x->append(FallLabel(row.Fall) +
                  (!noValue.isEmpty() && !value(row.Outcomes[0]) ? QStringLiteral("\n") + noValue : QString()));
    x->setTitleText(QStringLiteral("Year of the peak before the fall"));
    chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis;
    y->setTitleText(yTitle);
    y->setLabelFormat(QStringLiteral("%.0f"));
    if (fixedTop) {
        y->setRange(0, *fixedTop);
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setTickInterval(20);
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
    return FallBars(r, QStringLiteral("Crises: worst drawdown from each peak"),
                    QStringLiteral("Fall % (100: ran out)"), 115.0,
                    [](const CrisisOutcome& o) { return std::optional<double>(o.WorstDrawdown * 100); });
}

std::unique_ptr<QChart> CrisesWealthChart(const CrisesResult& r) {
    const double capital = r.Plan.Capital;
    return FallBars(r, QStringLiteral("Crises: wealth 3 years after each peak"),
                    QStringLiteral("% of capital (0: ran out)"), std::nullopt,
                    [capital](const CrisisOutcome& o) {
                        const std::optional<double>& w = o.WealthLater[1];
                        return w ? std::optional<double>(*w / capital * 100) : std::nullopt;
                    },
                    QStringLiteral("(series ends)"));
}

CrisesCharts CrisesChartsOf(const MarketData& market, const ProfileState& profile) {
    const Outcome<CrisesResult> walked = CrisesOfSession(market, profile);
    if (walked) return {CrisesDrawdownChart(walked.Value()), CrisesWealthChart(walked.Value())};
    const QString why = QString::fromStdString(walked.Refused().Message());
    return {NewChart(QStringLiteral("No crises: %1.").arg(why)), NewChart(QStringLiteral("No crises: %1.").arg(why))};
}

}  // namespace morv::charts
