// The desktop program: morv [--home DIR]. DIR is the installation folder with the data and the
// profiles (default: the folder of the executable); the working folder is the current one.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/FrontEnd.h"
#include "model/Session.h"
#include "model/UsageText.h"
#include "shell/MessageBoxes.h"
#include "shell/Shell.h"

namespace {
int Usage(FILE* to, int rc) {
    const std::string options = morv::AlignedColumns({
        {"--home DIR", "the folder holding the data and the profiles (default: the folder of morv)"},
        {"-h, --help", "this text"},
        {"--version", "the version of morv"},
        {"-platform NAME", "and Qt's other options: passed to Qt"},
    });
    std::fprintf(to, "usage: morv [--home DIR]\n%s", options.c_str());
    return rc;
}
}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so they need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Usage(stdout, 0);
        if (arg == "--version") {
            std::printf("morv %s\n", morv::ProgramVersion());
            return 0;
        }
    }
    // Qt takes its own options (-platform, ...) out of argv; what is left is ours.
    QApplication app(argc, argv);
    // Qt takes the system's locale; numbers of the core are "." whatever it says.
    std::setlocale(LC_NUMERIC, "C");
    std::filesystem::path home = QCoreApplication::applicationDirPath().toStdString();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--home" && i + 1 < argc) {
            home = argv[++i];
        } else {
            return Usage(stderr, 2);
        }
    }
    morv::NullFrontEnd none;
    morv::Session session(std::filesystem::absolute(home), std::filesystem::current_path(), none);
    morv::QtMessageBoxes boxes;
    morv::Shell shell(session, boxes);
    app.setQuitOnLastWindowClosed(false);
    if (shell.Start() == morv::StartOutcome::Quit || shell.Ended()) return 0;
    return app.exec();
}
