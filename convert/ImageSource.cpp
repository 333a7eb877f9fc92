/*
 * Hands out images as palette indices, whole or a row at a time through cursors that own what they
 * read from. A bank file's images come off one forward walk over its records, which whole decoding
 * and row reading share, so each image is taken by one or the other, in walk order. Scaling wraps
 * another source's cursor and repeats its pixels and rows, so a large image need not be held to be
 * enlarged.
 */
#include "convert/ImageSource.h"

#include <algorithm>

#include "zel/ZelFormat.h"

namespace convert {

namespace {

// A decoded image, handed on a row at a time.
class CPixelCursor : public IRowCursor {
public:
    CPixelCursor(std::vector<std::uint8_t> pixels, std::size_t width) : m_pixels(std::move(pixels)), m_width(width) {}
    bool Next(std::span<std::uint8_t> row) override {
        if (row.size() != m_width || m_at + m_width > m_pixels.size()) return false;
        std::copy_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(m_at), m_width, row.begin());
        m_at += m_width;
        return true;
    }

private:
    std::vector<std::uint8_t> m_pixels;
    std::size_t m_width, m_at = 0;
};

// Another cursor's rows, each pixel `scale` times across and each row `scale` times down.
class CScaledCursor : public IRowCursor {
public:
    CScaledCursor(std::unique_ptr<IRowCursor> source, std::size_t width, std::uint32_t scale)
        : m_source(std::move(source)), m_small(width), m_scale(scale) {}
    bool Next(std::span<std::uint8_t> row) override {
        // A source row is fetched only when the last one is used up: at scale 3, calls 0 to 2 give
        // source row 0 and call 3 fetches row 1.
        if (m_repeats == 0) {
            if (!m_source->Next(m_small)) return false;
            m_repeats = m_scale;
        }
        if (row.size() != m_small.size() * m_scale) return false;
        --m_repeats;
        for (std::size_t x = 0; x < m_small.size(); ++x) std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(x * m_scale), m_scale, m_small[x]);
        return true;
    }

private:
    std::unique_ptr<IRowCursor> m_source;
    std::vector<std::uint8_t> m_small;
    std::uint32_t m_scale, m_repeats = 0;
};

}  // namespace

std::unique_ptr<IRowCursor> IImageSource::Rows(std::uint64_t k, std::string& why) {
    // Widened before multiplying, so the product is not cut to 32 bits.
    std::vector<std::uint8_t> image(std::size_t{Width()} * Height());
    if (!Decode(k, image, why)) return nullptr;
    return std::make_unique<CPixelCursor>(std::move(image), Width());
}

std::unique_ptr<IRowCursor> CScaledImages::Rows(std::uint64_t k, std::string& why) {
    const std::size_t w = m_source.Width(), h = m_source.Height();
    // Checked in std::size_t, before the source is asked: a side of 4095 at scale 16 gives 65520
    // and passes, 4096 gives 65536 and is refused.
    if (w * m_scale > 0xFFFF || h * m_scale > 0xFFFF) {
        why = "scaled " + std::to_string(m_scale) + " times it is " + std::to_string(w * m_scale) + " x " +
              std::to_string(h * m_scale) + ", larger than 65535 a side";
        return nullptr;
    }
    auto rows = m_source.Rows(k, why);
    if (!rows) return nullptr;
    return std::make_unique<CScaledCursor>(std::move(rows), w, m_scale);
}

bool CBankFileSource::Records(std::uint64_t k, std::span<const std::uint8_t>& found, std::string& why) {
    if (!Readable()) return false;
    // An entry stays pending until its own index is asked for. If the walk yields 6 when 5 is
    // wanted, 5 fails and 6 waits for the next call. Passing over an index the walk holds would
    // leave it pending and fail all later ones.
    if (!m_pending && !m_ended) {
        std::uint32_t index = 0;
        std::span<const std::uint8_t> records;
        if (m_bank.Next(index, records)) m_pending = {index, records};
        else m_ended = true;
    }
    // The walk skips what the table does not hold: such an image has no records.
    if (!m_pending || m_pending->first != k) {
        why = "its table entry lies past the end of the file";
        return false;
    }
    found = m_pending->second;
    m_pending.reset();
    return true;
}

bool CBankFileSource::Decode(std::uint64_t k, std::vector<std::uint8_t>& image, std::string& why) {
    std::span<const std::uint8_t> records;
    if (!Records(k, records, why)) return false;
    const auto& header = *m_bank.Header();
    if (zel::DecodeRecords(records, header.width, header.height, image)) return true;
    // The records are gone through again for the fault's wording, only once decoding has failed.
    why = zel::DescribeRecords(records, header.width, header.height).fault;
    return false;
}

std::unique_ptr<IRowCursor> CBankFileSource::Rows(std::uint64_t k, std::string& why) {
    std::span<const std::uint8_t> records;
    if (!Records(k, records, why)) return nullptr;
    const auto& header = *m_bank.Header();
    auto rows = std::make_unique<CRecordCursor>();
    // The records are copied, as the cursor may outlive the walk's span, which holds only until
    // the next call.
    if (!rows->Start({records.begin(), records.end()}, header.width, header.height, why)) return nullptr;
    return rows;
}

}  // namespace convert
