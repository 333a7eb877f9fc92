// EncodeRow then DecodeImage on arbitrary rows: the round trip holds exactly, every record
// is the empty row or a span from the first to the last non-zero pixel, every build of the
// row kernels (baseline, AVX2, AVX-512) gives the same bytes, and the records mapped through
// a table of indices are the mapped image's.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "zel/Avx2Kernels.h"
#include "zel/Avx512Kernels.h"
#include "zel/ByteReader.h"
#include "zel/RecordMap.h"
#include "zel/RecordWalk.h"
#include "zel/RowScan.h"
#include "zel/ZelFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the width; the rest, cut to whole rows, is the image.
    const std::size_t width = (static_cast<std::size_t>(data[0]) | (static_cast<std::size_t>(data[1]) << 8)) % 4097;
    const std::span<const std::uint8_t> pixels(data + 2, size - 2);
    const std::size_t height = width ? std::min<std::size_t>(pixels.size() / width, 0xFFFF) : 3;
    std::vector<std::uint8_t> image(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(width * height));

    std::vector<std::uint8_t> file(zel::kHeaderSize + zel::kTableEntrySize);
    zel::PutU32(file.data() + zel::kHeaderSize, static_cast<std::uint32_t>(file.size()));
    std::vector<std::uint8_t> record(width + zel::kSpanHeaderSize);
    for (std::size_t r = 0; r < height; ++r) {
        const std::span<const std::uint8_t> row(image.data() + r * width, width);
        const std::size_t n = zel::EncodeRow(row, record);
        fuzz::Check(n == 2 || (n > 4 && n <= width + 4), "a record of an impossible size");
        if (n == 2) {
            fuzz::Check(std::all_of(row.begin(), row.end(), [](std::uint8_t p) { return p == 0; }), "a non-empty row as FF FF");
        } else {
            const std::size_t x = std::size_t{record[0]} | (std::size_t{record[1]} << 8);
            const std::size_t len = std::size_t{record[2]} | (std::size_t{record[3]} << 8);
            fuzz::Check(len == n - 4 && row[x] != 0 && row[x + len - 1] != 0, "a span not from first to last non-zero");
        }
        // Every build this processor has gives EncodeRow's record, and writes nothing past it.
        using Build = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*);
        const Build builds[] = {zel::detail::EncodeRowWith<zel::detail::BaselineKernels>,
                                zel::detail::g_avx2Kernels ? zel::detail::EncodeRowAvx2 : nullptr,
                                zel::detail::g_avx512Kernels ? zel::detail::EncodeRowAvx512 : nullptr};
        for (const Build build : builds) {
            if (!build) continue;
            std::vector<std::uint8_t> other(width + zel::kSpanHeaderSize + 64, 0xEE);
            const std::size_t m = build(row.data(), width, other.data());
            fuzz::Check(m == n && std::equal(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(n), record.begin()),
                        "the builds of the kernels give different records");
            fuzz::Check(std::all_of(other.begin() + static_cast<std::ptrdiff_t>(m), other.end(), [](std::uint8_t b) { return b == 0xEE; }),
                        "a build of the kernels wrote past its record");
        }
        file.insert(file.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const zel::ZelHeader header{static_cast<std::uint32_t>(file.size()), static_cast<std::uint16_t>(width),
                                static_cast<std::uint16_t>(height), 1};
    zel::WriteHeader(header, std::span<std::uint8_t, zel::kHeaderSize>(file.data(), zel::kHeaderSize));
    std::vector<std::uint8_t> decoded(width * height, 0xEE);
    fuzz::Check(zel::DecodeImage(file, header, 0, decoded), "an encoded image does not decode");
    fuzz::Check(decoded == image, "the round trip changed the image");
    // The records as the other builds decode them, whole and cut short.
    using Decoder = bool (*)(std::span<const std::uint8_t>, std::size_t, std::size_t, std::span<std::uint8_t>);
    const Decoder decoders[] = {zel::detail::g_avx2Kernels ? zel::detail::DecodeRecordsAvx2 : nullptr,
                                zel::detail::g_avx512Kernels ? zel::detail::DecodeRecordsAvx512 : nullptr};
    const std::span<const std::uint8_t> records(file.data() + zel::kHeaderSize + zel::kTableEntrySize,
                                                file.size() - zel::kHeaderSize - zel::kTableEntrySize);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, records.size() / 2}) {
        if (cut > records.size() || records.size() - cut < 2 * height) continue;
        std::vector<std::uint8_t> a(width * height);
        const bool okA = zel::detail::DecodeRecordsWith<zel::detail::BaselineKernels>(records.first(records.size() - cut), width, height, a);
        for (const Decoder decode : decoders) {
            if (!decode) continue;
            std::vector<std::uint8_t> b(width * height);
            const bool okB = decode(records.first(records.size() - cut), width, height, b);
            fuzz::Check(okA == okB && (!okA || a == b), "the builds of the kernels decode differently");
        }
    }
    // The records mapped through a table are the records of the image mapped, whole or cut.
    std::array<std::uint8_t, 256> map{};
    for (std::size_t i = 1; i < 256; ++i) map[i] = static_cast<std::uint8_t>(1 + (i * 13 + data[0]) % 255);
    zel::CRecordMapper mapper(map);
    std::vector<std::uint8_t> mapped;
    fuzz::Check(mapper.Map(records, width, height, mapped), "whole records are refused by the mapper");
    std::vector<std::uint8_t> remapped(width * height);
    fuzz::Check(zel::DecodeRecords(mapped, width, height, remapped), "mapped records do not decode");
    for (std::size_t i = 0; i < image.size(); ++i) fuzz::Check(remapped[i] == map[image[i]], "a mapped pixel is not its index's");
    if (records.size() > 2)
        fuzz::Check(mapper.Map(records.first(records.size() / 2), width, height, mapped) ==
                        zel::DescribeRecords(records.first(records.size() / 2), width, height).fault.empty(),
                    "the mapper and the report disagree on records cut short");
    // The same bytes read as a bank of their own must never read outside them, and the
    // plain walk that describes an image agrees with the decoder on whether it is whole.
    if (auto raw = zel::ReadHeader(pixels); raw && std::size_t{raw->width} * raw->height <= (1u << 20)) {
        std::vector<std::uint8_t> out(std::size_t{raw->width} * raw->height);
        for (std::uint32_t k = 0; k < std::min<std::uint32_t>(raw->imageCount, 4); ++k)
            fuzz::Check(zel::DescribeImage(pixels, *raw, k).fault.empty() == zel::DecodeImage(pixels, *raw, k, out),
                        "the report and the decoder disagree on an image");
    }
    return 0;
}
