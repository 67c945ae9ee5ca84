/*
 * Draws a plan's wealth percentiles as bands around the median, with the recorded capitals as dots
 * on the same axes. PlanStatusChartOf gets the status from the profile's files and passes it to
 * PlanStatusChart, or puts the refusal in the title of an otherwise empty chart. Amounts stay in
 * dollars until they are plotted in thousands; the percentile lines and the dots both raise the
 * shared top, so the wealth axis is scaled after them.
 */
#include "charts/PlanStatusChart.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "charts/ChartBuilders.h"
#include "charts/ChartTheme.h"
#include "charts/GroupPalette.h"
#include "model/Calendar.h"
#include "model/Dates.h"
#include "model/ProfileState.h"

namespace morv::charts {

namespace {

constexpr double Thousand = 1000.0;

// Plan days and record days both pass through here, which keeps dots and bands on one time scale.
double YearsOf(int32_t day) { return day / BusinessDaysPerYear; }

}  // namespace

std::unique_ptr<QChart> PlanStatusChart(const PlanStatus& status) {
    const WealthPlan& plan = status.Plan;
    const QString day = QString::fromStdString(FormatDateDMY(plan.Date));
    auto chart = NewChart(QStringLiteral("Stock wealth by year of the plan of %1").arg(day));
    // Must come before the end of the axis is worked out, which reads the last year.
    if (plan.Years.empty()) return chart;
    if (const PlanStatusRow* now = NewestRow(status)) {
        chart->setTitle(QStringLiteral("Plan of %1: the capital of %2 is at the %3 percentile")
                            .arg(day, QString::fromStdString(FormatDateDMY(now->Record.Date)),
                                 QString::fromStdString(Ordinal(now->Percentile))));
    }
    // The years the records reach, and one more, so that recent records are not lost in decades.
    const double lastRecord = status.Rows.empty() ? 0 : YearsOf(status.Rows.back().Day);
    // A last record at 4.3 years gives 5 + 1 = 6, one at 1.2 years gives 3; a shorter plan ends
    // the axis at its own last year.
    const double end = std::min(YearsOf(plan.Years.back().Day), std::max(3.0, std::ceil(lastRecord) + 1));
    double top = plan.Capital;
    // Straight lines between the year-ends are the interpolation the status uses.
    auto percentile = [&](int k) {
        // The band edges are never added as series, so the chart is made their parent to delete
        // them.
        auto* line = new QLineSeries(chart.get());
        // Every percentile starts from the same capital on day 0, so the bands open from one
        // point.
        line->append(0, plan.Capital / Thousand);
        for (const WealthPlanYear& y : plan.Years) {
            // Percentile 1 is stored at index 0.
            const double v = y.Wealth[static_cast<std::size_t>(k - 1)];
            line->append(YearsOf(y.Day), v / Thousand);
            top = std::max(top, v);
            // Tested after the append, so the line still reaches the right edge, while later years
            // cannot stretch the wealth axis.
            if (YearsOf(y.Day) >= end) break;
        }
        return line;
    };
    const QColor ink = BandColor();
    QColor light = ink, mid = ink;
    light.setAlpha(70);
    mid.setAlpha(150);
    auto* outer = new QAreaSeries(percentile(90), percentile(10));
    outer->setName(QStringLiteral("10th to 90th percentile"));
    outer->setColor(light);
    outer->setBorderColor(light);
    auto* inner = new QAreaSeries(percentile(75), percentile(25));
    inner->setName(QStringLiteral("25th to 75th percentile"));
    inner->setColor(mid);
    inner->setBorderColor(mid);
    QLineSeries* median = percentile(50);
    median->setName(QStringLiteral("Median"));
    median->setPen(QPen(ink.darker(140), 2.5));
    auto* recorded = new QScatterSeries;
    recorded->setName(QStringLiteral("Recorded capital"));
    recorded->setColor(QColor(220, 120, 0));
    recorded->setMarkerSize(9);
    for (const PlanStatusRow& r : status.Rows) {
        recorded->append(YearsOf(r.Day), r.Record.Stocks / Thousand);
        // A capital above the 90th percentile still fits in the picture.
        top = std::max(top, r.Record.Stocks);
    }
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Years from %1").arg(day));
    x->setRange(0, end);
    x->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(x, Qt::AlignBottom);
    // Ticks on half years, or whole ones over longer spans, however the range falls.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    // An end of 3 gives a tick every 0.5 years, an end of 12 one every 2.
    x->setTickInterval(end <= 4 ? 0.5 : std::ceil(end / 10));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Wealth (thousand $)"));
    y->setRange(0, top * 1.05 / Thousand);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    // Later series are drawn over earlier ones, so the dots come last. A series must be in the
    // chart before it can be attached to the axes.
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{outer, inner, median, recorded}) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return chart;
}

std::unique_ptr<QChart> PlanStatusChartOf(const ProfileState& profile) {
    const Outcome<PlanStatus> status = PlanStatusOfProfile(profile.ProfileDir(), profile.UserParams.DateOfBirth);
    if (!status) return NewChart(QStringLiteral("No plan status: %1").arg(QString::fromStdString(status.Refused().Message())));
    return PlanStatusChart(status.Value());
}

}  // namespace morv::charts
