#include "zel/RowKernels.h"

#include <algorithm>

#include "zel/Avx2Kernels.h"
#include "zel/Avx512Kernels.h"
#include "zel/RecordWalk.h"
#include "zel/RowScan.h"

namespace zel::detail {

// Without AVX-512: rows longer than 64 pixels go to the AVX2 build where the processor has
// it; shorter rows are as fast on the baseline, and the call would cost more than it saves.
std::size_t EncodeRowBaseline(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    if (width > kAvx2EncodeAbove && g_avx2Kernels) return EncodeRowAvx2(row, width, out);
    return EncodeRowWith<BaselineKernels>(row, width, out);
}

namespace {

// Rows as pieces: the background before a span joins the run left by the rows before it.
struct PieceSink {
    static constexpr bool kReadsPixels = false;  // the spans are handed on, not read
    std::vector<std::span<const std::uint8_t>>& pieces;
    std::size_t width;
    const std::uint8_t* zeros;
    std::size_t zeroBlockSize;
    std::uint64_t pending = 0;  // background not yet listed

    void Flush() {
        for (; pending > 0; pending -= std::min<std::uint64_t>(pending, zeroBlockSize))
            pieces.emplace_back(zeros, static_cast<std::size_t>(std::min<std::uint64_t>(pending, zeroBlockSize)));
    }
    void Empty() { pending += width; }
    void Span(std::size_t x, const std::uint8_t* pixels, std::size_t length) {
        pending += x;
        Flush();
        pieces.emplace_back(pixels, length);
        pending = width - x - length;
    }
};

}  // namespace

bool DecodeRows(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                std::span<std::uint8_t> out) {
    if (width <= kChunk && g_avx512Kernels) return DecodeRecordsAvx512(records, width, height, out);
    if (width >= kAvx2DecodeFrom && g_avx2Kernels) return DecodeRecordsAvx2(records, width, height, out);
    return DecodeRecordsWith<BaselineKernels>(records, width, height, out);
}

bool ListPieces(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                const std::uint8_t* zeros, std::size_t zeroBlockSize,
                std::vector<std::span<const std::uint8_t>>& pieces) {
    PieceSink sink{pieces, width, zeros, zeroBlockSize};
    if (!WalkRecords(records, width, height, sink)) return false;
    sink.Flush();
    return true;
}

}  // namespace zel::detail
