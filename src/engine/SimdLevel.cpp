#include "engine/SimdLevel.h"

#include <cstdlib>
#include <cstring>

namespace morv {

SimdLevel SupportedSimd() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return SimdLevel::Avx512;
    if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
#endif
    return SimdLevel::Plain;
}

SimdLevel ChooseSimd(int32_t wanted) {
    static const SimdLevel supported = SupportedSimd();
    if (wanted < 0) {
        const char* env = std::getenv("MORV_SIMD");
        wanted = 2;
        if (env != nullptr && std::strcmp(env, "plain") == 0) wanted = 0;
        if (env != nullptr && std::strcmp(env, "avx2") == 0) wanted = 1;
    }
    const auto w = static_cast<SimdLevel>(wanted > 2 ? 2 : wanted);
    return w < supported ? w : supported;
}

}  // namespace morv
