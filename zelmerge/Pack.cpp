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

// A raw file is read this many bytes at a time (at least one row): an image of 65535 x 65535
// is packed in the memory of a few rows, and a sprite in one read.
constexpr std::size_t kReadBytes = std::size_t{1} << 20;

// Raw file `name` into the bank as its next image, row by row through `rows` (a whole number
// of rows); false, with an all-zero image, when it is missing or shorter than the image (it
// changed after the check).
bool PackRawImage(const std::string& name, std::size_t width, std::size_t height, std::span<std::uint8_t> rows,
                  CBankWriter& bank, bool& fits) {
    auto file = CFile::OpenRead(name);
    const std::size_t imageBytes = width * height;
    if (imageBytes <= rows.size()) {
        // An image of one read (a sprite): read, then encoded at once.
        const std::span<std::uint8_t> image = rows.first(imageBytes);
        const bool whole = file && file->Read(image) == image.size();
        if (!whole) std::fill(image.begin(), image.end(), std::uint8_t{0});
        fits = bank.Add(image);
        return whole;
    }
    const auto length = file ? file->Length() : std::nullopt;
    bool whole = length && *length >= std::uint64_t{imageBytes};
    fits = bank.BeginImage();
    const std::size_t perRead = std::max<std::size_t>(1, rows.size() / std::max<std::size_t>(width, 1));
    for (std::size_t y = 0; y < height && fits; y += perRead) {
        const std::size_t n = std::min(perRead, height - y);
        const std::span<std::uint8_t> part = rows.first(n * width);
        if (!whole || file->Read(part) != part.size()) {
            whole = false;
            std::fill(part.begin(), part.end(), std::uint8_t{0});
        }
        for (std::size_t r = 0; r < n && fits; ++r) fits = bank.AddRow(part.subspan(r * width, width));
    }
    fits = fits && bank.EndImage();
    return whole;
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
    const std::size_t bufferBytes = width == 0 ? 0 : std::max(width, std::min(imageBytes, kReadBytes / width * width));
    std::unique_ptr<std::uint8_t[]> rows(sizesFit ? new (std::nothrow) std::uint8_t[std::max<std::size_t>(bufferBytes, 1)] : nullptr);
    // The writer's lock on the bank while it is made: another writer of it waits its turn.
    std::string why;
    const auto lock = tool::CFileLock::Take(m_strZelName, {}, why);
    CBankWriter bank;
    m_writeFailure.clear();
    if (rows && bank.Open(m_strZelName, width, height, count)) {
        std::uint64_t readOk = 0;
        bool fits = true;
        for (std::uint64_t k = 0; k < count && fits; ++k) {
            const auto n = static_cast<std::uint32_t>(range.lo + k);
            if (PackRawImage(SeriesName(m_strRawName, n, kRawExtension), width, height, {rows.get(), bufferBytes}, bank, fits))
                ++readOk;
        }
        if (fits && bank.Commit()) packed = readOk;
        else if (fits && !bank.Why().empty()) m_writeFailure = m_strZelName + ": " + bank.Why();
        else if (fits && bank.TargetChanged()) m_writeFailure = m_strZelName + " was changed by another program; nothing was written";
    } else if (rows && !bank.Why().empty()) {
        m_writeFailure = m_strZelName + ": " + bank.Why();
    }
    ShowResult(Num(packed) + " raw files from " + Num(count) + " packed.");
    return packed == count;
}

}  // namespace zelmerge
