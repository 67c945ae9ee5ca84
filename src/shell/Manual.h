#pragma once
// The manual: the project's README.md, beside the program in the bundled folder, or installed as
// share/doc/morv/README.md next to the program's bin folder.
#include <filesystem>
#include <optional>
#include <string>

namespace morv {

// The places looked at, in order.
std::filesystem::path ManualBesideProgram(const std::filesystem::path& programDir);
std::filesystem::path InstalledManual(const std::filesystem::path& programDir);
// The first of them that is a file.
std::optional<std::filesystem::path> FindManual(const std::filesystem::path& programDir);
// What the window says when neither is there.
std::string ManualMissingText(const std::filesystem::path& programDir);

}  // namespace morv
