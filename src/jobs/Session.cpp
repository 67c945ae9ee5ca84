#include "jobs/Session.h"

namespace morv {

Session::Session(const std::filesystem::path& home, std::filesystem::path workDir, FrontEnd& ui)
    : Session(DataFolders{home, home}, std::move(workDir), ui) {}

Session::Session(const DataFolders& folders, std::filesystem::path workDir, FrontEnd& ui)
    : Install(folders, std::move(workDir)), Run(ui), Profile(Install.ProfilesDir()) {}

}  // namespace morv
