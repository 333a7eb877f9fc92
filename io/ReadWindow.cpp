#include "io/ReadWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tool {

CReadWindow::CReadWindow(CFile& file, std::uint64_t length, std::size_t capacity, bool readAhead)
    : m_file(file), m_length(length), m_capacity(std::max<std::size_t>(capacity, 1)), m_ahead(readAhead),
      m_readAheadLeft(length) {}

bool CReadWindow::Buffer::Reserve(std::size_t bytes) {
    if (bytes <= size) return true;
    // Not value-initialised: the reads fill what is used. The bytes held move along.
    std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[bytes]);
    if (!bigger) return false;
    if (held) std::memcpy(bigger.get(), data.get(), held);
    data = std::move(bigger);
    size = bytes;
    return true;
}

std::span<const std::uint8_t> CReadWindow::Bytes(std::uint64_t offset, std::size_t want) {
    if (offset >= m_length) return {};
    want = static_cast<std::size_t>(std::min<std::uint64_t>(want, m_length - offset));
    m_largestWant = std::max(m_largestWant, want);
    Buffer* current = &m_buffers[m_current];
    std::span<const std::uint8_t> following;  // read ahead, from the current buffer's end on
    if (!current->Holds(offset, want) && m_ahead.Busy()) {
        Buffer& next = m_buffers[1 - m_current];
        m_ahead.Wait();
        const std::size_t got = m_aheadGot;
        // The other buffer holds the end of this one and what followed it.
        const auto kept = static_cast<std::size_t>(m_aheadFrom - next.start);
        next.held = kept + got;
        if (offset >= next.start && offset < m_aheadEnd) {
            m_current = 1 - m_current;
            current = &next;
        } else {
            following = {next.data.get() + kept, got};
        }
    }
    const auto bytes = current->Holds(offset, want)
                           ? std::span<const std::uint8_t>(current->data.get() + (offset - current->start), want)
                           : ReadHere(offset, want, following);
    StartReadingAhead();
    return bytes;
}

// Reads into the current buffer what it does not hold of the request, keeping the part it
// holds, and as much after it as the buffer takes (within what may be read ahead).
// `following` are bytes read ahead from where the current buffer ends; they are taken from
// there rather than read again.
std::span<const std::uint8_t> CReadWindow::ReadHere(std::uint64_t offset, std::size_t want,
                                                    std::span<const std::uint8_t> following) {
    Buffer& b = m_buffers[m_current];
    if (offset >= b.start && offset - b.start <= b.held) {
        const auto skip = static_cast<std::size_t>(offset - b.start);
        // The start of the request is held: move it to the front, read the rest.
        if (skip && b.held > skip) std::memmove(b.data.get(), b.data.get() + skip, b.held - skip);
        b.held -= skip;
    } else {
        b.held = 0;
    }
    b.start = offset;
    if (b.start + b.held != m_aheadFrom) following = {};
    if (!b.Reserve(std::max({m_capacity, want, b.held + following.size()}))) {
        b.held = 0;
        return {};
    }
    if (!following.empty()) {
        std::memcpy(b.data.get() + b.held, following.data(), following.size());
        b.held += following.size();
        if (b.held >= want) return {b.data.get(), want};
    }
    // With a thread to read ahead, only the request is read here; what follows it is read
    // in the background.
    const std::size_t room = m_ahead.InBackground() ? 0 : b.size - want;
    const std::size_t ahead = static_cast<std::size_t>(
        std::min<std::uint64_t>({room, m_readAheadLeft, m_length - offset - want}));
    const std::size_t ask = want + ahead - b.held;
    const std::size_t got = m_file.ReadAt(b.start + b.held, {b.data.get() + b.held, ask});
    m_bytesRead += ask;
    m_readAheadLeft -= ahead;
    b.held += got;
    return {b.data.get(), std::min(b.held, want)};
}

// Starts reading the part after the current buffer into the other one, headed by the
// current buffer's last bytes: as many as the largest request so far, so that a request
// begun in the current buffer is whole in the next.
void CReadWindow::StartReadingAhead() {
    if (m_ahead.Busy() || !m_ahead.InBackground()) return;
    const Buffer& b = m_buffers[m_current];
    const std::uint64_t from = b.start + b.held;
    if (from >= m_length || m_readAheadLeft == 0) return;
    const std::size_t keep = std::min(m_largestWant, b.held);
    const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>({m_capacity, m_readAheadLeft, m_length - from}));
    Buffer& next = m_buffers[1 - m_current];
    next.held = 0;
    if (!next.Reserve(keep + ask)) return;
    next.start = from - keep;
    m_ahead.Start([this, from, into = next.data.get(), prefix = b.data.get() + (b.held - keep), keep, ask] {
        if (keep) std::memcpy(into, prefix, keep);
        m_aheadGot = m_file.ReadAt(from, {into + keep, ask});
    });
    m_aheadFrom = from;
    m_aheadEnd = from + ask;
    m_bytesRead += ask;
    m_readAheadLeft -= ask;
}

}  // namespace tool
