#pragma once
// Where one run's files are: the installation's read-only data and the folder of the user's own.
#include <filesystem>
#include <functional>
#include <string>

#include "model/DataFolders.h"

namespace morv {

class Installation {
public:
    // workDir: the folder the program was started from.
    Installation(const DataFolders& folders, std::filesystem::path workDir);

    // The folder of the user's files: Profiles/, SNP_500.txt, startup.ini.
    const std::filesystem::path& Home() const { return home_; }
    // The installation's read-only data: price files, mortality tables, credits pages.
    const std::filesystem::path& DataDir() const { return dataDir_; }
    const std::filesystem::path& WorkDir() const { return workDir_; }
    std::filesystem::path ProfilesDir() const { return home_ / "Profiles"; }
    std::filesystem::path StartupIni() const { return home_ / "startup.ini"; }
    std::filesystem::path SnP500File() const { return home_ / "SNP_500.txt"; }
    std::filesystem::path PricesDir() const { return dataDir_ / "Prices"; }
    std::filesystem::path ProbDeathDir() const { return dataDir_ / "Prob_Death"; }
    // Where the README is for the user to read: <prefix>/share/doc/morv/README.md of an
    // installed program, README.md beside a portable one; "the README" when neither is there.
    std::string ReadmeName() const;

    // Whether a folder can be written; tests make it fail (root can write almost anywhere).
    std::function<bool(const std::filesystem::path&)> WritableProbe = FolderWritable;

private:
    std::filesystem::path home_;
    std::filesystem::path dataDir_;
    std::filesystem::path workDir_;
};

}  // namespace morv
