#pragma once
// Runs a check in a forked child that file modes bind: as the user nobody when the tests run as
// root (whom no mode stops), as the same user otherwise.
#include <exception>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {

// What fn returned in the child, or a text in angle brackets saying what went wrong.
inline std::string InUnprivilegedChild(const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        constexpr uid_t Nobody = 65534;
        std::string out;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            out = "<could not become nobody>";
        } else {
            try {
                out = fn();
            } catch (const std::exception& e) {
                out = std::string("<threw> ") + e.what();
            }
        }
        for (std::size_t at = 0; at < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<the child failed>";
    return got;
}

}  // namespace morv::test
