#pragma once
// Worker threads kept for the whole run. A search runs hundreds of short batches a second;
// starting and joining a thread per worker and batch cost as much as the batch itself.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace morv {

class WorkerPool {
public:
    // Room for `workers` workers at once: the caller of Run is worker 0, the others are threads.
    explicit WorkerPool(int32_t workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t Capacity() const { return static_cast<int32_t>(threads_.size()) + 1; }

    // Runs body(k) for k = 0..n-1 (n <= Capacity()), worker 0 on the calling thread, and returns
    // when all have finished. One Run at a time; bodies must not throw.
    template <class Body>
    void Run(int32_t n, Body& body) {
        RunErased(n, [](void* b, int32_t k) { (*static_cast<Body*>(b))(k); }, &body);
    }

private:
    using Call = void (*)(void*, int32_t);
    void RunErased(int32_t n, Call call, void* body);
    void Loop(int32_t index);

    std::vector<std::thread> threads_;
    std::atomic<uint32_t> generation_{0};
    std::atomic<int32_t> remaining_{0};
    std::atomic<bool> stop_{false};
    Call call_ = nullptr;
    void* body_ = nullptr;
    int32_t n_ = 0;
};

}  // namespace morv
