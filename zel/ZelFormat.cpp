#include "zel/ZelFormat.h"

#include <algorithm>

#include "zel/ByteReader.h"
#include "zel/RowDecoder.h"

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

    if (width <= detail::kChunk && detail::g_avx512Kernels) return detail::DecodeRecordsAvx512(records, width, height, out);
    if (width >= detail::kAvx2DecodeFrom && detail::g_avx2Kernels) return detail::DecodeRecordsAvx2(records, width, height, out);
    return detail::DecodeRecordsWith<detail::BaselineKernels>(records, width, height, out);
}

// Never written, so every page of it is the system's one page of zeros: runs of background
// are copied from memory that stays in the cache.
const std::uint8_t kZeroBlock[kZeroBlockSize] = {};

namespace {

// Rows as pieces: the background before a span joins the run left by the rows before it.
struct PieceSink {
    static constexpr bool kReadsPixels = false;  // the spans are handed on, not read
    std::vector<std::span<const std::uint8_t>>& pieces;
    std::size_t width;
    std::uint64_t zeros = 0;  // background not yet listed

    void Flush() {
        for (; zeros > 0; zeros -= std::min<std::uint64_t>(zeros, kZeroBlockSize))
            pieces.emplace_back(kZeroBlock, static_cast<std::size_t>(std::min<std::uint64_t>(zeros, kZeroBlockSize)));
    }
    void Empty() { zeros += width; }
    void Span(std::size_t x, const std::uint8_t* pixels, std::size_t length) {
        zeros += x;
        Flush();
        pieces.emplace_back(pixels, length);
        zeros = width - x - length;
    }
};

}  // namespace

bool ImagePieces(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                 std::vector<std::span<const std::uint8_t>>& pieces) {
    pieces.clear();
    if (records.size() / kEmptyRowSize < height) return false;
    PieceSink sink{pieces, width};
    if (!detail::WalkRecords(records, width, height, sink)) return false;
    sink.Flush();
    return true;
}

}  // namespace zel
