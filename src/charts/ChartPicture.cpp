/*
 * Gathers charts into sheets and draws a sheet as a raster image or as SVG. Both forms go through
 * the same grid and the same painting routine, so a chart lands in the same cell in either. A
 * sheet owns its charts; painting only borrows them and puts each into a temporary scene. The PNG
 * and SVG writers build the whole file in memory before storing it, and return an error text on
 * failure or nothing on success.
 */
#include "charts/ChartPicture.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QSvgGenerator>
#include <memory>

#include "charts/ChartBuilders.h"
#include "charts/CrisesChart.h"
#include "charts/ReplayChart.h"
#include "model/AtomicFile.h"
#include "model/FailedStore.h"

namespace morv::charts {

namespace {

// The number of columns shrinks to the number of charts, and rows are rounded up: 7 charts in 2
// columns need (7 + 1) / 2 = 4 rows. No charts still give one blank cell, so the size is never
// zero for a real cell.
QSize SheetSize(std::size_t count, int columns, QSize cell) {
    const int cols = std::max(1, std::min(columns, static_cast<int>(count)));
    const int rows = (static_cast<int>(count) + cols - 1) / cols;
    return {cell.width() * cols, cell.height() * std::max(rows, 1)};
}

// Draws the charts onto painter in rows of `columns`, each into a cell of `cell` pixels.
void PaintCharts(QPainter& painter, const std::vector<QChart*>& charts, int columns, QSize cell) {
    // This must be the same column count as in SheetSize, or charts would land outside the sheet.
    // The lower limit of 1 also keeps the divisions below defined.
    const int cols = std::max(1, std::min(columns, static_cast<int>(charts.size())));
    for (std::size_t k = 0; k < charts.size(); ++k) {
        QChart* chart = charts[k];
        QGraphicsScene scene;
        scene.addItem(chart);
        // The size must be set before the layout is activated, as the axes and the plot area are
        // fitted to it.
        chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(cell)));
        // The chart lays out its axes and series on a posted request; do it now, off screen.
        if (chart->layout()) chart->layout()->activate();
        // Other events waiting in the application's queue run here as well, so the charts being
        // painted must stay alive through whatever those handlers do.
        QCoreApplication::processEvents();
        // Cells fill row by row: with 2 columns, chart 5 goes to column 1 of row 2, both counted
        // from zero.
        const QRectF target(QPointF((static_cast<int>(k) % cols) * cell.width(), (static_cast<int>(k) / cols) * cell.height()),
                            QSizeF(cell));
        scene.render(&painter, target, QRectF(QPointF(0, 0), QSizeF(cell)));
        // The caller keeps the chart: take it back before the scene would delete it.
        scene.removeItem(chart);
    }
}

// The pointers are borrowed and hold only as long as the sheet keeps its charts.
std::vector<QChart*> Raw(const ChartSheet& sheet) {
    std::vector<QChart*> raw;
    for (const auto& c : sheet.charts) raw.push_back(c.get());
    return raw;
}

// Returns nothing on success and a message naming the file on failure. The view refers to the
// bytes without copying them, so they must outlive the write.
std::optional<std::string> Store(const QByteArray& bytes, const std::filesystem::path& file) {
    if (auto failed = FailedStore([&] {
            WriteFileAtomic(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }))
        return "Could not save the picture " + file.string() + ": " + failed->what();
    return std::nullopt;
}

}  // namespace

QImage RenderCharts(const std::vector<QChart*>& charts, int columns, QSize cell) {
    QImage picture(SheetSize(charts.size(), columns, cell), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. The fill also leaves unused cells white, such as the
    // eighth cell of a sheet with 7 charts in 2 columns.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintCharts(painter, charts, columns, cell);
    return picture;
}

QImage Picture(const ChartSheet& sheet) { return RenderCharts(Raw(sheet), sheet.columns); }

// The order of the calls is the order on the sheet. The EV data is made once and shared by three
// charts; without an EV run they show their captions and keep their cells.
ChartSheet AllChartsSheet(const MarketData& market, const ProfileState& profile, const CaseResults& results) {
    ChartSheet sheet;
    sheet.columns = 2;
    auto& charts = sheet.charts;
    charts.push_back(RiskBudgetChart(RiskBudgetOf(profile)));
    charts.push_back(GroupSharesChart(GroupSharesOf(market, profile)));
    const auto ev = EvChartOf(market, results);
    charts.push_back(EvHistogramChart(ev));
    charts.push_back(WealthBandsChart(ev));
    charts.push_back(BankruptcyChart(ev));
    charts.push_back(HistoryChart(HistoryByGroupOf(market.SnP500Data)));
    charts.push_back(ReplayChartOf(market, profile));
    return sheet;
}

ChartSheet EvSheet(const MarketData& market, const CaseResults& results) {
    ChartSheet sheet;
    const auto ev = EvChartOf(market, results);
    sheet.charts.push_back(EvHistogramChart(ev));
    sheet.charts.push_back(WealthBandsChart(ev));
    sheet.charts.push_back(BankruptcyChart(ev));
    return sheet;
}

ChartSheet RiskSheet(const MarketData& market, const ProfileState& profile) {
    ChartSheet sheet;
    sheet.charts.push_back(RiskBudgetChart(RiskBudgetOf(profile)));
    sheet.charts.push_back(GroupSharesChart(GroupSharesOf(market, profile)));
    return sheet;
}

ChartSheet ReplaySheet(const MarketData& market, const ProfileState& profile) {
    ChartSheet sheet;
    sheet.charts.push_back(ReplayChartOf(market, profile));
    return sheet;
}

ChartSheet CrisesSheet(const MarketData& market, const ProfileState& profile) {
    ChartSheet sheet;
    // One call makes both charts, which are then moved out because a unique_ptr cannot be copied.
    CrisesCharts charts = CrisesChartsOf(market, profile);
    sheet.charts.push_back(std::move(charts.drawdown));
    sheet.charts.push_back(std::move(charts.wealth));
    return sheet;
}

QImage AllChartsPicture(const MarketData& market, const ProfileState& profile, const CaseResults& results) {
    return Picture(AllChartsSheet(market, profile, results));
}

QImage EvPicture(const MarketData& market, const CaseResults& results) { return Picture(EvSheet(market, results)); }

QImage RiskPicture(const MarketData& market, const ProfileState& profile) { return Picture(RiskSheet(market, profile)); }

QImage ReplayPicture(const MarketData& market, const ProfileState& profile) {
    return Picture(ReplaySheet(market, profile));
}

std::optional<std::string> WritePng(const QImage& picture, const std::filesystem::path& file) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory comes first, so a picture that is null or cannot be encoded never
    // reaches the file.
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        return "Could not make the PNG picture for " + file.string() + ".";
    return Store(bytes, file);
}

std::optional<std::string> WriteSvg(const ChartSheet& sheet, const std::filesystem::path& file) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The size is worked out with the same columns and cell as the painting below; the two must
    // change together.
    const QSize size = SheetSize(sheet.charts.size(), sheet.columns, ChartCell);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // A pixel of the PNG is a CSS pixel here, so both show at the same size.
    svg.setResolution(96);
    svg.setTitle(QString::fromStdString(file.filename().string()));
    svg.setDescription(QStringLiteral("Charts of Morv"));
    {
        // The inner block ends the painter before the bytes are stored. QSvgGenerator writes out
        // its document when painting ends, so until then the buffer is incomplete.
        QPainter painter;
        if (!painter.begin(&svg)) return "Could not make the SVG picture for " + file.string() + ".";
        // Always on a light background, as the PNG pictures.
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintCharts(painter, Raw(sheet), sheet.columns, ChartCell);
    }
    return Store(bytes, file);
}

}  // namespace morv::charts
