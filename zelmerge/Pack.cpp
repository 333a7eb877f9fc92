#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "io/FileIo.h"
#include "tool/Series.h"
#include "bank/BankWriter.h"
#include "zelmerge/MergeDlg.h"

namespace zelmerge {

using namespace tool;
using bank::CBankWriter;

namespace {

// Reads raw file `name` into image; false, with an all-zero image, when it is missing or
// shorter than the image (it changed after the check).
bool ReadRawImage(const std::string& name, std::span<std::uint8_t> image) {
    auto file = CFile::OpenRead(name);
    if (file && file->Read(image) == image.size()) return true;
    std::fill(image.begin(), image.end(), std::uint8_t{0});
    return false;
}

}  // namespace

bool CMergeDlg::PackImages() {
    const OrderedRange range = OrderRange(m_nFrom, m_nTo);
    const std::uint64_t count = range.total;
    std::uint64_t packed = 0;
    // The check refuses larger sides; the bank writer refuses them on its own too.
    const bool sizesFit = m_nWidth <= kMaxImageSide && m_nHeight <= kMaxImageSide;
    const std::size_t width = m_nWidth, height = m_nHeight;
    const std::size_t imageBytes = sizesFit ? width * height : 0;
    std::unique_ptr<std::uint8_t[]> image(sizesFit ? new (std::nothrow) std::uint8_t[imageBytes] : nullptr);
    CBankWriter bank;
    if (image && bank.Open(m_strZelName, width, height, count)) {
        std::uint64_t readOk = 0;
        bool fits = true;
        for (std::uint64_t k = 0; k < count && fits; ++k) {
            const auto n = static_cast<std::uint32_t>(range.lo + k);
            const std::span<std::uint8_t> pixels(image.get(), imageBytes);
            if (ReadRawImage(SeriesName(m_strRawName, n, kRawExtension), pixels)) ++readOk;
            fits = bank.Add(pixels);
        }
        if (fits && bank.Commit()) packed = readOk;
    }
    ShowResult(Num(packed) + " raw files from " + Num(count) + " packed.");
    return packed == count;
}

}  // namespace zelmerge
