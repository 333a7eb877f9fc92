#include "zel/ZelFormat.h"

#include <algorithm>
#include <cstring>

#include "zel/ByteReader.h"

namespace zel {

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

namespace {

// Index of the first non-zero byte, or size when there is none. Eight bytes at a time:
// rows of sprites are mostly background, and a byte loop is several times slower here.
std::size_t FirstNonZero(const std::uint8_t* p, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w != 0) break;
    }
    while (i < size && p[i] == 0) ++i;
    return i;
}

// One past the index of the last non-zero byte at or after `from`; `from` when there is none.
std::size_t EndOfNonZero(const std::uint8_t* p, std::size_t from, std::size_t size) {
    std::size_t end = size;
    while (end - from >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + end - 8, 8);
        if (w != 0) break;
        end -= 8;
    }
    while (end > from && p[end - 1] == 0) --end;
    return end;
}

}  // namespace

std::size_t EncodeRow(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
    const std::size_t width = row.size();
    const std::size_t lead = FirstNonZero(row.data(), width);
    if (lead == width) {
        PutU16(out.data(), kEmptyRow);
        return kEmptyRowSize;
    }
    const std::size_t end = EndOfNonZero(row.data(), lead + 1, width);
    const std::size_t length = end - lead;
    PutU16(out.data(), static_cast<std::uint16_t>(lead));
    PutU16(out.data() + 2, static_cast<std::uint16_t>(length));
    std::memcpy(out.data() + kSpanHeaderSize, row.data() + lead, length);
    return kSpanHeaderSize + length;
}

bool DecodeImage(std::span<const std::uint8_t> file, const ZelHeader& header, std::uint32_t k,
                 std::span<std::uint8_t> out) {
    const std::size_t width = header.width;
    const std::size_t height = header.height;
    if (k >= header.imageCount || out.size() != width * height) return false;

    ByteReader table(file, kHeaderSize + std::size_t{k} * kTableEntrySize);
    const auto start = table.ReadU32();
    if (!start) return false;
    // Each row needs at least its 2-byte record: refuse an image that cannot fit before
    // touching the (possibly large) output.
    if (file.size() < *start || (file.size() - *start) / kEmptyRowSize < height) return false;

    // Every output byte is written exactly once: the background left of the span, the
    // span, the background right of it.
    ByteReader r(file, *start);
    std::uint8_t* row = out.data();
    for (std::size_t y = 0; y < height; ++y, row += width) {
        const auto x = r.ReadU16();
        if (!x) return false;
        if (*x == kEmptyRow) {
            if (width != 0) std::memset(row, 0, width);
            continue;
        }
        const auto length = r.ReadU16();
        if (!length || *length == 0 || std::size_t{*x} + *length > width) return false;
        const auto pixels = r.ReadBytes(*length);
        if (!pixels) return false;
        std::memset(row, 0, *x);
        std::memcpy(row + *x, pixels->data(), *length);
        std::memset(row + *x + *length, 0, width - *x - *length);
    }
    return true;
}

}  // namespace zel
