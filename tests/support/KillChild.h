#pragma once
// The kill of a crash test: a forked child does some work, and is killed a given time after it
// said its set-up was done (so the delay does not depend on how long the fork took).
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace morv::test {

struct KilledChild {
    pid_t pid = -1;
    bool killed = false;  // false: the child ended by itself, or never got ready
    int exitCode = 0;     // when it ended by itself
};

// body(ready) runs in the child and must never return; it calls ready() once its set-up is done.
template <class Body>
KilledChild ForkAndKill(std::chrono::microseconds delay, Body body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    KilledChild c;
    c.pid = ::fork();
    if (c.pid < 0) return {};
    if (c.pid == 0) {
        ::close(pipeFds[0]);
        const int readyFd = pipeFds[1];
        body([readyFd] {
            const char go = 1;
            if (::write(readyFd, &go, 1) != 1) ::_exit(4);
        });
        ::_exit(5);
    }
    ::close(pipeFds[1]);
    char go = 0;
    const bool started = ::read(pipeFds[0], &go, 1) == 1;
    ::close(pipeFds[0]);
    std::this_thread::sleep_for(delay);
    ::kill(c.pid, SIGKILL);
    int status = 0;
    if (::waitpid(c.pid, &status, 0) != c.pid) return c;
    c.killed = started && WIFSIGNALED(status);
    c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return c;
}

}  // namespace morv::test
