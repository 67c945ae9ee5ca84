#include "charts/HeadlessPlot.h"

#include <QApplication>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "charts/ChartPicture.h"
#include "charts/PlanStatusChart.h"
#include "charts/ShareExplainChart.h"
#include "jobs/EvOutcome.h"

namespace morv::charts {

namespace {

// Qt's own notes (no XDG_RUNTIME_DIR, fonts, ...) say nothing to a user of the command line:
// only a fatal one, which ends the program, still reaches stderr.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) std::fprintf(stderr, "morv-cli: %s\n", qPrintable(text));
}

class QuietQtScope {
public:
    QuietQtScope() : previous_(qInstallMessageHandler(QuietQt)) {}
    ~QuietQtScope() { qInstallMessageHandler(previous_); }
    QuietQtScope(const QuietQtScope&) = delete;
    QuietQtScope& operator=(const QuietQtScope&) = delete;

private:
    QtMessageHandler previous_;
};

// The file's name says the format: .svg is drawn as vector graphics, anything else as PNG
// (morv-cli refuses other names before the run).
bool IsSvgName(const std::string& file) {
    if (file.size() < 4) return false;
    std::string ext = file.substr(file.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

std::string Plot(const std::function<ChartSheet()>& sheet, const std::string& file) {
    const QuietQtScope quiet;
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
    const std::optional<std::string> error = IsSvgName(file) ? WriteSvg(sheet(), file) : WritePng(Picture(sheet()), file);
    return error.value_or(std::string());
}

}  // namespace

std::string PlotEvHeadless(const MarketData& market, const CaseResults& results, const std::string& file) {
    return Plot([&] { return EvSheet(market, results); }, file);
}

std::string PlotRisksHeadless(const MarketData& market, const ProfileState& profile, const std::string& file) {
    return Plot([&] { return RiskSheet(market, profile); }, file);
}

std::string PlotReplayHeadless(const MarketData& market, const ProfileState& profile, const std::string& file) {
    return Plot([&] { return ReplaySheet(market, profile); }, file);
}

std::string PlotStatusHeadless(const ProfileState& profile, const std::string& file) {
    return Plot(
        [&] {
            ChartSheet sheet;
            sheet.charts.push_back(PlanStatusChartOf(profile));
            return sheet;
        },
        file);
}

std::string PlotCrisesHeadless(const MarketData& market, const ProfileState& profile, const std::string& file) {
    return Plot([&] { return CrisesSheet(market, profile); }, file);
}

std::string PlotExplainHeadless(const CaseResults& results, const std::string& file) {
    return Plot([&] {
        ChartSheet sheet;
        sheet.charts.push_back(ShareExplainChart(results.LastExplain));
        return sheet;
    }, file);
}

}  // namespace morv::charts
