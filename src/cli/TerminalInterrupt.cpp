#include "cli/TerminalInterrupt.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

#include "model/RunControl.h"

namespace morv::cli {

namespace {
sigset_t InterruptSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    return set;
}

// The default end of an interrupt, as if it had never been taken.
[[noreturn]] void EndAsInterrupted() {
    std::signal(SIGINT, SIG_DFL);
    const sigset_t set = InterruptSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(SIGINT);
    std::_Exit(130);
}
}  // namespace

TerminalInterrupt::TerminalInterrupt(RunControl& run) : run_(run) {
    // A shell that started this program to ignore interrupts (a background job) keeps that.
    struct sigaction old {};
    if (sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    const sigset_t set = InterruptSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    blocked_ = true;
    watcher_ = std::thread([this] { Watch(); });
}

TerminalInterrupt::~TerminalInterrupt() {
    if (!blocked_) return;
    done_ = true;
    watcher_.join();
    // An interrupt that came after the last wait is delivered now and ends the program as usual.
    const sigset_t set = InterruptSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void TerminalInterrupt::Watch() {
    const sigset_t set = InterruptSet();
    const timespec poll{0, 100'000'000};
    bool stopping = false;
    while (!done_) {
        if (sigtimedwait(&set, nullptr, &poll) != SIGINT) continue;
        if (stopping || !run_.RequestStop()) EndAsInterrupted();
        stopping = true;
    }
}

}  // namespace morv::cli
