#include "zel/ZelFormat.h"

#include <algorithm>
#include <cstring>

#include "zel/ByteReader.h"
#include "zel/SmallCopy.h"

namespace zel {

namespace {
constexpr std::size_t kPrefetchAhead = 256;
}  // namespace

std::optional<ZelHeader> ReadHeader(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    const auto fileSize = r.ReadU32();
    const auto width = r.ReadU16();
    const auto height = r.ReadU16();
    const auto count = r.ReadU32();
    if (!fileSize || !width || !height || !count) return std::nullopt;
    return ZelHeader{*fileSize, *width, *height, *count};
}

void WriteHeader(const ZelHeader& header, std::span<std::uint8_t, kHeaderSize> out) {
    PutU32(out.data(), header.fileSize);
    PutU16(out.data() + 4, header.width);
    PutU16(out.data() + 6, header.height);
    PutU32(out.data() + 8, header.imageCount);
}

bool DecodeImage(std::span<const std::uint8_t> file, const ZelHeader& header, std::uint32_t k,
                 std::span<std::uint8_t> out) {
    if (k >= header.imageCount) return false;
    ByteReader table(file, kHeaderSize + std::size_t{k} * kTableEntrySize);
    const auto start = table.ReadU32();
    if (!start || *start > file.size()) return false;
    return DecodeRecords(file.subspan(*start), header.width, header.height, out);
}

bool DecodeRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                   std::span<std::uint8_t> out) {
    if (out.size() != width * height) return false;
    // Each row needs at least its 2-byte record: refuse an image that cannot fit before
    // touching the (possibly large) output.
    if (records.size() / kEmptyRowSize < height) return false;

    const std::uint8_t* const bytes = records.data();
    const std::size_t size = records.size();
    std::size_t pos = 0;
    std::uint8_t* row = out.data();
    // Narrow rows (most sprites): the whole row is cleared with a few stores whose pattern
    // depends on the width alone, then the span is stored over it. Three variable-length
    // pieces a row would cost more in branches than the bytes they move.
    const bool narrow = width >= 16 && width <= detail::kInlineLimit;
    for (std::size_t y = 0; y < height; ++y, row += width) {
        // Where the next record begins depends on this one's length: the walk is a chain of
        // loads, and each new cache line would cost a wait for the next level of the cache.
        // Asking for the lines a few records ahead halves it. The hint never faults, so its
        // address is plain arithmetic: it may lie past the records.
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(bytes) + pos + kPrefetchAhead));
        // Each read is checked against the bytes left.
        if (size - pos < kEmptyRowSize) return false;
        const std::size_t x = LoadU16(bytes + pos);
        if (x == kEmptyRow) {
            detail::ZeroBytes(row, width);
            pos += kEmptyRowSize;
            continue;
        }
        if (size - pos < kSpanHeaderSize) return false;
        // One 16-bit load, not two byte loads joined: the length is on the chain.
        const std::size_t length = LoadU16(bytes + pos + 2);
        pos += kSpanHeaderSize;
        if ((length == 0) | (x + length > width) | (size - pos < length)) return false;
        if (narrow) {
            if (length != width) detail::ZeroBytes(row, width);
        } else {
            // Wide rows: each output byte is written once, the background left of the span,
            // the span, the background right of it.
            detail::ZeroBytes(row, x);
            detail::ZeroBytes(row + x + length, width - x - length);
        }
        detail::CopyBytes(row + x, bytes + pos, length);
        pos += length;
    }
    return true;
}

}  // namespace zel
