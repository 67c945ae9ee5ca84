#pragma once
// Runs body(k) for k = 0..n-1 on n threads and returns when every one has finished.
#include <cstdint>
#include <thread>
#include <vector>

namespace morv {

template <class Body>
void RunWorkers(int32_t n, Body body) {
    if (n == 1) {
        body(0);  // one worker needs no thread of its own
        return;
    }
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) threads.emplace_back([&body, k] { body(k); });
    // jthread joins on destruction, also when starting a later thread throws.
}

}  // namespace morv
