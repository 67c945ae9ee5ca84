#pragma once
// The id of a process that has ended and been reaped, for files that name their writer: no
// process runs under it now, so what it left counts as stale.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {

inline pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return pid;
}

}  // namespace morv::test
