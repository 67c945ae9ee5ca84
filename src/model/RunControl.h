#pragma once
// How a run is steered and observed: its front end, its clock, and the flags that stop or hold it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "model/FrontEnd.h"
#include "model/SharedText.h"
#include "model/WorkCount.h"

namespace morv {

class RunControl {
public:
    explicit RunControl(FrontEnd& ui);
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    FrontEnd& Ui() const { return *ui_; }
    void SetFrontEnd(FrontEnd& ui) { ui_ = &ui; }

    // Clock and tick count, replaceable for tests and reproducible runs.
    std::function<double()> NowSource;     // local date-time as a day count
    std::function<uint32_t()> TickSource;  // millisecond tick count
    double Now() const { return NowSource(); }
    double Today() const;                  // whole days of Now()
    uint32_t TickCount() const { return TickSource(); }

    // What the engine checks to end a run early: set for good when the program closes, and for the
    // running case alone by RequestStop until EndRun.
    std::atomic<bool> AppClosing{false};
    std::atomic<bool> CalcRunning{false};
    // The program closes: every run ends and nothing more is asked or stored.
    void RequestClose();
    // A case runs from BeginRun (once more is harmless) to EndRun.
    void BeginRun();
    // The user stops the running case: it ends as at a close, storing nothing. False when none
    // runs or the program closes.
    bool RequestStop();
    // The case has returned: a stop of it is over (the program goes on unless it closes). True
    // when it was stopped.
    bool EndRun();
    // The last case was ended by a stop.
    bool LastRunStopped() const { return lastStopped_; }
    // The paths of the running simulation, for the share done; the engine's workers add to it.
    WorkCount& Work() const { return *work_; }

    // A new user's set-up is under way: once closing has begun, nothing of it may be stored.
    bool NewUserPending = false;
    // The program ends during a new user's set-up: every store is skipped then.
    bool StoresHeld() const { return AppClosing && NewUserPending; }
    // What closing asks while a new user's set-up is under way. The calculation sets it at each of
    // its stages while the window may be asking it.
    SharedText CloseQuestion;

private:
    FrontEnd* ui_;
    std::mutex stopMutex_;  // a stop's end must not clear the flag of a close begun meanwhile
    bool closing_ = false;
    bool running_ = false;
    bool stopping_ = false;
    std::atomic<bool> lastStopped_{false};
    std::unique_ptr<WorkCount> work_ = std::make_unique<WorkCount>();
};

}  // namespace morv
