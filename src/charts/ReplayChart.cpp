#include "charts/ReplayChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QDate>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "charts/ChartBuilders.h"
#include "charts/ChartTheme.h"
#include "market/MarketData.h"
#include "model/ProfileState.h"

namespace morv::charts {

namespace {

// Blue, orange and black stay apart for red-green colour-blind readers; the dashes tell them
// apart in grey too. The black one is drawn in the text colour of a window (see ink).
struct KindStyle {
    QColor color;
    Qt::PenStyle dash;
    QScatterSeries::MarkerShape ranOutShape;
};
constexpr int InkKind = static_cast<int>(ReplayKind::AllVoo);
const KindStyle Styles[ReplayKinds] = {{QColor(30, 90, 170), Qt::SolidLine, QScatterSeries::MarkerShapeCircle},
                                       {QColor(40, 40, 40), Qt::DashLine, QScatterSeries::MarkerShapeRectangle},
                                       {QColor(220, 120, 0), Qt::DotLine, QScatterSeries::MarkerShapeTriangle}};

}  // namespace

QColor ReplayKindColor(int k) { return Styles[k].color; }
bool IsInkKind(int k) { return k == InkKind; }

namespace {

// The start's year with the share of it gone, so the starts spread evenly along the axis.
double YearOf(double day) {
    const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(day)));
    return d.year() + (d.dayOfYear() - 1) / static_cast<double>(d.daysInYear());
}

void Attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// One line per run of starts that lasted, so no line bridges a start that ran out; the first
// line of a plan carries its legend entry.
void AddWealthLines(QChart& chart, const ReplayResult& r, int k, QAbstractAxis* x, QAbstractAxis* y) {
    const QString name = QString::fromUtf8(ReplayKindName(static_cast<ReplayKind>(k)));
    QLineSeries* line = nullptr;
    bool first = true;
    for (const ReplayRow& row : r.Rows) {
        const ReplayOutcome& o = row.Outcomes[static_cast<std::size_t>(k)];
        if (o.RanOut()) {
            line = nullptr;
            continue;
        }
        if (!line) {
            line = new QLineSeries;
            line->setName(name);
            line->setPen(QPen(Styles[k].color, 2, Styles[k].dash));
            line->setPointsVisible(true);
            if (k == InkKind) MarkInk(*line);
            Attach(chart, line, x, y);
            if (!first) chart.legend()->markers(line).front()->setVisible(false);
            first = false;
        }
        line->append(YearOf(row.StartDate), o.FinalWealth);
    }
}

}  // namespace

std::unique_ptr<QChart> ReplayChart(const ReplayResult& r) {
    auto chart = NewChart(QStringLiteral("Replay: final wealth by start year over %1 business days (in-sample)")
                        .arg(r.Plan.Days));
    if (r.Rows.empty()) return chart;
    // The legend shows a line as a line and a mark as its shape, so a plan and its ran-out marks
    // differ there too.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    double lo = 0, hi = 0;
    for (const ReplayRow& row : r.Rows)
        for (const ReplayOutcome& o : row.Outcomes)
            if (!o.RanOut()) {
                lo = lo > 0 ? std::min(lo, o.FinalWealth) : o.FinalWealth;
                hi = std::max(hi, o.FinalWealth);
            }
    // With every start run out, the start capital sets the scale.
    if (!(lo > 0)) lo = hi = r.Plan.Capital;
    const double floor = lo / 4;

    // The wealth's labels group their thousands; the years are labels of their own, so they do not.
    GroupThousands(*chart);
    auto* x = new QCategoryAxis;
    // Even the estimated dates of the bundled series are off by days, not years.
    x->setTitleText(QStringLiteral("Start year"));
    const double firstYear = YearOf(r.Rows.front().StartDate) - 1, lastYear = YearOf(r.Rows.back().StartDate) + 1;
    x->setRange(firstYear, lastYear);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Ticks on whole decades, however the range falls.
    const int every = r.Rows.size() > 15 ? 10 : 1;
    for (int year = static_cast<int>(std::ceil(firstYear / every)) * every; year <= lastYear; year += every)
        x->append(QString::number(year), year);
    chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QLogValueAxis;
    y->setBase(10);
    y->setTitleText(QStringLiteral("Final wealth ($, log)"));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setMinorTickCount(8);
    y->setRange(floor, hi * 2);
    chart->addAxis(y, Qt::AlignLeft);

    for (int k = 0; k < ReplayKinds; ++k) {
        AddWealthLines(*chart, r, k, x, y);
        if (r.Summary.RanOut[static_cast<std::size_t>(k)] == 0) continue;
        auto* ranOut = new QScatterSeries;
        ranOut->setName(QStringLiteral("%1 ran out (%2)")
                            .arg(QString::fromUtf8(ReplayKindName(static_cast<ReplayKind>(k))))
                            .arg(r.Summary.RanOut[static_cast<std::size_t>(k)]));
        ranOut->setMarkerShape(Styles[k].ranOutShape);
        ranOut->setMarkerSize(10);
        ranOut->setColor(Styles[k].color);
        if (k == InkKind) MarkInk(*ranOut);
        // Each plan's marks on a height of their own below the lowest wealth, so none hides another.
        const double at = floor * std::pow(1.35, k + 1);
        for (const ReplayRow& row : r.Rows)
            if (row.Outcomes[static_cast<std::size_t>(k)].RanOut()) ranOut->append(YearOf(row.StartDate), at);
        Attach(*chart, ranOut, x, y);
    }
    return chart;
}

std::unique_ptr<QChart> ReplayChartOf(const MarketData& market, const ProfileState& profile) {
    const Outcome<ReplayResult> replayed = ReplayOfSession(market, profile);
    if (!replayed)
        return NewChart(QStringLiteral("No replay: %1.").arg(QString::fromStdString(replayed.Refused().Message())));
    return ReplayChart(replayed.Value());
}

}  // namespace morv::charts
