#include "model/Installation.h"

#include <system_error>

namespace morv {

Installation::Installation(const DataFolders& folders, std::filesystem::path workDir)
    : home_(folders.user), dataDir_(folders.data), workDir_(std::move(workDir)) {}

std::string Installation::ReadmeName() const {
    for (const std::filesystem::path& readme : {dataDir_.parent_path() / "doc" / "morv" / "README.md", dataDir_ / "README.md"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(readme, ec)) return readme.lexically_normal().string();
    }
    return "the README";
}

}  // namespace morv
