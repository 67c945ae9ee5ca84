#include "model/Installation.h"

namespace morv {

Installation::Installation(const DataFolders& folders, std::filesystem::path workDir)
    : home_(folders.user), dataDir_(folders.data), workDir_(std::move(workDir)) {}

}  // namespace morv
