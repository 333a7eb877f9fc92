#pragma once
// A long piece of the viewer's work (an export, the reading of the pictures an insert brings,
// a save) on a second thread, while the window goes on painting and answering: its count as
// it grows, its cancel flag, and the words of its progress. The window starts it, shows its
// progress once it has taken a moment, and takes its result on its own thread when it ends.
// What the work reads, nothing may change until then: the viewer refuses its steps meanwhile.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "io/WorkControl.h"

namespace zelview {

class CJob {
public:
    // How the progress names the work: "Exporting" ... "images".
    struct Words {
        std::string doing;
        std::string things;
    };
    using Work = std::function<void(const tool::WorkControl& control)>;

    CJob() = default;
    ~CJob();  // a job still running is cancelled and waited for
    CJob(const CJob&) = delete;
    CJob& operator=(const CJob&) = delete;

    // Runs `work` on a second thread (where none can be started: here, before returning).
    // `ended` is called on that thread once the work has returned: the window wakes its own
    // thread with it, which then calls Wait. False when a job is running already.
    bool Start(Words words, Work work, std::function<void()> ended);
    // Started and not yet waited for.
    bool Running() const { return m_running; }
    // The work has returned (Wait then returns at once).
    bool Ended() const { return m_ended.load(std::memory_order_acquire); }
    // Ends the thread of a job that has ended, or waits for it to end.
    void Wait();

    // Asks the work to stop at its next step.
    void Cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    bool CancelAsked() const { return m_cancel.load(std::memory_order_relaxed); }

    std::uint64_t Done() const { return m_done.load(std::memory_order_relaxed); }
    std::uint64_t Total() const { return m_total.load(std::memory_order_relaxed); }
    // "Exporting 1,200 of 100,000 images…".
    std::string ProgressText() const;

    // For tests: called on the job's thread at each count the work reports, after the count
    // is kept, so that a test can hold a job at a known step. Set it before Start.
    void SetStepHook(std::function<void(std::uint64_t done, std::uint64_t total)> hook) { m_hook = std::move(hook); }

private:
    void Run(const Work& work, const std::function<void()>& ended);

    Words m_words;
    std::thread m_thread;
    bool m_running = false;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<std::uint64_t> m_done{0}, m_total{0};
    std::function<void(std::uint64_t, std::uint64_t)> m_hook;
};

}  // namespace zelview
