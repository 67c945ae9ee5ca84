#pragma once
// How the desktop knows the program's windows: their icon, and the desktop entry they belong to
// (the Wayland app id; on X11 the window class "morv" that the entry names as StartupWMClass).
#include <QIcon>

namespace morv {

inline constexpr const char* DesktopFileName = "org.morv.Morv";
inline constexpr const char* WindowClassName = "morv";

// The program's icon in every size it ships.
QIcon ProgramIcon();
// Sets the icon and the desktop entry of every window the program opens from now on.
void ApplyDesktopIdentity();

}  // namespace morv
