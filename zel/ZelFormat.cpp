#include "zel/ZelFormat.h"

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
    PutU32(out.data() + kFileSizeOffset, header.fileSize);
    PutU16(out.data() + kWidthOffset, header.width);
    PutU16(out.data() + kHeightOffset, header.height);
    PutU32(out.data() + kImageCountOffset, header.imageCount);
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
    return detail::DecodeRows(records, width, height, out);
}

// Never written, so every page of it is the system's one page of zeros: runs of background
// are copied from memory that stays in the cache.
const std::uint8_t kZeroBlock[kZeroBlockSize] = {};

bool ImagePieces(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                 std::vector<std::span<const std::uint8_t>>& pieces) {
    pieces.clear();
    if (records.size() / kEmptyRowSize < height) return false;
    return detail::ListPieces(records, width, height, kZeroBlock, kZeroBlockSize, pieces);
}

}  // namespace zel
