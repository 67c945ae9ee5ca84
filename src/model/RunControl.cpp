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

}  // namespace morv
