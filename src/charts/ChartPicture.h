#pragma once
// Charts drawn into one picture with a painter (no window needed), and the PNG file of it.
#include <QChart>
#include <QImage>
#include <QSize>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morv {
struct CaseResults;
struct MarketData;
class ProfileState;
}

namespace morv::charts {

inline constexpr QSize ChartCell{900, 520};

// The charts in rows of `columns`, each drawn into a cell of `cell` pixels on white.
QImage RenderCharts(const std::vector<QChart*>& charts, int columns, QSize cell = ChartCell);

// Charts to be drawn together, in rows of `columns`.
struct ChartSheet {
    std::vector<std::unique_ptr<QChart>> charts;
    int columns = 1;
};

// The picture of a sheet, on white.
QImage Picture(const ChartSheet& sheet);

// The picture sets: every chart of the charts window; the EV run's (wealth, wealth by year and
// bankruptcy by year); the recalculation's (risk budget and UPRO shares); the replay of the
// profile's plan.
ChartSheet AllChartsSheet(const MarketData& market, const ProfileState& profile, const CaseResults& results);
ChartSheet EvSheet(const MarketData& market, const CaseResults& results);
ChartSheet RiskSheet(const MarketData& market, const ProfileState& profile);
ChartSheet ReplaySheet(const MarketData& market, const ProfileState& profile);
// The crises of the profile's plan: worst drawdowns, then the wealth three years later.
ChartSheet CrisesSheet(const MarketData& market, const ProfileState& profile);
QImage AllChartsPicture(const MarketData& market, const ProfileState& profile, const CaseResults& results);
QImage EvPicture(const MarketData& market, const CaseResults& results);
QImage RiskPicture(const MarketData& market, const ProfileState& profile);
QImage ReplayPicture(const MarketData& market, const ProfileState& profile);

// Stores the picture as a PNG file through the atomic writer; the message naming the file when
// that fails, else nullopt.
std::optional<std::string> WritePng(const QImage& picture, const std::filesystem::path& file);
// Stores the sheet as an SVG file (vector graphics, on white) the same way.
std::optional<std::string> WriteSvg(const ChartSheet& sheet, const std::filesystem::path& file);

}  // namespace morv::charts
