#pragma once
// Parts of one file read through reused buffers, for a walk that mostly moves forward
// through the file: the dump reads a bank's images in table order, and reading the whole
// bank first into fresh memory costs more than decoding it (every page of a new buffer is
// faulted in and cleared by the kernel before the read can fill it).
//
// Two buffers take turns. While the caller works on the bytes of one, a second thread
// (CWorker) reads the part of the file that follows into the other, starting it with the
// last bytes of the first, so that a request that runs over the end of one buffer is whole
// in the next.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "io/FileIo.h"
#include "io/Worker.h"

namespace tool {

class CReadWindow {
public:
    // `length` is the file's length as checked by the caller; nothing past it is read.
    // `capacity` is how much is read at a time; a request for more is read whole.
    // `readAhead` false keeps all reading in the caller's thread.
    CReadWindow(CFile& file, std::uint64_t length, std::size_t capacity, bool readAhead = true);

    // Up to `want` bytes of the file from `offset`. Fewer arrive only past the end of the
    // length, when the file has since been shortened, when a read fails, or when memory is
    // short. The bytes stay valid until the next call.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::size_t want);

    // How many bytes the reads have asked the file for so far.
    std::uint64_t BytesRead() const { return m_bytesRead; }

private:
    struct Buffer {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;     // bytes allocated
        std::uint64_t start = 0;  // file offset of data[0]
        std::size_t held = 0;     // bytes of the file held from start
        bool Holds(std::uint64_t offset, std::size_t want) const {
            return offset >= start && offset - start <= held && held - (offset - start) >= want;
        }
        bool Reserve(std::size_t size);
    };
    std::span<const std::uint8_t> ReadHere(std::uint64_t offset, std::size_t want, std::span<const std::uint8_t> following);
    void StartReadingAhead();

    CFile& m_file;
    std::uint64_t m_length;
    std::size_t m_capacity;
    std::size_t m_largestWant = 0;  // how much of a buffer's end the next one starts with
    Buffer m_buffers[2];
    int m_current = 0;
    // Fills the other buffer, once started. Declared after the buffers, so that it is
    // destroyed first: its destructor waits for a read in progress into one of them.
    CWorker m_ahead;
    std::uint64_t m_aheadFrom = 0;  // file offsets the read in progress reads from
    std::uint64_t m_aheadEnd = 0;   // and to
    std::size_t m_aheadGot = 0;     // what it read, once waited for
    // Bytes read beyond what was asked for. A bank's table may send the walk back and
    // forth; reading ahead at every turn would then read far more than the file holds,
    // so all the reading ahead together stays within one file length.
    std::uint64_t m_readAheadLeft;
    std::uint64_t m_bytesRead = 0;
};

}  // namespace tool
