#pragma once
// Charts drawn into one picture with a painter (no window needed), and the PNG file of it.
#include <QImage>
#include <QSize>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QChart;

namespace morv {
struct CaseResults;
struct MarketData;
class ProfileState;
}

namespace morv::charts {

inline constexpr QSize ChartCell{900, 520};

// The charts in rows of `columns`, each drawn into a cell of `cell` pixels on white.
QImage RenderCharts(const std::vector<QChart*>& charts, int columns, QSize cell = ChartCell);

// The picture sets: every chart of the charts window; the EV run's (wealth, wealth by year and
// bankruptcy by year); the recalculation's (risk budget and UPRO shares); the replay of the
// profile's plan.
QImage AllChartsPicture(const MarketData& market, const ProfileState& profile, const CaseResults& results);
QImage EvPicture(const MarketData& market, const CaseResults& results);
QImage RiskPicture(const MarketData& market, const ProfileState& profile);
QImage ReplayPicture(const MarketData& market, const ProfileState& profile);

// Stores the picture as a PNG file through the atomic writer; the message naming the file when
// that fails, else nullopt.
std::optional<std::string> WritePng(const QImage& picture, const std::filesystem::path& file);

}  // namespace morv::charts
