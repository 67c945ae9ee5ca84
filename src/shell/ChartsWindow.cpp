#include "shell/ChartsWindow.h"

#include <QChart>
#include <QAbstractAxis>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "charts/ChartBuilders.h"
#include "charts/ChartPicture.h"
#include "charts/ChartTheme.h"
#include "charts/PlanStatusChart.h"
#include "charts/CrisesChart.h"
#include "charts/ReplayChart.h"
#include "charts/ShareExplainChart.h"
#include "jobs/EvOutcome.h"
#include "jobs/ChartCsv.h"
#include "jobs/ChartData.h"
#include "model/AtomicFile.h"
#include "model/FailedStore.h"
#include "shell/MessageBoxes.h"

namespace morv {

namespace {

// A chart alone on its tab; one of two stacked on a tab takes less, so that the window still
// fits a screen of 768 pixels at a scale of 1.25 (some 600 points high).
QChartView* NewView(QWidget* parent, int minHeight = 280) {
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(520, minHeight);
    return view;
}
constexpr int StackedHeight = 190;

// The column of a tab that holds several charts, edge to edge.
QVBoxLayout* NewColumn(QWidget* tab) {
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

// Axis titles longer than a stacked chart's plot area are cut off: in the window they are set
// plain and a point smaller, which keeps them whole.
void PlainAxisTitles(QChart& chart) {
    for (QAbstractAxis* axis : chart.axes()) {
        QFont font = axis->titleFont();
        font.setBold(false);
        if (font.pointSizeF() > 8) font.setPointSizeF(font.pointSizeF() - 1);
        axis->setTitleFont(font);
    }
}

// The view takes the new chart, coloured for the window; the one it showed before is its
// caller's to delete.
void Show(QChartView* view, std::unique_ptr<QChart> chart) {
    charts::ApplyPalette(*chart, view->palette());
    PlainAxisTitles(*chart);
    QChart* old = view->chart();
    view->setChart(chart.release());
    delete old;
}

}  // namespace

ChartsWindow::ChartsWindow(const MarketData& market, const ProfileState& profile, const CaseResults& results,
                           MessageBoxes& boxes)
    : QWidget(nullptr), market_(market), profile_(profile), results_(results), boxes_(boxes) {
    setObjectName("FormCharts");
    setWindowTitle("Morv - Charts");
    resize(960, 720);

    Tabs = new QTabWidget(this);
    RiskView = NewView(this);
    auto* ev = new QWidget(this);
    auto* evColumn = NewColumn(ev);
    EvWealthView = NewView(ev, StackedHeight);
    EvBankruptcyView = NewView(ev, StackedHeight);
    evColumn->addWidget(EvWealthView);
    evColumn->addWidget(EvBankruptcyView);
    auto* bands = new QWidget(this);
    auto* bandsColumn = NewColumn(bands);
    EvBandsView = NewView(bands, StackedHeight);
    PlanStatusView = NewView(bands, StackedHeight);
    bandsColumn->addWidget(EvBandsView);
    bandsColumn->addWidget(PlanStatusView);
    SharesView = NewView(this);
    HistoryView = NewView(this);
    // The replay's starts above, its crises below: the same plan walked through the same days.
    auto* replay = new QWidget(this);
    auto* replayColumn = NewColumn(replay);
    ReplayView = NewView(replay, StackedHeight);
    CrisesDrawdownView = NewView(replay);
    CrisesWealthView = NewView(replay);
    // The bar charts ask for the room of all their labels; the window must still fit small screens.
    for (QChartView* v : {CrisesDrawdownView, CrisesWealthView}) v->setMinimumSize(200, 150);
    auto* crisesRow = new QHBoxLayout;
    crisesRow->addWidget(CrisesDrawdownView);
    crisesRow->addWidget(CrisesWealthView);
    replayColumn->addWidget(ReplayView);
    replayColumn->addLayout(crisesRow);
    Tabs->addTab(RiskView, "Risk budget");
    Tabs->addTab(ev, "EV");
    Tabs->addTab(bands, "Wealth by year");
    Tabs->addTab(SharesView, "UPRO shares");
    Tabs->addTab(HistoryView, "S&&P 500 history");
    Tabs->addTab(replay, "Replay");
    // Why today's share: the curve of the last explanation, made on request (it simulates).
    auto* share = new QWidget(this);
    auto* shareColumn = NewColumn(share);
    ShareView = NewView(share);
    ShareSentence = new QLabel(share);
    ShareSentence->setObjectName("LabelShareSentence");
    ShareSentence->setWordWrap(true);
    ShareSentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonExplainShare = new QPushButton("Explain today's share", share);
    ButtonExplainShare->setObjectName("ButtonExplainShare");
    auto* shareRow = new QHBoxLayout;
    shareRow->addWidget(ShareSentence, 1);
    shareRow->addWidget(ButtonExplainShare);
    shareColumn->addWidget(ShareView, 1);
    shareColumn->addLayout(shareRow);
    Tabs->addTab(share, "Today's share");
    connect(ButtonExplainShare, &QPushButton::clicked, this, [this] {
        if (explainShare) explainShare();
    });

    ButtonSavePng = new QPushButton("Save PNG...", this);
    ButtonSavePng->setObjectName("ButtonSavePng");
    ButtonExportCsv = new QPushButton("Export CSV...", this);
    ButtonExportCsv->setObjectName("ButtonExportCsv");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonExportCsv);
    buttons->addWidget(ButtonSavePng);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Tabs, 1);
    column->addLayout(buttons);

    askFile = [this] {
        return QFileDialog::getSaveFileName(this, "Save the charts", "charts.png", "PNG pictures (*.png)");
    };
    askCsvFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, "Export the chart's numbers", suggested, "CSV files (*.csv)");
    };
    connect(ButtonSavePng, &QPushButton::clicked, this, [this] { SavePngClick(); });
    connect(ButtonExportCsv, &QPushButton::clicked, this, [this] { ExportCsvClick(); });
    Refresh();
}

void ChartsWindow::Refresh() {
    Show(RiskView, charts::RiskBudgetChart(RiskBudgetOf(profile_)));
    const std::optional<EvChartData> ev = EvChartOf(market_, results_);
    Show(EvWealthView, charts::EvHistogramChart(ev));
    Show(EvBankruptcyView, charts::BankruptcyChart(ev));
    Show(EvBandsView, charts::WealthBandsChart(ev));
    Show(SharesView, charts::GroupSharesChart(GroupSharesOf(market_, profile_)));
    Show(HistoryView, charts::HistoryChart(HistoryByGroupOf(market_.SnP500Data)));
    Show(ReplayView, charts::ReplayChartOf(market_, profile_));
    Show(PlanStatusView, charts::PlanStatusChartOf(profile_));
    charts::CrisesCharts crises = charts::CrisesChartsOf(market_, profile_);
    Show(CrisesDrawdownView, std::move(crises.drawdown));
    Show(CrisesWealthView, std::move(crises.wealth));
    Show(ShareView, charts::ShareExplainChart(results_.LastExplain));
    ShareSentence->setText(results_.LastExplain ? QString::fromStdString(ShareExplainSentence(*results_.LastExplain))
                                                : QStringLiteral("Press \"Explain today's share\": it simulates "
                                                                 "today's group at UPRO shares of 0 to 100 %."));
}

bool ChartsWindow::SavePng(const QString& file) {
    const std::optional<std::string> error =
        charts::WritePng(charts::AllChartsPicture(market_, profile_, results_), std::filesystem::path(file.toStdString()));
    if (error) boxes_.Error(*error);
    return !error;
}

void ChartsWindow::SavePngClick() {
    const QString file = askFile ? askFile() : QString();
    if (!file.isEmpty()) SavePng(file);
}

ChartsWindow::ShownCsv ChartsWindow::CsvOfShownTab() const {
    const QWidget* shown = Tabs->currentWidget();
    if (shown == RiskView) return {"risk-budget.csv", RiskBudgetCsv(RiskBudgetOf(profile_)), {}};
    if (shown == SharesView) return {"upro-shares.csv", GroupSharesCsv(GroupSharesOf(market_, profile_)), {}};
    if (shown == HistoryView) return {"snp500-history.csv", HistoryCsv(HistoryByGroupOf(market_.SnP500Data)), {}};
    // The EV tabs; before the first EV run they have nothing to export.
    const std::optional<EvChartData> ev = EvChartOf(market_, results_);
    const std::string noEv = "There is no EV result to export yet: run \"Calculate EV\" first.";
    if (shown == EvBandsView->parentWidget()) return {"wealth-by-year.csv", ev ? WealthBandsCsv(*ev) : std::string(), noEv};
    if (shown == EvWealthView->parentWidget()) return {"ev.csv", ev ? EvCsv(*ev) : std::string(), noEv};
    if (shown == ReplayView->parentWidget()) {
        // Replayed from the session as the chart is, so the file holds the table the chart draws.
        const Outcome<ReplayResult> replayed = ReplayOfSession(market_, profile_);
        if (!replayed) return {"replay.csv", {}, "There is no replay to export: " + replayed.Refused().Message()};
        const Outcome<CrisesResult> crises = CrisesOfSession(market_, profile_);
        if (!crises) return {"replay.csv", {}, "There is no replay to export: " + crises.Refused().Message()};
        // The crises shown below the starts follow as a block of their own.
        return {"replay.csv", ReplayCsv(replayed.Value()) + "\r\n" + CrisesCsv(crises.Value()), {}};
    }
    if (shown == ShareView->parentWidget())
        return {"todays-share.csv", results_.LastExplain ? ShareExplainCsv(*results_.LastExplain) : std::string(),
                "There is no explanation to export yet: press \"Explain today's share\" first."};
    return {"chart.csv", {}, "The chart \"" + Tabs->tabText(Tabs->currentIndex()).toStdString() +
                                 "\" has no CSV export yet."};
}

bool ChartsWindow::ExportCsv(const QString& file) {
    // Made from the session now, so that the file holds what the refreshed chart shows.
    const ShownCsv shown = CsvOfShownTab();
    const std::string& csv = shown.text;
    if (csv.empty()) {
        boxes_.Error(shown.missing);
        return false;
    }
    if (const auto failed = FailedStoreText([&] { WriteFileAtomic(std::filesystem::path(file.toStdString()), csv); })) {
        boxes_.Error(*failed);
        return false;
    }
    return true;
}

void ChartsWindow::ExportCsvClick() {
    // Nothing to export is said before a file name is asked for.
    const ShownCsv shown = CsvOfShownTab();
    if (shown.text.empty()) {
        boxes_.Error(shown.missing);
        return;
    }
    const QString file = askCsvFile ? askCsvFile(QString::fromUtf8(shown.name)) : QString();
    if (!file.isEmpty()) ExportCsv(file);
}

}  // namespace morv
