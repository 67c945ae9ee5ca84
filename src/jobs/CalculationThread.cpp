#include "jobs/CalculationThread.h"

#include "jobs/Cases.h"
#include "jobs/Session.h"

namespace morv {

bool ExecuteCalculation(Session& s, TCalculationCase c) {
    s.Run.BeginRun();
    const bool runs = !s.Run.AppClosing;
    bool done = false;
    if (runs) {
        s.Run.Ui().EnableControls(false);
        done = RunCalculationCase(s, c);
    } else {
        s.Run.CalcRunning = false;
    }
    // Also a stop asked before the case began.
    const bool stopped = s.Run.EndRun();
    if (stopped) {
        s.Run.Ui().AddLogLine(StoppedLogLine);
        s.Run.Ui().FinishCalcStatus(StoppedStatusText);
    }
    if ((runs || stopped) && !s.Run.AppClosing) s.Run.Ui().EnableControls(true);
    return done;
}

bool CalculationThread::Start(TCalculationCase c) {
    if (Running()) return false;
    Join();
    busy_ = true;
    // A stop asked right after the start, before the thread has begun, still counts.
    s_.Run.BeginRun();
    thread_ = std::thread([this, c] {
        ExecuteCalculation(s_, c);
        busy_ = false;
    });
    return true;
}

bool CalculationThread::Running() const { return busy_; }

void CalculationThread::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace morv
