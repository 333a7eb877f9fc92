#pragma once
// How the caller of a long piece of file work watches it and stops it: the count as it
// grows, on the thread that does the work, and a flag the work reads between its steps.
#include <atomic>
#include <cstdint>
#include <functional>

namespace tool {

struct WorkControl {
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    const std::atomic<bool>* cancel = nullptr;

    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void Progress(std::uint64_t done, std::uint64_t total) const {
        if (progress) progress(done, total);
    }
};

}  // namespace tool
