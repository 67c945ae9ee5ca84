#include "model/RunControl.h"

#include <chrono>
#include <cmath>

#include "model/Dates.h"

namespace morv {

namespace {
uint32_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

RunControl::RunControl(FrontEnd& ui) : NowSource(SystemNow), TickSource(SteadyMilliseconds), ui_(&ui) {}

double RunControl::Today() const { return std::floor(Now()); }

void RunControl::RequestClose() {
    std::lock_guard lock(stopMutex_);
    closing_ = true;
    AppClosing = true;
}

void RunControl::BeginRun() {
    std::lock_guard lock(stopMutex_);
    running_ = true;
}

bool RunControl::RequestStop() {
    std::lock_guard lock(stopMutex_);
    if (!running_ || AppClosing) return false;
    stopping_ = true;
    AppClosing = true;
    return true;
}

bool RunControl::EndRun() {
    std::lock_guard lock(stopMutex_);
    const bool stopped = stopping_ && !closing_;
    if (stopped) AppClosing = false;
    lastStopped_ = stopped;
    running_ = false;
    stopping_ = false;
    return stopped;
}

}  // namespace morv
