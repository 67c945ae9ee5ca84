#include "engine/EngineState.h"

#include <thread>

namespace morv {

EngineState::EngineState() {
    unsigned n = std::thread::hardware_concurrency();
    CpuCount = n > 0 ? static_cast<int32_t>(n) : 1;
    for (int i = 0; i < RatioTableSize; ++i) {
        RatioTable[i].UPROPart = i / 1000.0;
        RatioTable[i].VOOPart = 1 - i / 1000.0;
    }
}

}  // namespace morv
