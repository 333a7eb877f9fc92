/*
 * Start resets the shared atomics and launches Run, which publishes the counts and the end through
 * them; Wait joins the thread. m_running is a plain bool, so Start, Wait and Running belong to one
 * owning thread.
 */
#include "zelview/core/Job.h"

#include <system_error>

#include "zelview/core/ExportReport.h"

namespace zelview {

CJob::~CJob() {
    // A std::thread destroyed while joinable ends the program, hence the join; cancelling first
    // shortens the wait.
    if (!m_running) return;
    Cancel();
    Wait();
}

bool CJob::Start(Words words, Work work, std::function<void()> ended) {
    if (m_running) return false;
    m_words = std::move(words);
    m_running = true;
    m_ended.store(false, std::memory_order_relaxed);
    m_cancel.store(false, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    m_total.store(0, std::memory_order_relaxed);
    try {
        m_thread = std::thread([this, work = std::move(work), ended = std::move(ended)] { Run(work, ended); });
    } catch (const std::system_error&) {
        // No thread to be had: the work runs here, and the window waits for it as it would.
        Run(work, ended);
    }
    return true;
}

void CJob::Run(const Work& work, const std::function<void()>& ended) {
    tool::WorkControl control;
    control.cancel = &m_cancel;
    control.progress = [this](std::uint64_t done, std::uint64_t total) {
        m_done.store(done, std::memory_order_relaxed);
        m_total.store(total, std::memory_order_relaxed);
        if (m_hook) m_hook(done, total);
    };
    work(control);
    // The release store pairs with the acquire in Ended, so whoever sees true also sees what the
    // work wrote. It comes before ended(), so a window woken by that finds Ended() true.
    m_ended.store(true, std::memory_order_release);
    if (ended) ended();
}

void CJob::Wait() {
    if (!m_running) return;
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
}

std::string CJob::ProgressText() const { return zelview::ProgressText(m_words.doing, Done(), Total(), m_words.things); }

}  // namespace zelview
