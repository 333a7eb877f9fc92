#pragma once
// Progress of a long export or import on a terminal: "exported 1200 of 10000" rewritten in
// place on stderr, a few times a second, and cleared at the end. Silent when stderr is not
// a terminal, so that scripts and logs see only the messages.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zeltool {

class CProgress {
public:
    // The first line comes after `firstAfter`, so that a short run shows none at all.
    CProgress(std::FILE* err, std::string verb, std::uint64_t total,
              std::chrono::milliseconds firstAfter = std::chrono::milliseconds(500));
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    void Step(std::uint64_t done) {
        if (m_shown && std::chrono::steady_clock::now() >= m_next) Show(done);
    }
    // Clears the line before a message, so that it is not written into the middle of it.
    void Clear();

private:
    void Show(std::uint64_t done);

    std::FILE* m_err;
    std::string m_verb;
    std::uint64_t m_total;
    bool m_shown;  // a terminal: progress is shown at all
    bool m_onLine = false;
    std::chrono::steady_clock::time_point m_next;
};

}  // namespace zeltool
