#include "shell/Manual.h"

#include <system_error>

namespace morv {

std::filesystem::path ManualBesideProgram(const std::filesystem::path& programDir) {
    return programDir / "README.md";
}

std::filesystem::path InstalledManual(const std::filesystem::path& programDir) {
    return (programDir / ".." / "share" / "doc" / "morv" / "README.md").lexically_normal();
}

std::optional<std::filesystem::path> FindManual(const std::filesystem::path& programDir) {
    for (const auto& place : {ManualBesideProgram(programDir), InstalledManual(programDir)}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(place, ec)) return place;
    }
    return std::nullopt;
}

std::string ManualMissingText(const std::filesystem::path& programDir) {
    return "The manual README.md is missing: it was looked for as " + ManualBesideProgram(programDir).string() +
           " and as " + InstalledManual(programDir).string() + ".";
}

}  // namespace morv
