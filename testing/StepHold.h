#pragma once
// Holds a job on its own thread at a known step, for a test to look at what the caller's
// thread does meanwhile: the job's step hook blocks at count `at` until the test releases it.
// No clock is read: the test waits for the hold, not for time to pass.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace testing_support {

class CStepHold {
public:
    explicit CStepHold(std::uint64_t at) : m_at(at) {}
    // The hook, on the job's thread.
    void operator()(std::uint64_t done, std::uint64_t /*total*/) {
        if (done != m_at) return;
        std::unique_lock lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    // On the test's thread: until the job stands at the step.
    void WaitHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    const std::uint64_t m_at;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false, m_released = false;
};

}  // namespace testing_support
