// The desktop program: morv [--home DIR]. DIR holds the data and the profiles; without it they
// are found as ChooseDataFolders says. The working folder is the current one.
#include <QApplication>
#include <QStringList>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "model/DataFolders.h"
#include "model/FrontEnd.h"
#include "jobs/Session.h"
#include "model/UsageText.h"
#include "shell/DesktopIdentity.h"
#include "shell/MessageBoxes.h"
#include "shell/Shell.h"

namespace {
int Usage(FILE* to, int rc) {
    const std::string options = morv::AlignedColumns({
        {"--home DIR", "holds the data and the profiles (default: \"files\" below)"},
        {"-h, --help", "this text"},
        {"--version", "the version of morv"},
        {"-platform NAME", "and Qt's other options: passed to Qt"},
    });
    std::fprintf(to, "usage: morv [--home DIR]\n%s%s", options.c_str(), morv::FilesHelp().c_str());
    return rc;
}

// While Qt opens its platform: a fatal message there means no display could be opened, which Qt
// would answer with an abort and a plea to reinstall. Its other messages wait until the platform
// is up, and then go out as Qt would have written them.
QStringList& HeldQtMessages() {
    static QStringList held;
    return held;
}

void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        HeldQtMessages().append(qFormatLogMessage(type, context, text));
        return;
    }
    std::fprintf(stderr,
                 "morv: no display was found (DISPLAY or WAYLAND_DISPLAY names none that can be opened). The desktop "
                 "application needs one; morv-cli works without one (morv-cli --help).\n");
    std::fflush(stderr);
    std::_Exit(2);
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
    const QtMessageHandler qtDefault = qInstallMessageHandler(StartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtDefault);
    for (const QString& line : HeldQtMessages()) std::fprintf(stderr, "%s\n", qPrintable(line));
    HeldQtMessages().clear();
    morv::ApplyDesktopIdentity();
    // Qt takes the system's locale; numbers of the core are "." whatever it says.
    std::setlocale(LC_NUMERIC, "C");
    std::optional<std::filesystem::path> home;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--home" && i + 1 < argc) {
            home = std::filesystem::absolute(argv[++i]);
        } else {
            return Usage(stderr, 2);
        }
    }
    morv::QtMessageBoxes boxes;
    morv::DataFolders folders;
    std::string failed;  // what the message says before the reason
    try {
        folders = morv::ChooseDataFolders(home, QCoreApplication::applicationDirPath().toStdString());
        failed = "Could not make the folder of your files: ";
        morv::SeedUserFolder(folders);
    } catch (const std::exception& e) {
        // Without its folder no profile could be stored: say so rather than lose the user's work later.
        const std::string text = failed + e.what();
        std::fprintf(stderr, "morv: %s\n", text.c_str());
        boxes.Error(text);
        return 1;
    }
    morv::NullFrontEnd none;
    morv::Session session(folders, std::filesystem::current_path(), none);
    morv::Shell shell(session, boxes);
    app.setQuitOnLastWindowClosed(false);
    if (shell.Start() == morv::StartOutcome::Quit || shell.Ended()) return 0;
    return app.exec();
}
