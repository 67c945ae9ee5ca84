#include "cli/PlotHook.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "cli/CliErrors.h"
#include "cli/Subcommand.h"
#include "cli/TerminalFrontEnd.h"
#include "jobs/Session.h"
#include "model/AtomicFile.h"

namespace morv::cli {

namespace {
constexpr const char* PlotOption = "--plot";
}

std::optional<PlotFormat> PlotFormatOf(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return std::nullopt;
    std::string ext = file.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return PlotFormat::Png;
    if (ext == "svg") return PlotFormat::Svg;
    return std::nullopt;
}

void CheckPlotOption(const Invocation& inv) {
    if (!inv.Has(PlotOption)) return;
    if (!inv.plot)
        throw RequestRefused("This morv-cli was built without charts: --plot " + inv.Value(PlotOption) +
                      " cannot be drawn. Nothing was run.");
    // The picture is written in the format its name says, so a viewer opens what it expects.
    const std::filesystem::path file = inv.Value(PlotOption);
    if (!PlotFormatOf(file.string()))
        throw RequestRefused("--plot " + file.string() + ": the picture is written as PNG or SVG, name it .png or .svg. Nothing was run.");
    // A device, a folder, or a folder that is missing or cannot be written would only be found
    // after a run of minutes, with its results stored and no picture.
    if (const auto problem = SaveTargetProblem(file)) throw RequestRefused(*problem + ". Nothing was run.");
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw RequestRefused("Cannot write file " + file.string() + ": the folder " + folder.string() +
                      " does not exist. Nothing was run.");
    if (!inv.session.Install.WritableProbe(folder))
        throw RequestRefused("Cannot write file " + file.string() + ": the folder " + folder.string() +
                      " cannot be written. Nothing was run.");
}

int PlotAfterRun(Invocation& inv, PlotSet set, int code) {
    if (code != 0 || !inv.Has(PlotOption)) return code;
    const std::string error =
        inv.plot(inv.session.Market, inv.session.Profile, inv.session.Results, set, inv.Value(PlotOption));
    if (error.empty()) return 0;
    inv.ui.ShowError(error);
    return 1;
}

}  // namespace morv::cli
