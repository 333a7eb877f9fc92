#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "common/FileIo.h"
#include "common/Series.h"
#include "zel/ZelFormat.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {

using namespace tool;

namespace {

// Writes one raw file with a single write. It counts only when the write and the close
// both succeed: a full disk may show only at close.
bool WriteRawFile(const std::string& name, std::span<const std::uint8_t> image) {
    auto file = CFile::Create(name);
    if (!file) return false;
    const bool written = file->WriteAll(image);
    const bool closed = file->Close();
    return written && closed;
}

}  // namespace

bool CSplitDlg::DumpImages() {
    std::uint64_t done = 0;
    std::uint64_t total = 1;
    // The bank as it is now: it may have changed since the check.
    const auto bank = ReadWholeFile(m_strZelName);
    auto header = bank ? zel::ReadHeader(bank->Bytes()) : std::nullopt;
    if (header && header->fileSize != bank->Size()) header.reset();
    const std::size_t imageBytes = header ? std::size_t{header->width} * header->height : 0;
    // Not value-initialised: a 65535 x 65535 image stays untouched memory until decoded.
    const std::unique_ptr<std::uint8_t[]> buffer(header ? new (std::nothrow) std::uint8_t[imageBytes] : nullptr);
    if (header && buffer) {
        const std::span<std::uint8_t> image(buffer.get(), imageBytes);
        const OrderedRange range = OrderRange(m_nFrom, m_nTo);
        total = range.total;
        // Only images that are in the bank are written: the walk ends at its last image, and
        // at the last table entry the file really holds (a 12-byte file may claim 4294967295
        // images; walking them all would take minutes and find none).
        const std::uint64_t entries = std::min<std::uint64_t>(
            header->imageCount, (bank->Size() - zel::kHeaderSize) / zel::kTableEntrySize);
        if (entries > 0 && range.lo < entries) {
            const std::uint64_t last = std::min<std::uint64_t>(range.hi, entries - 1);
            for (std::uint64_t j = range.lo; j <= last; ++j) {
                const auto index = static_cast<std::uint32_t>(j);
                if (!zel::DecodeImage(bank->Bytes(), *header, index, image)) continue;
                if (WriteRawFile(SeriesName(m_strRawName, index, kRawExtension), image)) ++done;
            }
        }
    }
    ShowResult(Num(done) + " raw files from " + Num(total) + " dumped.");
    return done == total;
}

}  // namespace zelsplit
