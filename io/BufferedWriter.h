#pragma once
// Writes a file front to back through a fixed buffer, so that many small records cost few
// system calls; memory does not grow with what is written. Any failed write is remembered
// and reported by Flush.
#include <cstdint>
#include <span>
#include <vector>

#include "io/FileIo.h"

namespace tool {

class CBufferedWriter {
public:
    explicit CBufferedWriter(CFile& file, std::size_t capacity = 256 * 1024) : m_file(file) {
        m_buffer.reserve(capacity);
    }
    void Write(std::span<const std::uint8_t> bytes) {
        if (bytes.size() > m_buffer.capacity() - m_buffer.size()) {
            Flush();
            if (bytes.size() >= m_buffer.capacity()) {
                m_ok = m_file.WriteAll(bytes) && m_ok;
                return;
            }
        }
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    }
    // Writes what the buffer holds; false when this or any earlier write failed.
    bool Flush() {
        if (!m_buffer.empty()) {
            m_ok = m_file.WriteAll(m_buffer) && m_ok;
            m_buffer.clear();
        }
        return m_ok;
    }

private:
    CFile& m_file;
    std::vector<std::uint8_t> m_buffer;
    bool m_ok = true;
};

}  // namespace tool
