#pragma once
// Parts of one file read through a single reused buffer, for a walk that mostly moves
// forward through the file: the dump reads a bank's images in table order, and reading
// the whole bank first into fresh memory costs more than decoding it (every page of a new
// buffer is faulted in and cleared by the kernel before the read can fill it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "common/FileIo.h"

namespace tool {

class CReadWindow {
public:
    // `length` is the file's length as checked by the caller; nothing past it is read.
    // `capacity` is the buffer's usual size: a request for more grows it to that request.
    CReadWindow(CFile& file, std::uint64_t length, std::size_t capacity);

    // Up to `want` bytes of the file from `offset`. Fewer arrive only past the end of the
    // length, when the file has since been shortened, when a read fails, or when memory is
    // short. The bytes stay valid until the next call.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::size_t want);

    // How many bytes the reads have asked the file for so far.
    std::uint64_t BytesRead() const { return m_bytesRead; }

private:
    bool Reserve(std::size_t size);

    CFile& m_file;
    std::uint64_t m_length;
    std::size_t m_capacity;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_size = 0;          // bytes allocated
    std::uint64_t m_start = 0;       // file offset of m_buffer[0]
    std::size_t m_held = 0;          // bytes of the file held from m_start
    // Bytes read beyond what was asked for. A bank's table may send the walk back and
    // forth; reading ahead at every turn would then read far more than the file holds,
    // so all the reading ahead together stays within one file length.
    std::uint64_t m_readAheadLeft;
    std::uint64_t m_bytesRead = 0;
};

}  // namespace tool
