#include "engine/EngineState.h"

#include <thread>

namespace morv {

EngineState::EngineState() {
    unsigned n = std::thread::hardware_concurrency();
    CpuCount = n > 0 ? static_cast<int32_t>(n) : 1;
}

TRatioTable FreshRatioTable() {
    TRatioTable t{};
    for (int i = 0; i < RatioTableSize; ++i) {
        t[i].UPROPart = i / 1000.0;
        t[i].VOOPart = 1 - i / 1000.0;
    }
    return t;
}

}  // namespace morv
