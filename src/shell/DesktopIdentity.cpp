#include "shell/DesktopIdentity.h"

#include <QGuiApplication>

// The icons are built into the static library, whose resource the linker would drop unless it
// is named; Q_INIT_RESOURCE must stand outside any namespace.
static void InitProgramIconResource() { Q_INIT_RESOURCE(ProgramIcon); }

namespace morv {

QIcon ProgramIcon() {
    InitProgramIconResource();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/morv/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

void ApplyDesktopIdentity() {
    QGuiApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(DesktopFileName);
    // The X11 class comes from the application name, read when the first window is made.
    QCoreApplication::setApplicationName(WindowClassName);
}

}  // namespace morv
