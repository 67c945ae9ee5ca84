#include "engine/WipeZeros.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Workers.h"

namespace morv {

void FindWipeZeros(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out) {
    uint32_t x = AdvanceSeed(seed, static_cast<uint64_t>(from));
    for (int64_t j = from; j < to; ++j)
        if (RandomBelow(x, n) == 0) out.push_back(j);
}

std::vector<int64_t> FindWipeZerosParallel(uint32_t seed, uint32_t n, int64_t to, int32_t workers) {
    const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(to / 65536, 1, std::max(workers, 1)));
    std::vector<std::vector<int64_t>> parts(static_cast<std::size_t>(w));
    RunWorkers(w, [&](int32_t k) {
        FindWipeZeros(seed, n, to * k / w, to * (k + 1) / w, parts[k]);
    });
    std::vector<int64_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace morv
