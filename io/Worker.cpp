#include "io/Worker.h"

#include <system_error>
#include <utility>

namespace tool {

CWorker::~CWorker() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();  // the thread finishes a job in progress before it looks at m_stop
}

bool CWorker::InBackground() {
    if (m_thread.joinable()) return true;
    if (m_tried) return false;
    m_tried = true;
    // On one processor the thread would only take turns with the caller.
    if (std::thread::hardware_concurrency() < 2) return false;
    try {
        m_thread = std::thread(&CWorker::Run, this);
    } catch (const std::system_error&) {
        return false;  // no thread to be had: jobs run in the caller's thread
    }
    return true;
}

void CWorker::Start(std::function<void()> job) {
    Wait();
    if (!InBackground()) {
        job();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_job = std::move(job);
        m_finished = false;
    }
    m_wake.notify_one();
    m_busy = true;
}

void CWorker::Wait() {
    if (!m_busy) return;
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished; });
    m_busy = false;
}

void CWorker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_job || m_stop; });
        if (!m_job) return;
        const std::function<void()> job = std::move(m_job);
        m_job = nullptr;
        lock.unlock();
        job();
        lock.lock();
        m_finished = true;
        m_done.notify_one();
    }
}

}  // namespace tool
