#include "model/Installation.h"

#include <algorithm>
#include <system_error>

namespace morv {

Installation::Installation(const DataFolders& folders, std::filesystem::path workDir)
    : home_(folders.user), dataDir_(folders.data), workDir_(std::move(workDir)), programDir_(folders.program) {}

std::vector<std::filesystem::path> Installation::ReadmePlaces() const {
    std::vector<std::filesystem::path> places;
    auto add = [&](const std::filesystem::path& place) {
        const std::filesystem::path p = place.lexically_normal();
        if (std::find(places.begin(), places.end(), p) == places.end()) places.push_back(p);
    };
    if (programDir_.empty()) return places;
    add(programDir_ / "README.md");
    add(programDir_ / ".." / "share" / "doc" / "morv" / "README.md");
    return places;
}

std::optional<std::filesystem::path> Installation::FindReadme() const {
    for (const std::filesystem::path& place : ReadmePlaces()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(place, ec)) return place;
    }
    return std::nullopt;
}

std::string Installation::ReadmeName() const {
    const auto readme = FindReadme();
    return readme ? readme->string() : std::string("the README");
}

std::string Installation::ReadmeMissingText() const {
    const auto places = ReadmePlaces();
    if (places.empty()) return "The manual README.md is missing.";
    std::string text = "The manual README.md is missing: it was looked for as ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) text += i + 1 == places.size() ? " and as " : ", as ";
        text += places[i].string();
    }
    return text + ".";
}

}  // namespace morv
