#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "common/FileIo.h"
#include "common/ReadWindow.h"
#include "common/Series.h"
#include "zel/ByteReader.h"
#include "zel/ZelFormat.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {

using namespace tool;

namespace {

// The bank's records are read through a window reused from image to image: 512 KiB, or
// one image's largest records if more. Measured on 1 MiB images, a window of eight images
// was slower by a fifth: its bytes had left the processor's cache between the read that
// brought them and the walk over them.
std::size_t WindowCapacity(std::uint64_t imageRecords) {
    constexpr std::uint64_t kMin = 512u << 10;
    return static_cast<std::size_t>(std::max(imageRecords, kMin));
}

// Table entries are read in slices of this many, next to the window over the records.
constexpr std::size_t kTableSlice = 16384;

// Images this wide are written straight from the bank's records and a block of zeros by
// one gathering write, with no decoded copy in between; narrower ones have pieces too
// short for that to pay, and are decoded into one buffer and written with one write.
constexpr std::size_t kGatherFromWidth = 256;

// Writes one raw file from its pieces (a decoded image is one piece). It counts only when
// every byte is written and the close succeeds: a full disk may show only at close.
bool WriteRawFile(const std::string& name, std::span<const std::span<const std::uint8_t>> pieces) {
    auto file = CFile::Create(name);
    if (!file) return false;
    const bool written = file->WriteAll(pieces);
    const bool closed = file->Close();
    return written && closed;
}

}  // namespace

bool CSplitDlg::DumpImages() {
    std::uint64_t done = 0;
    std::uint64_t total = 1;
    // The bank as it is now: it may have changed since the check. Its header must still
    // describe a file of exactly its length.
    auto bank = CFile::OpenRead(m_strZelName);
    const auto length = bank ? bank->Length() : std::nullopt;
    std::uint8_t head[zel::kHeaderSize];
    auto header = length && *length >= zel::kHeaderSize && bank->ReadAt(0, head) == zel::kHeaderSize
                      ? zel::ReadHeader(head)
                      : std::nullopt;
    if (header && header->fileSize != *length) header.reset();
    const bool gather = header && header->width >= kGatherFromWidth;
    const std::size_t imageBytes = header && !gather ? std::size_t{header->width} * header->height : 0;
    // Not value-initialised: a large image stays untouched memory until decoded.
    const std::unique_ptr<std::uint8_t[]> buffer(header && !gather ? new (std::nothrow) std::uint8_t[imageBytes] : nullptr);
    std::vector<std::span<const std::uint8_t>> pieces;
    if (header && (gather || buffer)) {
        const std::span<std::uint8_t> image(buffer.get(), imageBytes);
        const OrderedRange range = OrderRange(m_nFrom, m_nTo);
        total = range.total;
        const std::uint64_t maxRecords = zel::MaxImageRecords(header->width, header->height);
        CReadWindow records(*bank, *length, WindowCapacity(maxRecords));
        // Only images that are in the bank are written: the walk ends at its last image, and
        // at the last table entry the file really holds (a 12-byte file may claim 4294967295
        // images; walking them all would take minutes and find none).
        const std::uint64_t entries =
            std::min<std::uint64_t>(header->imageCount, (*length - zel::kHeaderSize) / zel::kTableEntrySize);
        if (entries > 0 && range.lo < entries) {
            const std::uint64_t last = std::min<std::uint64_t>(range.hi, entries - 1);
            std::uint8_t slice[kTableSlice * zel::kTableEntrySize];
            std::uint64_t sliceFirst = 0;
            std::size_t sliceCount = 0;
            for (std::uint64_t j = range.lo; j <= last; ++j) {
                if (j - sliceFirst >= sliceCount) {
                    sliceFirst = j;
                    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kTableSlice, last - j + 1));
                    sliceCount = bank->ReadAt(zel::kHeaderSize + j * zel::kTableEntrySize,
                                              {slice, want * zel::kTableEntrySize}) / zel::kTableEntrySize;
                    if (sliceCount == 0) break;  // the bank was shortened: no further entries
                }
                zel::ByteReader entry({slice, sliceCount * zel::kTableEntrySize},
                                      static_cast<std::size_t>(j - sliceFirst) * zel::kTableEntrySize);
                const auto start = entry.ReadU32();
                if (!start) continue;
                const auto bytes = records.Bytes(*start, static_cast<std::size_t>(std::min<std::uint64_t>(maxRecords, *length)));
                const auto index = static_cast<std::uint32_t>(j);
                if (gather) {
                    if (!zel::ImagePieces(bytes, header->width, header->height, pieces)) continue;
                    if (WriteRawFile(SeriesName(m_strRawName, index, kRawExtension), pieces)) ++done;
                } else {
                    if (!zel::DecodeRecords(bytes, header->width, header->height, image)) continue;
                    const std::span<const std::uint8_t> whole[] = {image};
                    if (WriteRawFile(SeriesName(m_strRawName, index, kRawExtension), whole)) ++done;
                }
            }
        }
    }
    ShowResult(Num(done) + " raw files from " + Num(total) + " dumped.");
    return done == total;
}

}  // namespace zelsplit
