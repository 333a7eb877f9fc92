#include "zel/ZelFormat.h"

#include <algorithm>
#include <cstring>

#include "zel/ByteReader.h"
#include "zel/SmallCopy.h"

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
    // span, the background right of it. Each read is checked against the bytes left.
    const std::uint8_t* const bytes = file.data();
    const std::size_t fileSize = file.size();
    std::size_t pos = *start;
    std::uint8_t* row = out.data();
    for (std::size_t y = 0; y < height; ++y, row += width) {
        if (fileSize - pos < kEmptyRowSize) return false;
        const std::size_t x = bytes[pos] | (std::size_t{bytes[pos + 1]} << 8);
        if (x == kEmptyRow) {
            detail::ZeroBytes(row, width);
            pos += kEmptyRowSize;
            continue;
        }
        if (fileSize - pos < kSpanHeaderSize) return false;
        const std::size_t length = bytes[pos + 2] | (std::size_t{bytes[pos + 3]} << 8);
        pos += kSpanHeaderSize;
        if (length == 0 || x + length > width || fileSize - pos < length) return false;
        detail::ZeroBytes(row, x);
        detail::CopyBytes(row + x, bytes + pos, length);
        detail::ZeroBytes(row + x + length, width - x - length);
        pos += length;
    }
    return true;
}

}  // namespace zel
