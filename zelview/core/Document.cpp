/*
 * Opens a file as the kind of document its first bytes show, and gives its images one by one as
 * cells that hold either pixels or a fault in words. Banks and raw series are read from disk at
 * each request, while a PCX or PNG picture is held in memory. An editable bank combines the edit
 * model with a read-only view of the source file: images still in the source are read through the
 * view, the others from the model. The view has to be renewed whenever the model changes the file
 * it holds, and Refresh then copies the model's state into the document's fields.
 */
#include "zelview/core/Document.h"

#include "zel/RecordRows.h"
#include "io/Utf8Path.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "bank/BankDamage.h"
#include "bank/BankReader.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "picture/ColourRules.h"
#include "picture/Pcx.h"
#include "picture/PcxReader.h"
#include "picture/Png.h"
#include "zel/ZelFormat.h"

namespace zelview {

using tool::Num;

namespace {

// How many of a bank's first table entries are looked at to tell a damaged bank from a file
// that is no bank at all.
constexpr std::size_t kEntriesLookedAt = 64;

// A file that can't be a bank's: too short for a header, or one whose header describes
// another length and not one of whose first table entries points into the file past the
// header (a text file renamed .zel claims images of thousands of pixels a side, all past its
// end). Such a file is refused with the bank check's words; a bank that was only cut short
// or grown keeps its whole images and opens. Nothing when it may be a bank.
std::optional<std::string> NoBank(const std::string& path) {
    // A file that cannot be opened here is not refused, since nothing is known of it yet. One
    // without a whole header goes straight to the refusal at the end.
    bank::CBankReader reader;
    if (!reader.Open(path)) return std::nullopt;
    if (reader.Header() && reader.Consistent()) return std::nullopt;
    if (reader.Header()) {
        // Sized to the smaller of the entries the file holds and the limit, and then cut to the
        // number really read, so that no entry left at its starting value is judged.
        std::vector<std::uint32_t> entries(static_cast<std::size_t>(std::min<std::uint64_t>(reader.EntriesHeld(), kEntriesLookedAt)));
        entries.resize(reader.ReadEntries(0, entries));
        // One entry pointing between the header and the end of the file is enough to let the file
        // through as a damaged bank.
        for (const std::uint32_t at : entries)
            if (at >= zel::kHeaderSize && at < reader.Length()) return std::nullopt;
    }
    // Every image past the file's end: examining them reads nothing but the table it holds.
    return "Invalid file format: " + bank::DamageText(bank::ExamineBank(reader));
}

// A bank: its header and table are read at open; each image's records when it is shown.
class CBankDocument : public CDocument {
public:
    // Takes over the open file and reads through it from then on. The result is true for a damaged
    // file as well: what is wrong is told by the status and, image by image, by the cells' faults.
    bool Load(const std::string& path, tool::CFile file, std::uint64_t length) {
        m_path = path;
        m_reader.Take(std::move(file), length);
        if (!m_reader.Header()) {
            m_status = "Invalid file length";
            return true;
        }
        m_header = *m_reader.Header();
        m_width = m_header.width;
        m_height = m_header.height;
        m_count = m_header.imageCount;
        // Size and count were taken from the header even where it disagrees with the file, so the
        // images that are whole can still be shown.
        m_status = m_reader.Consistent() ? Num(m_header.imageCount) + " images (" + Num(m_header.width) + " x " +
                                               Num(m_header.height) + ")"
                                         : "Invalid file format";
        // The table as far as the file holds it: entries past its end mark their images.
        if (!m_reader.ReadTable(m_table)) {
            // With no table there is no image to find, and the count of 0 keeps the header's count
            // from being offered.
            m_status = "Invalid file length";
            m_count = 0;
        }
        return true;
    }

    Kind GetKind() const override { return Kind::Bank; }

    // Shown read-only, for `why`: the status says so, and editing commands are off.
    void SetReadOnly(const std::string& why) { m_status += "; read-only: " + why; }

    // Image k's records as far as the file holds them; false, with the cell's fault, where
    // there are none.
    bool Records(std::uint64_t k, std::vector<std::uint8_t>& records, Cell& cell) const {
        // The count comes from the header, while the table ends where the file does, so k can be a
        // valid image number and still have no entry.
        const std::uint64_t length = m_reader.Length();
        if (k >= m_table.size()) {
            cell.fault = "its table entry lies past the end of the file (" + Num(length) + " bytes)";
            return false;
        }
        // The entry is the position in the file at which the image's records begin.
        const std::uint64_t start = m_table[static_cast<std::size_t>(k)];
        switch (m_reader.ReadRecords(start, records)) {
            case bank::CBankReader::Records::kRead: return true;
            case bank::CBankReader::Records::kPastEnd:
                cell.fault = "the table entry " + Num(start) + " lies past the end of the file (" + Num(length) + " bytes)";
                return false;
            case bank::CBankReader::Records::kShort: cell.fault = "its records cannot be read"; return false;
        }
        return false;
    }

    // Walks the records row by row and keeps just the sampled pixels, so a large image shown small
    // is never held whole as pixels. Where there are no records, the cell already carries its
    // fault.
    Cell ReadSampled(std::uint64_t k, const std::vector<std::uint32_t>& xs, const std::vector<std::uint32_t>& ys) const override {
        Cell cell;
        std::vector<std::uint8_t> records;
        if (Records(k, records, cell)) SampleRecords(std::move(records), m_width, m_height, xs, ys, cell);
        return cell;
    }

    // Gives either all the pixels or none with a fault, so a caller can go by the fault alone.
    Cell Read(std::uint64_t k) const override {
        Cell cell;
        std::vector<std::uint8_t> records;
        if (!Records(k, records, cell)) return cell;
        cell.pixels.resize(std::size_t{m_width} * m_height);
        if (zel::DecodeRecords(records, m_width, m_height, cell.pixels)) {
            cell.storedBytes = zel::DescribeRecords(records, m_width, m_height).bytes;
            return cell;
        }
        // Decoding has failed, so the records are described to learn why and how many bytes they
        // take. General words stand in if the description finds no fault of its own.
        const zel::ImageReport report = zel::DescribeRecords(records, m_width, m_height);
        // Drops the pixels decoded before the fault, which would otherwise pass for an image.
        cell.pixels.clear();
        cell.storedBytes = report.bytes;
        cell.fault = report.fault.empty() ? "its records break the format" : report.fault;
        return cell;
    }

    std::vector<std::string> Properties() const override {
        std::vector<std::string> lines = {
            "file size field: " + Num(m_header.fileSize), "width: " + Num(m_header.width),
            "height: " + Num(m_header.height), "image count: " + Num(m_header.imageCount),
            "file length: " + Num(m_reader.Length()) + " bytes"};
        // Images past the table the file holds are malformed without reading anything: a
        // forged count of four billion costs no walk.
        const std::uint64_t entries = m_table.size();
        // The images without a table entry are counted at the start: a header count of 10 with 6
        // entries begins at 4 malformed. `smallest` begins at the largest value so that the first
        // whole image replaces it.
        std::uint64_t smallest = UINT64_MAX, largest = 0, total = 0, malformed = m_count - std::min(m_count, entries);
        std::vector<std::uint8_t> records;
        for (std::uint64_t k = 0; k < std::min(m_count, entries); ++k) {
            // What each image stores, from its records: none is decoded.
            Cell cell;
            // An image without readable records gets a report with a fault, so both kinds of
            // damage are counted by the same test below.
            const zel::ImageReport report =
                Records(k, records, cell) ? zel::DescribeRecords(records, m_width, m_height) : zel::ImageReport{0, 0, "none"};
            if (!report.fault.empty()) {
                ++malformed;
                continue;
            }
            smallest = std::min(smallest, report.bytes);
            largest = std::max(largest, report.bytes);
            total += report.bytes;
        }
        // At least one whole image is needed, or `smallest` would still be its starting value. An
        // empty bank has 0 of 0 malformed and gets no such line either.
        if (malformed < m_count)
            lines.push_back("stored bytes per image: smallest " + Num(smallest) + ", largest " + Num(largest) +
                            ", total " + Num(total));
        lines.push_back("malformed images: " + Num(malformed));
        return lines;
    }

private:
    bank::CBankReader m_reader;
    zel::ZelHeader m_header;
    std::vector<std::uint32_t> m_table;
};

// A numbered series of files with one image in each, of a size the caller gives because the files
// hold nothing but pixels. Each file is opened anew at every read, so one that is missing or
// changed shows as a fault in its own cell and leaves the others alone.
class CRawDocument : public CDocument {
public:
    CRawDocument(const std::string& folder, const std::string& base, std::uint32_t width, std::uint32_t height,
                 std::uint32_t from, std::uint32_t to)
        : m_folder(folder), m_base(base), m_lo(std::min(from, to)) {
        // The path names the file of `from`, while the images run upward from the lower index:
        // from 9 to 3 has the path of file 9, but image 0 is file 3.
        m_path = tool::Utf8FromPath(tool::PathFromUtf8(folder) / tool::SeriesName(base, from, tool::kRawExtension));
        m_width = width;
        m_height = height;
        m_count = tool::OrderRange(from, to).total;
        m_status = tool::RangeLine(base, from, to, tool::kRawExtension) + " (" + Num(width) + " x " + Num(height) + ")";
    }
    Kind GetKind() const override { return Kind::RawSeries; }
    std::uint64_t Label(std::uint64_t k) const override { return m_lo + k; }

    Cell Read(std::uint64_t k) const override {
        Cell cell;
        const std::string name = tool::SeriesName(m_base, static_cast<std::uint32_t>(m_lo + k), tool::kRawExtension);
        auto file = tool::CFile::OpenRead(tool::Utf8FromPath(tool::PathFromUtf8(m_folder) / name));
        // Widened before multiplying, so that the product is formed in 64 bits.
        const std::uint64_t bytes = std::uint64_t{m_width} * m_height;
        if (!file) {
            cell.fault = name + " file not found";
        } else if (file->Length() != bytes) {
            // The length must match exactly before any memory is taken for the pixels. A length
            // that cannot be read compares unequal and ends here too.
            cell.fault = name + " file invalid";
        } else {
            cell.pixels.resize(static_cast<std::size_t>(bytes));
            // A read may still fall short, as when the file shrinks after its length was taken;
            // the part that was read is dropped.
            if (file->Read(cell.pixels) != cell.pixels.size()) {
                cell.pixels.clear();
                cell.fault = name + " file invalid";
            }
            cell.storedBytes = bytes;
        }
        return cell;
    }

    // Reads every file of the series to count the faulty ones, so its cost grows with the number
    // and size of the images.
    std::vector<std::string> Properties() const override {
        std::uint64_t marked = 0;
        for (std::uint64_t k = 0; k < m_count; ++k) marked += Read(k).fault.empty() ? 0u : 1u;
        return {"raw series: " + m_status, "files: " + Num(m_count), "bytes per file: " + Num(std::uint64_t{m_width} * m_height),
                "missing or invalid files: " + Num(marked)};
    }

private:
    std::string m_folder, m_base;
    std::uint32_t m_lo;
};

// A single picture decoded when it is loaded; afterwards the file is not needed again.
class CPcxDocument : public CDocument {
public:
    // `bytes` is needed just during the call, as the picture and its palette are decoded into
    // members. On failure `error` holds the reason and the document is to be thrown away.
    bool Load(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
        m_path = path;
        m_length = bytes.size();
        if (!picture::ReadPcx8(bytes, m_image, m_palette, error)) return false;
        m_width = m_image.width;
        m_height = m_image.height;
        m_count = 1;
        m_status = "PCX " + Num(m_width) + " x " + Num(m_height) + ", 8 bits, its own 256 colours";
        // The second byte of a PCX header is its version. It is read after ReadPcx8 has accepted
        // the bytes.
        m_version = bytes[1];
        return true;
    }
    Kind GetKind() const override { return Kind::Pcx; }
    // There is one image, so the number is not looked at; the caller gets a copy of the pixels.
    Cell Read(std::uint64_t) const override { return {m_image.pixels, {}, m_length}; }
    std::optional<picture::Palette> OwnPalette() const override { return m_palette; }
    std::vector<std::string> Properties() const override {
        return {"PCX version " + Num(m_version), "width: " + Num(m_width), "height: " + Num(m_height),
                "bits per pixel: 8, planes: 1, run-length encoded", "file length: " + Num(m_length) + " bytes"};
    }

private:
    picture::IndexedImage m_image;
    picture::Palette m_palette{};
    std::uint64_t m_length = 0;
    unsigned m_version = 0;
};

// A PNG file: read once, its indices given again whenever the palette changes.
class CPngDocument : public CDocument {
public:
    // Keeps the picture as it was read, before any palette is applied, because SetColours starts
    // from it each time.
    bool Load(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
        m_path = path;
        m_length = bytes.size();
        if (!picture::ReadPng(bytes, {}, m_picture, error)) return false;
        m_width = m_picture.width;
        m_height = m_picture.height;
        m_count = 1;
        // Gives the document a cell and a status at once, before a window has handed it a palette.
        SetColours(picture::GrayscalePalette(), "the grayscale ramp");
        return true;
    }
    Kind GetKind() const override { return Kind::Png; }
    Cell Read(std::uint64_t) const override { return m_cell; }
    // Works from the stored picture and not from the last result, so going through several
    // palettes loses no colours on the way.
    void SetColours(const picture::Palette& palette, const std::string& name) override {
        picture::CColourRules rules(palette, picture::kPaletteEntries, name, false, {});
        picture::IndexedImage image;
        picture::ColourReport report;
        // Clears what the last palette gave: without this a fault from it would remain after a
        // palette that fits.
        m_cell = {};
        m_status = "PNG " + Num(m_width) + " x " + Num(m_height) + (m_picture.colour ? ", colours" : ", indexed");
        if (rules.GiveIndices(m_picture, image, report)) {
            m_cell.pixels = std::move(image.pixels);
            m_status += report.how == picture::IndexSource::kStored ? ", its indices as stored" : "";
            for (const auto& note : report.notes) m_status += "; " + note;
        } else {
            // The picture stays loaded when its colours are refused; a later palette may take it.
            m_cell.fault = report.error;
            m_status += "; refused: " + report.error;
        }
        m_cell.storedBytes = m_length;
    }
    std::vector<std::string> Properties() const override {
        return {"PNG " + std::string(m_picture.colour ? "of colours, read at 8 bits a channel" : m_picture.gray ? "8-bit grayscale" : "with a palette"),
                "width: " + Num(m_width), "height: " + Num(m_height),
                "palette entries: " + Num(m_picture.entries), std::string("transparency: ") + (m_picture.transparency ? "yes" : "no"),
                "file length: " + Num(m_length) + " bytes"};
    }

private:
    picture::PngPicture m_picture;
    Cell m_cell;
    std::uint64_t m_length = 0;
};

}  // namespace

// Tests for the kinds that have a signature first, and takes whatever is left for a bank unless
// NoBank refuses it. A null result comes with `error` set.
std::unique_ptr<CDocument> CDocument::Open(const std::string& path, std::string& error, bool readOnly) {
    auto file = tool::CFile::OpenRead(path);
    if (!file) {
        error = tool::PathExists(path) ? "not a regular file" : "File not found";
        return nullptr;
    }
    const auto length = file->Length();
    if (!length) {
        error = "its length cannot be read";
        return nullptr;
    }
    // A file shorter than four bytes fills just part of this, so each test below also looks at
    // `got`.
    std::uint8_t start[4] = {};
    const std::size_t got = file->ReadAt(0, start);
    // A PCX or PNG file is read whole, through the file already open, once its first bytes
    // say what it is.
    const auto readWhole = [&](std::vector<std::uint8_t>& bytes) {
        // The length comes from the file and may be more than memory can hold; that is turned into
        // a message like any other failure.
        try {
            bytes.resize(static_cast<std::size_t>(*length));
        } catch (const std::bad_alloc&) {
            error = "memory is short";
            return false;
        }
        if (file->ReadAt(0, bytes) == bytes.size()) return true;
        error = "it cannot be read";
        return false;
    };
    // One byte is little to go by, so the whole header is checked as well. A file that fails that
    // check goes on to the tests below and may still open as a bank.
    if (got >= 1 && start[0] == picture::kPcxManufacturer) {
        std::uint8_t header[picture::kPcxHeaderSize] = {};
        if (file->ReadAt(0, header) == sizeof header && picture::IsPcx(header)) {
            std::vector<std::uint8_t> bytes;
            if (!readWhole(bytes)) return nullptr;
            auto pcx = std::make_unique<CPcxDocument>();
            // Once the header has been accepted a failure is final: the file is refused with the
            // PCX reader's reason and not tried as a bank.
            if (!pcx->Load(path, bytes, error)) return nullptr;
            return pcx;
        }
    }
    if (got == 4 && std::equal(start, start + 4, picture::kPngSignature.begin())) {
        std::vector<std::uint8_t> bytes;
        if (!readWhole(bytes)) return nullptr;
        auto png = std::make_unique<CPngDocument>();
        if (!png->Load(path, bytes, error)) return nullptr;
        return png;
    }
    // A palette in a RIFF file is a likely thing to open by mistake, so it gets a hint of its own
    // before the bank check can call it a bad bank.
    if (got == 4 && std::equal(start, start + 4, "RIFF")) {
        error = "a palette file: load it with Palette > Load Palette";
        return nullptr;
    }
    if (auto refused = NoBank(path)) {
        error = std::move(*refused);
        return nullptr;
    }
    // A bank is opened for editing; one the edit model cannot take, one asked for read-only and
    // one its user may not write are shown as they are.
    const bool writable = tool::MayWrite(path);
    // A refusal by the edit model is no error here: the bank is shown through the plain view
    // below, and the reason is not passed on.
    std::string why;
    if (!readOnly && writable)
        if (auto edit = CEditDocument::Open(path, why)) return edit;
    auto bank = std::make_unique<CBankDocument>();
    bank->Load(path, std::move(*file), *length);
    // When the file was asked for read-only and may not be written either, the status names the
    // asking. A bank that got here because the edit model refused it has neither reason added.
    if (readOnly || !writable) bank->SetReadOnly(readOnly ? "opened read-only" : "you may not write this file");
    // Records the request alone, so a bank that is read-only for want of permission can be told
    // from one opened so on purpose.
    bank->m_readOnlyAsked = readOnly;
    return bank;
}

// The model opens the file first, and the view for showing images is then built on a handle and a
// length that come from the model, so both speak of the same file even if another takes its path.
std::unique_ptr<CEditDocument> CEditDocument::Open(const std::string& path, std::string& error) {
    std::unique_ptr<CEditDocument> doc(new CEditDocument);
    // A damaged bank opens too: its whole images can be copied, exported and saved.
    if (!doc->m_model.Open(path, error, bank::CEditModel::OpenAs::kDamaged)) return nullptr;
    auto handle = doc->m_model.SourceFile();
    if (!handle) {
        error = "it cannot be read";
        return nullptr;
    }
    auto source = std::make_unique<CBankDocument>();
    // The result needs no test, as CBankDocument::Load returns true in every case.
    source->Load(path, std::move(*handle), doc->m_model.SourceLength());
    doc->m_source = std::move(source);
    doc->Refresh();
    return doc;
}

// What the copying thread and the document share. The thread fills `copy` and `error` and sets
// `done` last, so the document may look at them once it has seen `done` or joined the thread. It
// must outlive the thread, which holds a plain pointer to it.
struct CEditDocument::Aside {
    std::thread thread;
    std::atomic<bool> done{false}, cancel{false};
    std::optional<bank::CEditModel::SourceCopy> copy;
    std::string error;
};

// Replaces the view by one on the file the model holds now. If the model has no file to give, the
// view is left as it was; after CommitSave has let it go that means none, and images are then read
// through the model.
void CEditDocument::FollowSource() {
    if (auto handle = m_model.SourceFile()) {
        auto source = std::make_unique<CBankDocument>();
        source->Load(m_model.Path(), std::move(*handle), m_model.SourceLength());
        m_source = std::move(source);
    }
}

// Starts copying the source in the background. A second call does nothing while a copy is under
// way or once the model has one, and without a source there is nothing to copy.
void CEditDocument::BeginKeepingAside() {
    if (m_model.SourceAside() || m_aside) return;
    auto handle = m_model.SourceFile();
    if (!handle) return;
    m_aside = std::make_unique<Aside>();
    // The thread gets its own handle, length and name by value and touches neither the document
    // nor the model, so both may be used while it runs.
    m_aside->thread = std::thread([aside = m_aside.get(), file = std::move(*handle), length = m_model.SourceLength(),
                                   name = m_model.Path()]() mutable {
        aside->copy = bank::CEditModel::CopySource(file, length, name, &aside->cancel, aside->error);
        // Released after the copy and the error are written; the acquiring loads elsewhere then
        // see both complete.
        aside->done.store(true, std::memory_order_release);
    });
}

// Leaves no thread running in either case. A finished copy is handed to the model; an unfinished
// one is given up.
void CEditDocument::TakeOrStopAside() {
    if (!m_aside) return;
    if (m_aside->done.load(std::memory_order_acquire)) {
        TakeAside(true);
        return;
    }
    // Set before the join, which would otherwise wait for the whole copy to be made.
    m_aside->cancel = true;
    m_aside->thread.join();
    // Must come after the join: the thread writes into this object to its end, and destroying a
    // std::thread that is still joinable ends the program.
    m_aside.reset();
}

// True when the model has its source aside on return. Without `wait` a copy still being made gives
// false and goes on; with it the call blocks until the thread ends.
bool CEditDocument::TakeAside(bool wait) {
    if (!m_aside) return m_model.SourceAside();
    if (!wait && !m_aside->done.load(std::memory_order_acquire)) return false;
    m_aside->thread.join();
    // Moved out of the member first, so the shared state is freed on each way out and a new copy
    // can be started after a failure.
    std::unique_ptr<Aside> aside = std::move(m_aside);
    std::string error;
    // Where no copy was made or the model does not take it, the view stays on the file it had.
    if (!aside->copy || !m_model.TakeSourceCopy(std::move(*aside->copy), error)) return false;
    // The model reads from the copy now, and the view has to do the same or it would keep the old
    // file open.
    FollowSource();
    return true;
}

// Puts a written bank in its place. Where an open file cannot be replaced, the view's handle on
// the target would make the save fail, so the view is let go for that time. This is needed just
// when the target is the source itself and the model has no copy aside.
bool CEditDocument::CommitSave(std::unique_ptr<bank::CBankWriter> written, const std::string& target, std::string& error) {
    const bool overSource = tool::CReplaceFile::kOpenTargetBlocksReplace && m_source && !m_model.SourceAside() &&
                            tool::SameFile(target, m_model.Path());
    // Before the commit, which is the step that replaces the file.
    if (overSource) m_source.reset();
    const bool saved = m_model.CommitSave(std::move(written), target, error);
    // The file the model holds now: the saved one, or the old one where the save failed.
    if (overSource) FollowSource();
    // Done after a failure as well, so the fields match the model whatever came of the save.
    Refresh();
    return saved;
}

// Writing and replacing are two steps: if the first fails, the commit is not tried and the view
// stays as it is.
bool CEditDocument::Save(const std::string& target, std::string& error) {
    auto written = m_model.WriteSave(target, error);
    return written && CommitSave(std::move(written), target, error);
}

// A new bank has no source file and so no view; its images are read through the model.
std::unique_ptr<CEditDocument> CEditDocument::New(std::uint32_t width, std::uint32_t height, std::string& error) {
    std::unique_ptr<CEditDocument> doc(new CEditDocument);
    if (!doc->m_model.New(width, height, error)) return nullptr;
    doc->Refresh();
    return doc;
}

// Turns a picture into a one-image bank of the same size, leaving the picture's document as it is.
// The indices are those the picture shows at this moment, so for a PNG they depend on the palette
// last given to it.
std::unique_ptr<CEditDocument> CEditDocument::OfPicture(const CDocument& picture, std::string& error) {
    const Kind kind = picture.GetKind();
    if ((kind != Kind::Png && kind != Kind::Pcx) || picture.Count() != 1) {
        error = "only a PNG or PCX picture is drawn on as a copy";
        return nullptr;
    }
    Cell cell = picture.Read(0);
    // A PNG whose colours the palette refuses has a fault and no pixels, so there is nothing to
    // draw on.
    if (!cell.fault.empty()) {
        error = cell.fault;
        return nullptr;
    }
    std::unique_ptr<CEditDocument> doc(new CEditDocument);
    if (!doc->m_model.New(picture.CellWidth(), picture.CellHeight(), error)) return nullptr;
    if (!doc->m_model.Adopt({std::move(cell.pixels)})) {
        error = "its pixels are not its size";
        return nullptr;
    }
    // Has to be set before Refresh, which takes the path and the status from it; the empty last
    // part means not saved yet.
    doc->m_origin = PictureOrigin{kind, picture.Path(), {}};
    doc->Refresh();
    return doc;
}

// Writes no file itself: it is told of a save that was made elsewhere, notes the path and has the
// model count as unchanged. A document that did not begin as a picture is left alone.
void CEditDocument::SavedTo(const std::string& path) {
    if (!m_origin) return;
    m_origin->savedTo = path;
    m_model.MarkSaved();
    Refresh();
}

CEditDocument::~CEditDocument() {
    // A copy still being made is stopped at its next megabyte.
    if (m_aside) {
        // The thread writes into Aside, so it must have ended before the members are destroyed.
        m_aside->cancel = true;
        m_aside->thread.join();
    }
}

// Copies path, size and count from the model and builds the status anew. The fields do not follow
// the model by themselves, so this has to run after anything that changes it.
void CEditDocument::Refresh() {
    m_path = m_model.Path();
    m_width = m_model.Width();
    m_height = m_model.Height();
    m_count = m_model.Count();
    m_status = Num(m_count) + " images (" + Num(m_width) + " x " + Num(m_height) + ")";
    if (m_origin) {
        // A picture drawn on is named as the file it is saved to, or else came from.
        m_path = m_origin->savedTo.empty() ? m_origin->source : m_origin->savedTo;
        // The status shows the bare file name; the full path stays in m_path.
        const std::string name = tool::Utf8FromPath(tool::PathFromUtf8(m_origin->source).filename());
        m_status = (m_origin->kind == Kind::Pcx ? "PCX " : "PNG ") + Num(m_width) + " x " + Num(m_height) +
                   (m_origin->savedTo.empty() ? ", drawn on as a copy of " + name + ": Save As writes it to a new file"
                                              : ", drawn on and saved as " + tool::Utf8FromPath(tool::PathFromUtf8(m_origin->savedTo).filename()));
        // A picture has its own status, so the note on a held-back save below is for banks.
        return;
    }
    // A damaged bank: why Save is held back, until the broken images are gone.
    if (const auto held = m_model.SaveHeldBack()) m_status += "; " + *held;
}

// Spreads `shown` points evenly over `length` pixels: from 100, length 10, shown 4 gives 100, 102,
// 105, 107. Length 2 shown as 4 repeats pixels, with offsets 0, 0, 1, 1. The results never go
// down, which SampleRecords depends on, and a `shown` of 0 gives an empty list.
std::vector<std::uint32_t> Samples(std::uint32_t from, std::uint32_t length, std::uint32_t shown) {
    std::vector<std::uint32_t> at(shown);
    for (std::uint32_t i = 0; i < shown; ++i)
        at[i] = from + static_cast<std::uint32_t>(std::uint64_t{i} * length / std::max<std::uint32_t>(shown, 1));
    return at;
}

// Takes the wanted rows in one pass from the top, so `ys` must be in rising order, repeats
// allowed: a row already passed cannot be reached again and would end in a fault.
bool SampleRecords(std::vector<std::uint8_t> records, std::uint32_t width, std::uint32_t height,
                   const std::vector<std::uint32_t>& xs, const std::vector<std::uint32_t>& ys, Cell& cell) {
    zel::CRecordRows rows;
    std::string fault;
    if (!rows.Start(std::move(records), width, height, fault)) {
        cell.fault = fault;
        return false;
    }
    cell.storedBytes = rows.Size();
    cell.pixels.clear();
    cell.pixels.reserve(xs.size() * ys.size());
    std::vector<std::uint8_t> row(width);
    std::size_t next = 0;  // the next sampled row
    // Stops after the last sampled row, so damage further down goes unnoticed here, while a full
    // Read would report it.
    for (std::uint32_t y = 0; y < height && next < ys.size(); ++y) {
        // Only the rows sampled are copied; the others are walked past.
        if (ys[next] != y) {
            if (!rows.Skip()) break;
            continue;
        }
        if (!rows.Next(row)) break;
        // One decoded row serves every entry of `ys` that names it, as happens when an image is
        // shown enlarged. Columns past the width give index 0.
        for (; next < ys.size() && ys[next] == y; ++next)
            for (const std::uint32_t x : xs) cell.pixels.push_back(x < width ? row[x] : 0);
    }
    // A break above, or a row number at or past the height, leaves too few pixels, so the count
    // alone tells whether all was found. With nothing to sample, 0 equals 0 and that is a success.
    if (cell.pixels.size() == xs.size() * ys.size()) return true;
    cell.pixels.clear();
    cell.fault = "its records break the format";
    return false;
}

// The general way, for kinds whose images have no records to walk: reads the whole image and picks
// from it. Here the rows may come in any order, and points outside the image give index 0.
Cell CDocument::ReadSampled(std::uint64_t k, const std::vector<std::uint32_t>& xs, const std::vector<std::uint32_t>& ys) const {
    Cell whole = Read(k);
    // A cell with a fault may have no pixels, so it is passed on before any are picked.
    if (!whole.fault.empty()) return whole;
    Cell cell;
    cell.storedBytes = whole.storedBytes;
    cell.pixels.reserve(xs.size() * ys.size());
    for (const std::uint32_t y : ys)
        for (const std::uint32_t x : xs)
            cell.pixels.push_back(x < m_width && y < m_height ? whole.pixels[std::size_t{y} * m_width + x] : 0);
    return cell;
}

// An image the model still finds in the source is read through the view under its number there,
// which need not be k once images have been moved or deleted. Any other image comes from the
// records the model gives.
Cell CEditDocument::ReadSampled(std::uint64_t k, const std::vector<std::uint32_t>& xs, const std::vector<std::uint32_t>& ys) const {
    if (const auto j = m_model.SourceIndex(k); j && m_source) return m_source->ReadSampled(*j, xs, ys);
    Cell cell;
    std::vector<std::uint8_t> records;
    if (!m_model.ImageRecords(k, records, cell.fault)) return cell;
    // The result can be ignored, because a failure leaves its fault in the cell.
    SampleRecords(std::move(records), m_width, m_height, xs, ys, cell);
    return cell;
}

// Chooses between view and model as ReadSampled does. An image from the model comes as pixels, and
// its stored size is not filled in.
Cell CEditDocument::Read(std::uint64_t k) const {
    if (const auto j = m_model.SourceIndex(k); j && m_source) return m_source->Read(*j);
    Cell cell;
    std::string why;
    if (!m_model.ImagePixels(k, cell.pixels, why)) cell.fault = why;
    return cell;
}

std::vector<std::string> CEditDocument::Properties() const {
    // What the file holds as opened, after a line on the edits not saved yet.
    std::vector<std::string> lines;
    if (m_model.Modified()) lines.push_back("edited, not saved: " + Num(m_count) + " images; the file as opened:");
    if (!m_model.Damage().empty()) lines.push_back("damaged: " + m_model.Damage() + " (File > Repair keeps the whole images)");
    // A new bank or a picture drawn on has no view, so nothing is listed for the file.
    if (m_source)
        for (auto& line : m_source->Properties()) lines.push_back(std::move(line));
    return lines;
}

// Checks the name, the size and the indices but looks at no file, so a series with gaps opens and
// shows them as faults in their cells.
std::unique_ptr<CDocument> CDocument::OpenRaw(const std::string& folder, const std::string& base, std::uint32_t width,
                                              std::uint32_t height, std::uint32_t from, std::uint32_t to,
                                              std::string& error) {
    if (!tool::IsValidBaseName(base) || base.size() > tool::kMaxBaseName) {
        error = "Invalid file name";
        return nullptr;
    }
    // Both ends are tested, as `from` may be the higher one. The index limit also keeps the number
    // of images small.
    if (width > zel::kMaxImageSide || height > zel::kMaxImageSide || from > tool::kMaxSeriesIndex || to > tool::kMaxSeriesIndex) {
        error = "width and height at most 65535, indices at most 9999";
        return nullptr;
    }
    return std::make_unique<CRawDocument>(folder, base, width, height, from, to);
}

}  // namespace zelview
