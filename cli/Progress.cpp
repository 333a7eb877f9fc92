/*
 * Keeps one counter line on the terminal, rewritten in place by Show and erased by Clear, with a
 * steady-clock deadline that paces the rewrites.
 */
#include "cli/Progress.h"

#include <unistd.h>

namespace zeltool {

namespace {
constexpr auto kEvery = std::chrono::milliseconds(100);
}  // namespace

CProgress::CProgress(std::FILE* err, std::string verb, std::uint64_t total, std::chrono::milliseconds firstAfter)
    : m_err(err), m_verb(std::move(verb)), m_total(total), m_shown(::isatty(::fileno(err)) == 1),
      m_next(std::chrono::steady_clock::now() + firstAfter) {}

CProgress::~CProgress() { Clear(); }

void CProgress::Show(std::uint64_t done) {
    std::fprintf(m_err, "\r%s %llu of %llu", m_verb.c_str(), static_cast<unsigned long long>(done),
                 static_cast<unsigned long long>(m_total));
    std::fflush(m_err);
    m_onLine = true;
    m_next = std::chrono::steady_clock::now() + kEvery;
}

void CProgress::Clear() {
    // Nothing is on the line until Show has run, so a stream that is not a terminal never receives
    // the escape sequence below, even from the destructor.
    if (!m_onLine) return;
    std::fputs("\r\033[K", m_err);
    std::fflush(m_err);
    m_onLine = false;
}

}  // namespace zeltool
