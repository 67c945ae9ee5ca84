#pragma once
// Where one run's files are: the installation's read-only data and the folder of the user's own.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    // The manual, README.md, for F1 and for every message that sends the user to it: beside the
    // program (the bundled folder), or <prefix>/share/doc/morv/README.md of a program in
    // <prefix>/bin. Found from the program, not the data: --home DIR holds no manual.
    std::vector<std::filesystem::path> ReadmePlaces() const;
    // The first of them that is a file.
    std::optional<std::filesystem::path> FindReadme() const;
    // Its path, or "the README" when it is nowhere.
    std::string ReadmeName() const;
    // What to say when it is nowhere: the places looked at.
    std::string ReadmeMissingText() const;
    // The executable's folder (none: no manual is looked for).
    const std::filesystem::path& ProgramDir() const { return programDir_; }
    void SetProgramDir(std::filesystem::path dir) { programDir_ = std::move(dir); }

    // Whether a folder can be written; tests make it fail (root can write almost anywhere).
    std::function<bool(const std::filesystem::path&)> WritableProbe = FolderWritable;

private:
    std::filesystem::path home_;
    std::filesystem::path dataDir_;
    std::filesystem::path workDir_;
    std::filesystem::path programDir_;
};

}  // namespace morv
