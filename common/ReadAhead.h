#pragma once
// One read at a time, made by a second thread while the caller goes on: the dump reads the
// next part of a bank while it writes the images of the part before. Where there is no
// second processor to run it, or no thread can be started, nothing runs in the background
// and the caller reads for itself.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "common/FileIo.h"

namespace tool {

class CReadAhead {
public:
    // `enabled` false: never a second thread, as where there is one processor.
    explicit CReadAhead(bool enabled = true) : m_tried(!enabled) {}
    ~CReadAhead();  // waits for a read in progress, then ends the thread
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    // Starts copying `prefix` to the front of `into`, then reading the rest of `into` from
    // `file` at `offset`. `into` and `prefix` must stay valid, and nothing else may write
    // to either, until Wait returns. False (and nothing started) when no read can run in
    // the background; true while a read is in progress or waiting to be collected.
    bool Start(CFile& file, std::uint64_t offset, std::span<std::uint8_t> into, std::span<const std::uint8_t> prefix);
    bool Busy() const { return m_busy; }
    // Whether reads can run in the background here (starts the thread the first time).
    bool Available() { return EnsureThread(); }
    // Waits for the read started last and returns how many bytes of the file it read
    // (not counting the prefix); 0 when none was started.
    std::size_t Wait();

private:
    struct Job {
        CFile* file;
        std::uint64_t offset;
        std::span<std::uint8_t> into;
        std::span<const std::uint8_t> prefix;
    };
    bool EnsureThread();
    void Run();

    std::thread m_thread;
    bool m_tried = false;  // whether the thread has been asked for once
    bool m_busy = false;   // a job was started and not yet collected (caller's side only)
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job or the end, for the thread
    std::condition_variable m_done;  // a finished job, for the caller
    bool m_hasJob = false;
    bool m_finished = false;
    bool m_stop = false;
    Job m_job{};
    std::size_t m_got = 0;
};

}  // namespace tool
