#pragma once
// A child process that holds a store lock, for tests of what another process sees meanwhile.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "model/FileLock.h"

namespace morv::test {

// Forks a child that takes the lock on lockFile, reports that through a pipe and holds it until
// it is killed (by the destructor at the latest) or holdFor has passed.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& lockFile,
                        std::chrono::milliseconds holdFor = std::chrono::milliseconds(20000)) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            try {
                FileLock lock(lockFile, lockFile, std::chrono::milliseconds(0));
                const char c = 'x';
                if (::write(ready[1], &c, 1) != 1) ::_exit(2);
                ::usleep(static_cast<useconds_t>(holdFor.count() * 1000));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (pid_ > 0) Kill();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Held() const { return held_; }
    pid_t Pid() const { return pid_; }
    void Kill() {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    // The child's exit code, -1 when it was killed.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

}  // namespace morv::test
