#include "charts/ChartPicture.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <memory>

#include "charts/ChartBuilders.h"
#include "charts/ReplayChart.h"
#include "model/AtomicFile.h"

namespace morv::charts {

namespace {

using ChartList = std::vector<std::unique_ptr<QChart>>;

QImage Render(const ChartList& charts, int columns) {
    std::vector<QChart*> raw;
    for (const auto& c : charts) raw.push_back(c.get());
    return RenderCharts(raw, columns);
}

}  // namespace

QImage RenderCharts(const std::vector<QChart*>& charts, int columns, QSize cell) {
    const int cols = std::max(1, std::min(columns, static_cast<int>(charts.size())));
    const int rows = (static_cast<int>(charts.size()) + cols - 1) / cols;
    QImage picture(cell.width() * cols, cell.height() * std::max(rows, 1), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t k = 0; k < charts.size(); ++k) {
        QChart* chart = charts[k];
        QGraphicsScene scene;
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(cell)));
        // The chart lays out its axes and series on a posted request; do it now, off screen.
        if (chart->layout()) chart->layout()->activate();
        QCoreApplication::processEvents();
        const QRectF target(QPointF((static_cast<int>(k) % cols) * cell.width(), (static_cast<int>(k) / cols) * cell.height()),
                            QSizeF(cell));
        scene.render(&painter, target, QRectF(QPointF(0, 0), QSizeF(cell)));
        // The caller keeps the chart: take it back before the scene would delete it.
        scene.removeItem(chart);
    }
    return picture;
}

QImage AllChartsPicture(const MarketData& market, const ProfileState& profile, const CaseResults& results) {
    ChartList charts;
    charts.push_back(RiskBudgetChart(RiskBudgetOf(profile)));
    charts.push_back(GroupSharesChart(GroupSharesOf(market, profile)));
    const auto ev = EvChartOf(market, results);
    charts.push_back(EvHistogramChart(ev));
    charts.push_back(WealthBandsChart(ev));
    charts.push_back(BankruptcyChart(ev));
    charts.push_back(HistoryChart(HistoryByGroupOf(market.SnP500Data)));
    charts.push_back(ReplayChartOf(market, profile));
    return Render(charts, 2);
}

QImage EvPicture(const MarketData& market, const CaseResults& results) {
    ChartList charts;
    const auto ev = EvChartOf(market, results);
    charts.push_back(EvHistogramChart(ev));
    charts.push_back(WealthBandsChart(ev));
    charts.push_back(BankruptcyChart(ev));
    return Render(charts, 1);
}

QImage RiskPicture(const MarketData& market, const ProfileState& profile) {
    ChartList charts;
    charts.push_back(RiskBudgetChart(RiskBudgetOf(profile)));
    charts.push_back(GroupSharesChart(GroupSharesOf(market, profile)));
    return Render(charts, 1);
}

QImage ReplayPicture(const MarketData& market, const ProfileState& profile) {
    ChartList charts;
    charts.push_back(ReplayChartOf(market, profile));
    return Render(charts, 1);
}

std::optional<std::string> WritePng(const QImage& picture, const std::filesystem::path& file) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        return "Could not make the PNG picture for " + file.string() + ".";
    try {
        WriteFileAtomic(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const FileError& e) {
        return "Could not save the picture " + file.string() + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace morv::charts
