#pragma once
// Ctrl+C at the command line: while a calculation runs it is stopped and stores nothing; at any
// other time, or pressed again once the stop is under way, the program ends as usual.
#include <atomic>
#include <thread>

namespace morv {
class RunControl;
}

namespace morv::cli {

// The exit code of a run whose calculation Ctrl+C stopped.
inline constexpr int InterruptedExit = 130;

class TerminalInterrupt {
public:
    // Takes SIGINT for the threads this thread starts from now on (the calculation's among them).
    explicit TerminalInterrupt(RunControl& run);
    ~TerminalInterrupt();
    TerminalInterrupt(const TerminalInterrupt&) = delete;
    TerminalInterrupt& operator=(const TerminalInterrupt&) = delete;

private:
    void Watch();

    RunControl& run_;
    std::atomic<bool> done_{false};
    bool blocked_ = false;
    std::thread watcher_;
};

}  // namespace morv::cli
