#pragma once
// One job at a time in a second thread, while the caller goes on: the dump reads the next
// part of a bank, or decodes the next images, while it writes the ones before. Where there
// is no second processor to run it, or no thread can be started, each job runs in the
// caller's thread as it is started, so the caller's code is the same either way.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace tool {

class CWorker {
public:
    // `enabled` false: never a second thread, as where there is one processor.
    explicit CWorker(bool enabled = true) : m_tried(!enabled) {}
    ~CWorker();  // waits for a job in progress, then ends the thread
    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    // Whether jobs run in a second thread here (starts it the first time).
    bool InBackground();
    // Runs `job` in the second thread, after waiting for the job before; without one, runs
    // it here before returning. What the job uses, nothing else may touch until Wait.
    void Start(std::function<void()> job);
    // Waits for the job started last; at once when there is none.
    void Wait();
    // A job was started and not yet waited for.
    bool Busy() const { return m_busy; }

private:
    void Run();

    std::thread m_thread;
    bool m_tried;          // whether the thread has been asked for once
    bool m_busy = false;   // the caller's own record: a job started and not waited for
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job or the end, for the thread
    std::condition_variable m_done;  // a finished job, for the caller
    std::function<void()> m_job;     // the job not yet taken up by the thread
    bool m_finished = true;
    bool m_stop = false;
};

}  // namespace tool
