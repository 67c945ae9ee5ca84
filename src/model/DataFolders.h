#pragma once
// Where one run's files live: the installation's read-only data, and the folder of the user's
// own files (Profiles/, SNP_500.txt, startup.ini). A portable installation is both at once.
#include <filesystem>
#include <functional>
#include <optional>

namespace morv {

struct DataFolders {
    std::filesystem::path data;  // price files, mortality tables, credits pages, the bundled history and Demo
    std::filesystem::path user;  // Profiles/, SNP_500.txt, startup.ini
    std::filesystem::path program = {};  // the executable's folder, where the manual is looked for first
};

// True when a file can be made and removed in folder: permissions alone do not say it (root, a
// read-only mount, a full disk).
bool FolderWritable(const std::filesystem::path& folder);

// What the choice of folders looks at, replaceable by tests.
struct FolderProbe {
    std::function<bool(const std::filesystem::path&)> writable = FolderWritable;
    std::function<const char*(const char*)> env;  // none: the process environment
    // The home folder of the account the program runs as; none: the password database.
    std::function<std::optional<std::filesystem::path>()> accountHome;
};

// The home folder of the process's account in the password database; nullopt when it has none.
std::optional<std::filesystem::path> AccountHome();

// --home DIR: everything in DIR. Otherwise the folder of the executable when it holds the data
// and can be written (portable use). Otherwise the data of the executable's folder or of the
// installation's share folder (<prefix>/share/morv beside <prefix>/bin), and the user's files in
// $XDG_DATA_HOME/morv (an absolute one), else ~/.local/share/morv, the home folder being $HOME
// or, without an absolute one (a service, env -i), the account's in the password database.
// Throws std::runtime_error naming the variables when none of them gives a folder: the user's
// files never go beside the executable of an installation.
DataFolders ChooseDataFolders(const std::optional<std::filesystem::path>& home,
                              const std::filesystem::path& executableDir, const FolderProbe& probe = {});

// Makes the user's folder on first use, for its owner only (0700: it holds dates of birth and
// wealth; an existing one open to others is closed), seeded with the installation's SNP_500.txt (when it has
// none) and, when it has no Profiles folder yet, the profile Demo. Nothing to do for a portable
// installation. Throws std::filesystem::filesystem_error naming what could not be made.
void SeedUserFolder(const DataFolders& folders);

}  // namespace morv
