#include "common/ReadAhead.h"

#include <cstring>
#include <system_error>

namespace tool {

CReadAhead::~CReadAhead() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();  // the thread finishes a job in progress before it looks at m_stop
}

bool CReadAhead::EnsureThread() {
    if (m_thread.joinable()) return true;
    if (m_tried) return false;
    m_tried = true;
    // On one processor the thread would only take turns with the caller.
    if (std::thread::hardware_concurrency() < 2) return false;
    try {
        m_thread = std::thread(&CReadAhead::Run, this);
    } catch (const std::system_error&) {
        return false;  // no thread to be had: the caller reads for itself
    }
    return true;
}

bool CReadAhead::Start(CFile& file, std::uint64_t offset, std::span<std::uint8_t> into,
                       std::span<const std::uint8_t> prefix) {
    if (m_busy || prefix.size() > into.size() || !EnsureThread()) return false;
    {
        std::lock_guard lock(m_mutex);
        m_job = {&file, offset, into, prefix};
        m_hasJob = true;
        m_finished = false;
    }
    m_wake.notify_one();
    m_busy = true;
    return true;
}

std::size_t CReadAhead::Wait() {
    if (!m_busy) return 0;
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished; });
    m_busy = false;
    return m_got;
}

void CReadAhead::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_hasJob || m_stop; });
        if (!m_hasJob) return;
        const Job job = m_job;
        m_hasJob = false;
        lock.unlock();
        if (!job.prefix.empty()) std::memcpy(job.into.data(), job.prefix.data(), job.prefix.size());
        const std::size_t got = job.file->ReadAt(job.offset, job.into.subspan(job.prefix.size()));
        lock.lock();
        m_got = got;
        m_finished = true;
        m_done.notify_one();
    }
}

}  // namespace tool
