#include "charts/ShareExplainChart.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

#include "charts/ChartBuilders.h"
#include "charts/ChartTheme.h"
#include "charts/GroupPalette.h"

namespace morv::charts {

namespace {

void Attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

}  // namespace

std::unique_ptr<QChart> ShareExplainChart(const std::optional<ShareExplainResult>& r) {
    auto chart = NewChart(QStringLiteral("Why this share"));
    if (!r || r->Points.empty()) {
        chart->setTitle(QStringLiteral("No explanation yet: press \"Explain today's share\" below"));
        return chart;
    }
    chart->setTitle(QStringLiteral("Chance of running out by the UPRO share of group %1%2 (%3 simulations a share)")
                        .arg(r->Group + 1)
                        .arg(r->TodayGroup ? QStringLiteral(", today's") : QString())
                        .arg(r->Sims));
    auto* plain = new QLineSeries;
    plain->setName(QStringLiteral("Running out"));
    plain->setPen(QPen(PlainLineColor(), 2));
    auto* weighted = new QLineSeries;
    weighted->setName(QStringLiteral("Weighted by the chance to be alive"));
    // A dash as well as a colour tells the two lines apart.
    weighted->setPen(QPen(WeightedLineColor(), 2.5, Qt::DashLine));
    double top = r->BudgetPercent;
    for (const ShareExplainPoint& p : r->Points) {
        plain->append(p.SharePercent, p.RuinPercent);
        weighted->append(p.SharePercent, p.RuinWithProbDeathPercent);
        top = std::max(top, p.RuinPercent);
    }
    plain->setPointsVisible(true);
    top = top > 0 ? top * 1.1 : 1;

    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("UPRO share of the group (%)"));
    x->setRange(0, 100);
    x->setTickCount(11);
    x->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Chance of running out (%)"));
    y->setRange(0, top);
    y->setLabelFormat(QStringLiteral("%.1f"));
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);

    auto* budget = new QLineSeries;
    budget->setName(QStringLiteral("Today's budget %1 %").arg(r->BudgetPercent, 0, 'f', 2));
    budget->setPen(QPen(QColor(200, 40, 40), 1.5, Qt::DotLine));
    budget->append(0, r->BudgetPercent);
    budget->append(100, r->BudgetPercent);
    auto* stored = new QLineSeries;
    stored->setName(QStringLiteral("Stored share %1 %").arg(r->StoredSharePercent, 0, 'f', 2));
    const ShareExplainPoint* at = r->At(r->StoredSharePercent);
    if (at != nullptr) stored->setName(stored->name() + QStringLiteral(": %1 %").arg(at->RuinPercent, 0, 'f', 2));
    stored->setPen(QPen(Qt::black, 1.5, Qt::DashDotLine));
    MarkInk(*stored);
    stored->append(r->StoredSharePercent, 0);
    stored->append(r->StoredSharePercent, y->max());
    if (at != nullptr) {
        auto* mark = new QScatterSeries;
        mark->setMarkerSize(11);
        mark->setColor(PlainLineColor());
        mark->append(at->SharePercent, at->RuinPercent);
        Attach(*chart, mark, x, y);
        chart->legend()->markers(mark).front()->setVisible(false);
    }
    Attach(*chart, plain, x, y);
    Attach(*chart, weighted, x, y);
    Attach(*chart, budget, x, y);
    Attach(*chart, stored, x, y);
    return chart;
}

}  // namespace morv::charts
