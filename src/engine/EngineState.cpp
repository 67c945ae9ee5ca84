#include "engine/EngineState.h"

#include <thread>

namespace morv {

EngineState::EngineState() {
    unsigned n = std::thread::hardware_concurrency();
    CpuCount = n > 0 ? static_cast<int32_t>(n) : 1;
}

}  // namespace morv
