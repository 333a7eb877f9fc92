/*
 * Serves byte ranges of a file out of one reused buffer, so that one read can answer many small
 * requests. Bytes answers from what is held when it can; otherwise it slides the tail that is
 * still useful to the front, has Reserve make room and reads only what is lacking, plus some bytes
 * ahead.
 */
#include "common/ReadWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tool {

CReadWindow::CReadWindow(CFile& file, std::uint64_t length, std::size_t capacity)
    : m_file(file), m_length(length), m_capacity(std::max<std::size_t>(capacity, 1)), m_readAheadLeft(length) {}

bool CReadWindow::Reserve(std::size_t size) {
    if (size <= m_size) return true;
    // Not value-initialised: the reads fill what is used. The bytes held move along.
    std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[size]);
    if (!bigger) return false;
    if (m_held) std::memcpy(bigger.get(), m_buffer.get(), m_held);
    m_buffer = std::move(bigger);
    m_size = size;
    return true;
}

std::span<const std::uint8_t> CReadWindow::Bytes(std::uint64_t offset, std::size_t want) {
    if (offset >= m_length) return {};
    want = static_cast<std::size_t>(std::min<std::uint64_t>(want, m_length - offset));
    if (offset >= m_start && offset - m_start <= m_held) {
        const auto skip = static_cast<std::size_t>(offset - m_start);
        if (m_held - skip >= want) return {m_buffer.get() + skip, want};
        // The start of the request is held: keep it, move it to the front, read the rest.
        if (skip && m_held > skip) std::memmove(m_buffer.get(), m_buffer.get() + skip, m_held - skip);
        m_held -= skip;
    } else {
        m_held = 0;
    }
    m_start = offset;
    if (!Reserve(std::max(m_capacity, want))) {
        m_held = 0;
        return {};
    }
    // m_held never exceeds want here, so ask cannot wrap. With capacity 16 and length 100,
    // Bytes(0, 4) reads 16 bytes; Bytes(10, 10) then keeps 6 and reads 10 from offset 16, of which
    // 6 are ahead.
    const std::size_t ahead = static_cast<std::size_t>(
        std::min<std::uint64_t>({m_size - want, m_readAheadLeft, m_length - offset - want}));
    const std::size_t ask = want + ahead - m_held;
    const std::size_t got = m_file.ReadAt(m_start + m_held, {m_buffer.get() + m_held, ask});
    m_bytesRead += ask;
    m_readAheadLeft -= ahead;
    m_held += got;
    return {m_buffer.get(), std::min(m_held, want)};
}

}  // namespace tool
