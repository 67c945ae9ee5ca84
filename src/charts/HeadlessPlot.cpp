#include "charts/HeadlessPlot.h"

#include <QApplication>
#include <cstdlib>
#include <functional>
#include <memory>

#include "charts/ChartPicture.h"

namespace morv::charts {

namespace {

std::string Plot(const std::function<QImage()>& draw, const std::string& file) {
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        // No display is needed to draw into an image; a platform the user chose still wins.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "morv-cli";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Charts are widgets: drawing them under a plain core application would crash.
        return "Cannot draw " + file + ": the program runs without a widget application.";
    }
    const std::optional<std::string> error = WritePng(draw(), file);
    return error.value_or(std::string());
}

}  // namespace

std::string PlotEvHeadless(const MarketData& market, const CaseResults& results, const std::string& file) {
    return Plot([&] { return EvPicture(market, results); }, file);
}

std::string PlotRisksHeadless(const MarketData& market, const ProfileState& profile, const std::string& file) {
    return Plot([&] { return RiskPicture(market, profile); }, file);
}

std::string PlotReplayHeadless(const MarketData& market, const ProfileState& profile, const std::string& file) {
    return Plot([&] { return ReplayPicture(market, profile); }, file);
}

}  // namespace morv::charts
