/*
 * Turns plain data about risk, wealth, bankruptcy, group shares and price history into Qt charts.
 * A builder starts from NewChart, and where its data can be empty it returns early with a caption
 * instead of axes. Otherwise it fills its series while tracking the highest value, makes axes from
 * those extremes and joins the two. The order matters: an axis must belong to the chart before a
 * series can be attached to it, and a series must be in the chart before its legend markers can be
 * found. Series and axes made with plain new have no owner until the chart takes them.
 */
#include "charts/ChartBuilders.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "charts/ChartTheme.h"
#include "charts/GroupPalette.h"

namespace morv::charts {

namespace {

// Money arrives in dollars and is drawn in thousands, so 250000 appears as 250 on an axis.
constexpr double Thousand = 1000.0;

// The axis may end above hi or start below lo once the steps are rounded, so a caller that needs
// the real end must read it back from the returned axis. The chart owns the axis from addAxis on.
QValueAxis* ValueAxis(QChart& chart, Qt::Alignment side, const QString& title, double lo, double hi,
                      const QString& format = QStringLiteral("%.0f")) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(lo, hi);
    // Round steps make the labels readable; the range only grows.
    axis->applyNiceNumbers();
    // The default format shows no decimals; callers whose values are small percentages pass their
    // own format, or neighbouring ticks could carry the same label.
    axis->setLabelFormat(format);
    chart.addAxis(axis, side);
    return axis;
}

// Takes day counts, not milliseconds. The padding is 1.5 % of the span but at least one day: 1000
// days get 15 on each side, and a single day still gets a range that is not empty.
QDateTimeAxis* DateAxis(QChart& chart, double first, double last, const QString& format) {
    auto* axis = new QDateTimeAxis;
    axis->setTitleText(QStringLiteral("Date"));
    axis->setFormat(format);
    axis->setTickCount(7);
    // A little room on both sides keeps the markers of the first and last day whole.
    const double pad = std::max(1.0, (last - first) * 0.015);
    axis->setRange(QDateTime::fromMSecsSinceEpoch(DayToMSecs(first - pad)),
                   QDateTime::fromMSecsSinceEpoch(DayToMSecs(last + pad)));
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

// The series goes into the chart first, because attachAxis works only between a series and an axis
// of the same chart. This call also hands the series over to the chart.
void Attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A top a little above the highest value, so that the highest point is never cut.
double Headroom(double v) { return v > 0 ? v * 1.05 : 1; }

// Two points with the same x make the line. It belongs to nobody until the caller attaches it.
QLineSeries* VerticalLine(double x, double top, const QString& name, const QPen& pen) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->append(x, 0);
    line->append(x, top);
    line->setPen(pen);
    return line;
}

}  // namespace

std::unique_ptr<QChart> NewChart(const QString& title) {
    auto chart = std::make_unique<QChart>();
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setPointSize(11);
    font.setBold(true);
    chart->setTitleFont(font);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(6, 6, 12, 6));
    return chart;
}

// Day 0 is 30 December 1899, so day 25569 is 1 January 1970. The time of day is dropped by
// rounding down, which also holds for negative counts: -0.5 falls on day -1. Points and axis
// limits must both pass through here to stay in line.
qint64 DayToMSecs(double day) {
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(day)));
    return QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch();
}

// The points must be in date order, as the first and the last one set the range of the date axis.
std::unique_ptr<QChart> RiskBudgetChart(const RiskBudgetData& data) {
    auto chart = NewChart(QStringLiteral("Remaining risk budget by date"));
    if (data.Points.empty()) {
        chart->setTitle(QStringLiteral("No table of daily risk yet: press \"Recalculate Daily Risks\""));
        return chart;
    }
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("Risk budget"));
    // If no value is above zero, top stays 0 and Headroom turns it into 1, so the axis still has
    // some height.
    double top = 0;
    for (const DatedValue& p : data.Points) {
        line->append(static_cast<qreal>(DayToMSecs(p.Date)), p.Value);
        top = std::max(top, p.Value);
    }
    line->setPen(QPen(QColor(30, 90, 170), 1.5));
    auto* x = DateAxis(*chart, data.Points.front().Date, data.Points.back().Date, QStringLiteral("MMM yyyy"));
    auto* y = ValueAxis(*chart, Qt::AlignLeft, QStringLiteral("Risk budget (%)"), 0, Headroom(top),
                        QStringLiteral("%.2f"));
    Attach(*chart, line, x, y);
    if (data.Today) {
        auto* today = new QScatterSeries;
        today->setName(QStringLiteral("Today: %1 %").arg(data.Today->Value, 0, 'f', 2));
        today->append(static_cast<qreal>(DayToMSecs(data.Today->Date)), data.Today->Value);
        today->setMarkerSize(11);
        today->setColor(QColor(220, 40, 30));
        Attach(*chart, today, x, y);
    }
    return chart;
}

// Draws the bins as one filled outline instead of a bar series, so bins keep their true place and
// width on a numeric axis and the percentile and EV lines can share it.
std::unique_ptr<QChart> EvHistogramChart(const std::optional<EvChartData>& data) {
    auto chart = NewChart(QStringLiteral("Final stock wealth"));
    if (!data || data->Bins.empty()) {
        chart->setTitle(NoEvCaption);
        return chart;
    }
    chart->setTitle(QStringLiteral("Final stock wealth of %1 paths over %2 business days (EV %3 thousand $)")
                        .arg(data->Sims)
                        .arg(data->Days)
                        .arg(data->EV / Thousand, 0, 'f', 1));
    // An area series does not own the lines it spans: the chart does.
    auto* upper = new QLineSeries(chart.get());
    int64_t most = 0;
    // The outline is a staircase that starts and ends at zero. Bins 0 to 100000 with 5 paths and
    // 100000 to 200000 with 8 give (0,0), (0,5), (100,5), (100,8), (200,8), (200,0).
    upper->append(data->Bins.front().Low / Thousand, 0);
    for (const HistogramBin& b : data->Bins) {
        upper->append(b.Low / Thousand, static_cast<qreal>(b.Count));
        upper->append(b.High / Thousand, static_cast<qreal>(b.Count));
        most = std::max(most, b.Count);
    }
    upper->append(data->Bins.back().High / Thousand, 0);
    // With only an upper line given, the area is filled down to zero.
    auto* bars = new QAreaSeries(upper);
    bars->setName(QStringLiteral("Paths"));
    bars->setColor(QColor(120, 160, 210));
    bars->setBorderColor(QColor(40, 80, 140));
    const double left = data->Bins.front().Low / Thousand;
    // The comparison is in dollars and the result in thousands. Including the EV keeps its line on
    // the chart when it lies beyond the last bin, and the extra dollar keeps the range from being
    // empty: a lone bin from 50000 to 50000 with that EV gives 50 to 50.001.
    const double right = std::max({data->Bins.back().High, data->EV, left * Thousand + 1}) / Thousand;
    const double top = Headroom(static_cast<double>(most));
    auto* x = ValueAxis(*chart, Qt::AlignBottom,
                        QStringLiteral("Final stock wealth (thousand $; the last bar also holds all above it)"), left,
                        right);
    auto* y = ValueAxis(*chart, Qt::AlignLeft, QStringLiteral("Paths"), 0, top);
    // The vertical lines reach the top of the axis as it was rounded.
    const double lineTop = y->max();
    Attach(*chart, bars, x, y);
    QPen percentilePen(QColor(70, 70, 70), 1.5, Qt::DashLine);
    for (const PercentileValue& p : data->Percentiles) {
        auto* line = VerticalLine(p.Value / Thousand, lineTop, QStringLiteral("P%1").arg(p.Percent), percentilePen);
        MarkInk(*line);
        // The line has to be in the chart before the legend is asked for its marker below. The
        // first percentile keeps its marker and gets the common name; the others have theirs
        // hidden.
        Attach(*chart, line, x, y);
        // One legend entry stands for all five percentiles.
        if (p.Percent != data->Percentiles.front().Percent) chart->legend()->markers(line).front()->setVisible(false);
        else line->setName(QStringLiteral("Percentiles 10, 25, 50, 75, 90"));
    }
    Attach(*chart, VerticalLine(data->EV / Thousand, lineTop, QStringLiteral("EV"), QPen(QColor(210, 30, 30), 2.5)), x, y);
    return chart;
}

std::unique_ptr<QChart> WealthBandsChart(const std::optional<EvChartData>& data) {
    auto chart = NewChart(QStringLiteral("Stock wealth by year"));
    // Missing data means that no EV was run, while data without years means that the run covered
    // no business day. Each case gets its own caption.
    if (!data || data->Bands.Years.empty()) {
        chart->setTitle(data ? QStringLiteral("No business day in the EV run: no wealth by year to show") : NoEvCaption);
        return chart;
    }
    const TWealthBands& b = data->Bands;
    const QString paths = b.Sampled() ? QStringLiteral("a fixed sample of %1 of the %2 paths").arg(b.Paths).arg(b.Sims)
                                      : QStringLiteral("all %1 paths").arg(b.Sims);
    chart->setTitle(QStringLiteral("Stock wealth by year from today, %1 (ran out: 0)").arg(paths));
    // Kept in dollars, and raised by each call of percentile below. The y axis must therefore be
    // made after all five lines, or its top could lie below the upper band.
    double top = data->Capital;
    // Year 0 is today, when every path holds the capital. The chart owns each line: an area
    // series does not own those it spans.
    auto percentile = [&](std::size_t k) {
        auto* line = new QLineSeries(chart.get());
        line->append(0, data->Capital / Thousand);
        for (const TWealthBand& y : b.Years) {
            line->append(y.Year, y.Wealth[k] / Thousand);
            top = std::max(top, y.Wealth[k]);
        }
        return line;
    };
    const QColor ink = BandColor();
    // Wealth holds the percentiles in rising order, so index 0 is the 10th, 2 the median and 4 the
    // 90th. The upper edge is passed first, then the lower one.
    auto* outer = new QAreaSeries(percentile(4), percentile(0));
    outer->setName(QStringLiteral("10th to 90th percentile"));
    auto* inner = new QAreaSeries(percentile(3), percentile(1));
    inner->setName(QStringLiteral("25th to 75th percentile"));
    QColor light = ink, mid = ink;
    light.setAlpha(70);
    mid.setAlpha(150);
    outer->setColor(light);
    outer->setBorderColor(light);
    inner->setColor(mid);
    inner->setBorderColor(mid);
    QLineSeries* median = percentile(2);
    median->setName(QStringLiteral("Median"));
    median->setPen(QPen(ink.darker(140), 2.5));
    // Not made with ValueAxis, whose rounding could stretch the range past the last year.
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Years from today"));
    x->setRange(0, b.Years.back().Year);
    x->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    x->setTickType(QValueAxis::TicksDynamic);
    // Ticks fall on whole years, about ten at most steps: 7 years give a step of 1, 25 years a
    // step of 3 and 40 years a step of 4.
    x->setTickInterval(std::max(1.0, std::ceil(b.Years.back().Year / 10.0)));
    auto* y = ValueAxis(*chart, Qt::AlignLeft, QStringLiteral("Wealth (thousand $)"), 0, Headroom(top / Thousand));
    // The wide band goes in first so that the narrower band and the median are drawn over it.
    Attach(*chart, outer, x, y);
    Attach(*chart, inner, x, y);
    Attach(*chart, median, x, y);
    return chart;
}

std::unique_ptr<QChart> BankruptcyChart(const std::optional<EvChartData>& data) {
    auto chart = NewChart(QStringLiteral("Bankruptcy by year"));
    if (!data || data->Years.empty()) {
        chart->setTitle(data ? QStringLiteral("No business day in the EV run: no bankruptcy to show") : NoEvCaption);
        return chart;
    }
    auto* plain = new QLineSeries;
    plain->setName(QStringLiteral("Bankrupt (%)"));
    auto* weighted = new QLineSeries;
    weighted->setName(QStringLiteral("Bankrupt, weighted by the chance to be alive (%)"));
    // Both lines start at today, when no path is bankrupt yet.
    plain->append(0, 0);
    weighted->append(0, 0);
    double top = 0;
    for (const YearBankruptcy& y : data->Years) {
        plain->append(y.Year, y.Plain);
        weighted->append(y.Year, y.Weighted);
        top = std::max(top, y.Plain);
    }
    // Up to 40 years the single points are marked; beyond that they would crowd the line.
    for (QLineSeries* s : {plain, weighted}) s->setPointsVisible(data->Years.size() <= 40);
    plain->setPen(QPen(PlainLineColor(), 2));
    // A dash as well as a colour tells the two lines apart.
    weighted->setPen(QPen(WeightedLineColor(), 2.5, Qt::DashLine));
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Years from today"));
    x->setRange(0, data->Years.back().Year);
    x->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickInterval(std::max(1.0, std::ceil(data->Years.back().Year / 10.0)));
    auto* y = ValueAxis(*chart, Qt::AlignLeft, QStringLiteral("Paths bankrupt (%)"), 0, Headroom(top),
                        QStringLiteral("%.1f"));
    Attach(*chart, plain, x, y);
    // The weighted line is built in either case but shown only when the data has weights. If it is
    // not attached, the chart never owns it and it must be deleted here.
    if (data->Weighted) Attach(*chart, weighted, x, y);
    else delete weighted;
    return chart;
}

// TodayGroup counts from zero and is negative when today has no group; titles and labels show it
// plus one.
std::unique_ptr<QChart> GroupSharesChart(const GroupSharesData& data) {
    const QString today = data.TodayGroup >= 0 ? QStringLiteral("today: group %1").arg(data.TodayGroup + 1)
                                               : QStringLiteral("no group today");
    auto chart = NewChart(QStringLiteral("UPRO share per volatility group (%1)").arg(today));
    // One set per group, each with its only bar in its own column, so every bar has its group's colour.
    auto* series = new QStackedBarSeries;
    QStringList groups;
    for (int g = 0; g < GroupCount; ++g) {
        auto* set = new QBarSet(QString::number(g + 1));
        // Values go to columns by their position in the set, so the other columns need a zero.
        // Stacked on the real bar, a zero adds no height, while a grouped bar series would squeeze
        // each bar into a fraction of its column.
        for (int k = 0; k < GroupCount; ++k) set->append(k == g ? data.Percent[g] : 0.0);
        set->setColor(GroupColor(g));
        set->setBorderColor(GroupColor(g).darker(130));
        if (g == data.TodayGroup) {
            set->setSelectedColor(GroupColor(g).darker(150));
            set->selectBar(g);
            set->setPen(QPen(Qt::black, 2.5));
            MarkInk(*set);
        }
        series->append(set);
        groups << QString::number(g + 1);
    }
    series->setBarWidth(0.8);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(groups);
    x->setTitleText(QStringLiteral("Volatility group (1 calm ... 23 wild)"));
    chart->addAxis(x, Qt::AlignBottom);
    // Room above 100 % for the marker of today's group.
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("UPRO share (%)"));
    y->setRange(0, 110);
    // Twelve ticks over 0 to 110 make eleven steps of 10.
    y->setTickCount(12);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // A share of 0 leaves no bar to highlight: a marker on today's column shows the group anyway.
    if (data.TodayGroup >= 0) {
        auto* marker = new QScatterSeries;
        marker->setName(QStringLiteral("Today's group %1: %2 % UPRO")
                            .arg(data.TodayGroup + 1)
                            .arg(data.Percent[data.TodayGroup], 0, 'f', 2));
        marker->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
        marker->setMarkerSize(18);
        marker->setColor(Qt::black);
        MarkInk(*marker);
        // Column g of a category axis is centred at x = g, so the zero-based group serves as x.
        // The marker sits 5 above the bar: a share of 100 puts it at 105, still below the axis end
        // of 110.
        marker->append(data.TodayGroup, data.Percent[data.TodayGroup] + 5);
        Attach(*chart, marker, x, y);
    }
    // The bar sets would fill the legend with bare group numbers that the x axis already shows;
    // only the entry for today's marker is left.
    for (QLegendMarker* m : chart->legend()->markers(series)) m->setVisible(false);
    return chart;
}

std::unique_ptr<QChart> HistoryChart(const HistoryByGroup& data) {
    auto chart = NewChart(QStringLiteral("S&P 500 history, each day in its volatility group's colour (blue calm, "
                                         "yellow wild)"));
    double first = 0, last = 0, lo = 0, hi = 0;
    // Tells whether a day has been kept yet. The first kept day sets all four limits, so their
    // starting zeros never take part in a minimum or maximum.
    bool any = false;
    for (const auto& days : data)
        for (const DatedValue& d : days) {
            // Written as a negated test so that a NaN close is skipped too. The loop that adds the
            // dots uses the same condition, so the limits cover what is drawn.
            if (!(d.Value > 0)) continue;  // a log axis cannot show a close of 0
            first = any ? std::min(first, d.Date) : d.Date;
            last = any ? std::max(last, d.Date) : d.Date;
            lo = any ? std::min(lo, d.Value) : d.Value;
            hi = any ? std::max(hi, d.Value) : d.Value;
            any = true;
        }
    if (!any) {
        chart->setTitle(QStringLiteral("No S&P 500 history"));
        return chart;
    }
    // A history of a single day is widened to a span of one day before the padding is added.
    auto* x = DateAxis(*chart, first, std::max(last, first + 1), QStringLiteral("MMM yyyy"));
    // A log scale shows growth over decades evenly, but labels only powers of ten: a history
    // within one decade reads better on a plain scale.
    QAbstractAxis* y = nullptr;
    GroupThousands(*chart);
    // The division is defined because only closes above zero were kept. Closes from 100 to 1500
    // have a ratio of 15 and get a log axis from 90 to 1650; closes from 2000 to 5000 have 2.5 and
    // get a plain axis from 1940 to 5150 before rounding.
    if (hi / lo > 10) {
        auto* log = new QLogValueAxis;
        log->setBase(10);
        log->setTitleText(QStringLiteral("S&P 500 close (log scale)"));
        log->setLabelFormat(QStringLiteral("%.0f"));
        // Eight minor ticks mark the multiples 2 to 9 between two powers of ten.
        log->setMinorTickCount(8);
        log->setRange(lo * 0.9, hi * 1.1);
        chart->addAxis(log, Qt::AlignLeft);
        y = log;
    } else {
        y = ValueAxis(*chart, Qt::AlignLeft, QStringLiteral("S&P 500 close"), lo * 0.97, hi * 1.03);
    }
    for (int g = 0; g < GroupCount; ++g) {
        auto* dots = new QScatterSeries;
        dots->setName(QStringLiteral("Group %1").arg(g + 1));
        dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        dots->setMarkerSize(5);
        dots->setColor(GroupColor(g));
        dots->setBorderColor(GroupColor(g));
        // A day's group is given by the list it stands in. A group without days still gets its
        // empty series.
        for (const DatedValue& d : data[static_cast<std::size_t>(g)])
            if (d.Value > 0) dots->append(static_cast<qreal>(DayToMSecs(d.Date)), d.Value);
        Attach(*chart, dots, x, y);
    }
    chart->legend()->hide();
    return chart;
}

}  // namespace morv::charts
