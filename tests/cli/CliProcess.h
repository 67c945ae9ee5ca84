#pragma once
// Runs the built morv-cli as a process of its own, for tests of two processes at once.
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CliRun.h"
#include "support/TempDir.h"

namespace morv::test {

// The built morv-cli as a process of its own, its output streams kept in files.
class CliProcess {
public:
    // workDir: the folder it starts in; empty: this one.
    CliProcess(std::vector<std::string> args, const std::filesystem::path& outFile, const std::filesystem::path& errFile,
               const std::filesystem::path& workDir = {})
        : out_(outFile), err_(errFile) {
        args.insert(args.begin(), (std::filesystem::path(MORV_INSTALL_DIR) / "morv-cli").string());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&files, workDir.c_str());
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~CliProcess() {
        if (pid_ > 0) Wait();
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit code (-1 when it did not start or did not exit) and both outputs.
    CliResult Wait() {
        int status = 0;
        const bool exited = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status);
        pid_ = -1;
        return {exited ? WEXITSTATUS(status) : -1, TempDir::Read(out_), TempDir::Read(err_)};
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path out_, err_;
};

}  // namespace morv::test
