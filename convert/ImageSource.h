#pragma once
// Where an export's images come from: a bank on disk, read through its table and a window
// over its records (never the whole bank), or the edit model's images, so that one export
// serves a saved bank and one with edits pending. A source is asked for its images in
// ascending order, by one thread at a time.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bank/BankImages.h"
#include "bank/EditModel.h"
#include "zel/RecordRows.h"

namespace convert {

// An image's rows one after another, for an image too large to hold.
class IRowCursor {
public:
    virtual ~IRowCursor() = default;
    // The next row (Width() indices) into `row`; false past the last.
    virtual bool Next(std::span<std::uint8_t> row) = 0;
};

class IImageSource {
public:
    virtual ~IImageSource() = default;
    virtual std::uint32_t Width() const = 0;
    virtual std::uint32_t Height() const = 0;
    virtual std::uint64_t Count() const = 0;
    // How many of the images, from the first, can be asked for at all: a bank's table may
    // claim more entries than its file holds.
    virtual std::uint64_t Held() const { return Count(); }
    // Image k's pixels (Width() x Height() indices) into `image`; false where it cannot be
    // shown, with what breaks it in `why` where that is known.
    virtual bool Decode(std::uint64_t k, std::vector<std::uint8_t>& image, std::string& why) = 0;
    // Image k's rows in turn, holding what they are made from (a bank's records) rather than
    // its pixels; nothing, with `why`, where it cannot be shown. Asked for in the same order
    // as Decode. By default the image is decoded whole and handed on a row at a time.
    virtual std::unique_ptr<IRowCursor> Rows(std::uint64_t k, std::string& why);
};

// The rows of an image's records (a bank's, the edit model's).
class CRecordCursor : public IRowCursor {
public:
    bool Start(std::vector<std::uint8_t> records, std::size_t width, std::size_t height, std::string& why) {
        return m_rows.Start(std::move(records), width, height, why);
    }
    bool Next(std::span<std::uint8_t> row) override { return m_rows.Next(row); }

private:
    zel::CRecordRows m_rows;
};

// A bank file, as it is now: nothing to read unless its header describes a file of its
// length (`Readable`). `Walk` starts the walk over images lo ... hi, which then come in order.
class CBankFileSource : public IImageSource {
public:
    explicit CBankFileSource(const std::string& path) : m_bank(path) {}
    bool Readable() const { return m_bank.Header().has_value(); }
    // False when memory is short.
    bool Walk(std::uint64_t lo, std::uint64_t hi) { return m_bank.Walk(lo, hi, false); }

    std::uint32_t Width() const override { return Readable() ? m_bank.Header()->width : 0; }
    std::uint32_t Height() const override { return Readable() ? m_bank.Header()->height : 0; }
    std::uint64_t Count() const override { return Readable() ? m_bank.Header()->imageCount : 0; }
    std::uint64_t Held() const override { return m_bank.EntriesHeld(); }
    bool Decode(std::uint64_t k, std::vector<std::uint8_t>& image, std::string& why) override;
    std::unique_ptr<IRowCursor> Rows(std::uint64_t k, std::string& why) override;

private:
    // Image k's records from the walk (valid until the next call); false past the walk.
    bool Records(std::uint64_t k, std::span<const std::uint8_t>& records, std::string& why);

    bank::CBankImages m_bank;
    std::optional<std::pair<std::uint32_t, std::span<const std::uint8_t>>> m_pending;
    bool m_ended = false;
};

// The edit model's images: those of the opened file read through the model's own handle,
// new ones from memory.
class CEditModelSource : public IImageSource {
public:
    explicit CEditModelSource(const bank::CEditModel& model) : m_model(model) {}
    std::uint32_t Width() const override { return m_model.Width(); }
    std::uint32_t Height() const override { return m_model.Height(); }
    std::uint64_t Count() const override { return m_model.Count(); }
    bool Decode(std::uint64_t k, std::vector<std::uint8_t>& image, std::string& why) override {
        return k < m_model.Count() && m_model.ImagePixels(k, image, why);
    }
    std::unique_ptr<IRowCursor> Rows(std::uint64_t k, std::string& why) override {
        std::vector<std::uint8_t> records;
        if (k >= m_model.Count() || !m_model.ImageRecords(k, records, why)) return nullptr;
        auto rows = std::make_unique<CRecordCursor>();
        if (!rows->Start(std::move(records), m_model.Width(), m_model.Height(), why)) return nullptr;
        return rows;
    }

private:
    const bank::CEditModel& m_model;
};

// Another source's images, each pixel an N x N block of the same index (a sheet or an
// animation made larger to share, its indices exact).
class CScaledImages : public IImageSource {
public:
    CScaledImages(IImageSource& source, std::uint32_t scale) : m_source(source), m_scale(scale) {}
    std::uint32_t Width() const override { return m_source.Width() * m_scale; }
    std::uint32_t Height() const override { return m_source.Height() * m_scale; }
    std::uint64_t Count() const override { return m_source.Count(); }
    std::uint64_t Held() const override { return m_source.Held(); }
    // Its rows, one after another, into the whole image.
    bool Decode(std::uint64_t k, std::vector<std::uint8_t>& image, std::string& why) override {
        auto rows = Rows(k, why);
        if (!rows) return false;
        const std::size_t w = Width();
        image.resize(w * Height());
        for (std::size_t y = 0; y < Height(); ++y)
            if (!rows->Next(std::span(image).subspan(y * w, w))) return false;
        return true;
    }
    std::unique_ptr<IRowCursor> Rows(std::uint64_t k, std::string& why) override;

private:
    IImageSource& m_source;
    std::uint32_t m_scale;
};

// Some images of another source, in the order given: image j is the source's picks[j]. An
// animation of a selection with gaps.
class CPickedImages : public IImageSource {
public:
    CPickedImages(IImageSource& source, std::vector<std::uint64_t> picks) : m_source(source), m_picks(std::move(picks)) {}
    std::uint32_t Width() const override { return m_source.Width(); }
    std::uint32_t Height() const override { return m_source.Height(); }
    std::uint64_t Count() const override { return m_picks.size(); }
    bool Decode(std::uint64_t j, std::vector<std::uint8_t>& image, std::string& why) override {
        return j < m_picks.size() && m_source.Decode(m_picks[static_cast<std::size_t>(j)], image, why);
    }
    std::unique_ptr<IRowCursor> Rows(std::uint64_t j, std::string& why) override {
        return j < m_picks.size() ? m_source.Rows(m_picks[static_cast<std::size_t>(j)], why) : nullptr;
    }

private:
    IImageSource& m_source;
    std::vector<std::uint64_t> m_picks;
};

}  // namespace convert
