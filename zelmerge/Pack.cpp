#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "common/AlignUp.h"
#include "common/BufferedWriter.h"
#include "common/FileIo.h"
#include "common/Series.h"
#include "zel/ByteReader.h"
#include "zel/ZelFormat.h"
#include "zelmerge/MergeDlg.h"

namespace zelmerge {

using namespace tool;

namespace {

// The largest length a bank can have: its fileSize field is 32 bits.
constexpr std::uint64_t kMaxBankSize = 0xFFFFFFFFu;

// Reads raw file `name` into image; false, with an all-zero image, when it is missing or
// shorter than the image (it changed after the check).
bool ReadRawImage(const std::string& name, std::span<std::uint8_t> image) {
    auto file = CFile::OpenRead(name);
    if (file && file->Read(image) == image.size()) return true;
    std::fill(image.begin(), image.end(), std::uint8_t{0});
    return false;
}

struct PackBuffers {
    std::unique_ptr<std::uint8_t[]> headerAndTable, image, record;
};

// Every row of every image is encoded into one record buffer, so where it lies counts for
// every row. It is placed with its span on a cache line (the 4-byte header just before)
// and, for rows of up to 4032 pixels, within one page: a store across two pages costs many
// times a plain one, and a buffer lying across a page boundary made the encoding of sprite
// rows of 1024 pixels take 1.8 times as long.
constexpr std::size_t RecordBlockSize(std::size_t width) { return width + zel::kSpanHeaderSize + kPageSize + kCacheLine; }
std::span<std::uint8_t> PlaceRecord(std::uint8_t* block, std::size_t width) {
    return {AlignUp(block, kPageSize) + kCacheLine - zel::kSpanHeaderSize, width + zel::kSpanHeaderSize};
}

}  // namespace

bool CMergeDlg::PackImages() {
    const OrderedRange range = OrderRange(m_nFrom, m_nTo);
    const std::uint64_t count = range.total;
    std::uint64_t packed = 0;
    const std::uint64_t tableEnd = zel::kHeaderSize + zel::kTableEntrySize * count;
    // The check refuses larger sides; this guards the operation on its own.
    const bool sizesFit = m_nWidth <= kMaxImageSide && m_nHeight <= kMaxImageSide && tableEnd <= kMaxBankSize;
    const std::size_t width = m_nWidth, height = m_nHeight;
    const std::size_t imageBytes = width * height;

    PackBuffers buf;
    if (sizesFit) {
        buf.headerAndTable.reset(new (std::nothrow) std::uint8_t[tableEnd]());
        buf.image.reset(new (std::nothrow) std::uint8_t[imageBytes]);
        buf.record.reset(new (std::nothrow) std::uint8_t[RecordBlockSize(width)]);
    }
    CReplaceFile out;
    if (buf.headerAndTable && buf.image && buf.record && out.Open(m_strZelName)) {
        const std::span<std::uint8_t> table(buf.headerAndTable.get(), tableEnd);
        const std::span<std::uint8_t> image(buf.image.get(), imageBytes);
        const std::span<std::uint8_t> record = PlaceRecord(buf.record.get(), width);
        zel::WriteHeader({0, static_cast<std::uint16_t>(m_nWidth), static_cast<std::uint16_t>(m_nHeight),
                          static_cast<std::uint32_t>(count)},
                         table.first<zel::kHeaderSize>());
        // Header and table first (table entries as zero placeholders), then every image front
        // to back; the table and fileSize are written again at the end.
        CBufferedWriter writer(out.File());
        writer.Write(table);
        std::uint64_t running = tableEnd;
        std::uint64_t readOk = 0;
        bool fits = true;
        for (std::uint64_t k = 0; k < count && fits; ++k) {
            const auto n = static_cast<std::uint32_t>(range.lo + k);
            if (ReadRawImage(SeriesName(m_strRawName, n, kRawExtension), image)) ++readOk;
            zel::PutU32(table.data() + zel::kHeaderSize + zel::kTableEntrySize * k, static_cast<std::uint32_t>(running));
            for (std::size_t r = 0; r < height; ++r) {
                const std::size_t size = zel::EncodeRow(image.subspan(r * width, width), record);
                running += size;
                if (running > kMaxBankSize) {
                    fits = false;
                    break;
                }
                writer.Write(record.first(size));
            }
        }
        if (fits) {
            zel::PutU32(table.data(), static_cast<std::uint32_t>(running));
            const bool written = writer.Flush() && out.File().Seek(0) && out.File().WriteAll(table);
            if (written && out.Commit()) packed = readOk;
        }
    }
    ShowResult(Num(packed) + " raw files from " + Num(count) + " packed.");
    return packed == count;
}

}  // namespace zelmerge
