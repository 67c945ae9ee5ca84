#pragma once
// The calculation thread: one case at a time, off the front end's own thread.
#include <atomic>
#include <thread>

#include "jobs/CalculationCase.h"

namespace morv {

class Session;

// What a stopped calculation leaves in the log and the status line.
inline constexpr const char* StoppedLogLine = "The calculation was stopped: nothing of it was stored.";
inline constexpr const char* StoppedStatusText = "Calculating stopped.";

// The thread body, also run directly by the command line: unless the program is ending, the
// controls are disabled, the case runs, and the controls are enabled again (not while ending).
// A case stopped by RequestStop says so once it has returned. Returns the case's result.
bool ExecuteCalculation(Session& s, TCalculationCase c);

class CalculationThread {
public:
    explicit CalculationThread(Session& s) : s_(s) {}
    // Joins a thread still running: the workers of a stopped case end at their next check.
    ~CalculationThread() { Join(); }
    CalculationThread(const CalculationThread&) = delete;
    CalculationThread& operator=(const CalculationThread&) = delete;

    // Starts the case; false when the previous one has not ended yet. A finished thread is
    // joined first.
    bool Start(TCalculationCase c);
    bool Running() const;
    void Join();

private:
    Session& s_;
    std::atomic<bool> busy_{false};
    std::thread thread_;
};

}  // namespace morv
