#include "jobs/CalculationThread.h"

#include "jobs/Cases.h"
#include "jobs/Session.h"

namespace morv {

bool ExecuteCalculation(Session& s, TCalculationCase c) {
    if (s.Run.AppClosing) {
        s.Run.CalcRunning = false;
        return false;
    }
    s.Run.Ui().EnableControls(false);
    const bool done = RunCalculationCase(s, c);
    if (!s.Run.AppClosing) s.Run.Ui().EnableControls(true);
    return done;
}

bool CalculationThread::Start(TCalculationCase c) {
    if (Running()) return false;
    Join();
    busy_ = true;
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
