#pragma once
// What zelview shows, free of Qt: a ZEL bank, a raw series, a PCX file or a PNG file, as a
// number of equal cells of indices. Opening a bank reads its header and its table, not its images; a
// cell is read and decoded when it is asked for, so the cost of a screen does not grow with
// the bank. A cell that cannot be shown carries the words that say why.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bank/EditModel.h"
#include "picture/Palette.h"

namespace zelview {

enum class Kind { Bank, RawSeries, Pcx, Png };

struct Cell {
    std::vector<std::uint8_t> pixels;  // width x height indices, when `fault` is empty
    std::string fault;                 // why the cell is marked
    std::uint64_t storedBytes = 0;     // a bank's records for the image
};

class CDocument {
public:
    virtual ~CDocument() = default;

    // A file told by its content: a PCX file, a PNG file, else a bank (zelsplit's texts for
    // what is not one). Nothing, with `error`, when it cannot be read at all or is a palette.
    // A bank opens for editing unless `readOnly`, or its user may not write it: then it is
    // shown as it is, and its status says why it is read-only.
    static std::unique_ptr<CDocument> Open(const std::string& path, std::string& error, bool readOnly = false);
    // The raw files NAME<n>.raw, n = from ... to, in `folder`, checked by zelmerge's rules.
    static std::unique_ptr<CDocument> OpenRaw(const std::string& folder, const std::string& base, std::uint32_t width,
                                              std::uint32_t height, std::uint32_t from, std::uint32_t to,
                                              std::string& error);

    virtual Kind GetKind() const = 0;
    const std::string& Path() const { return m_path; }
    // Opened read-only because the user asked: opened again (a rewrite), it stays so.
    bool ReadOnlyAsked() const { return m_readOnlyAsked; }
    // The line that says what the file holds ("8 images (16 x 16)", "Invalid file format").
    const std::string& Status() const { return m_status; }
    std::uint64_t Count() const { return m_count; }
    std::uint32_t CellWidth() const { return m_width; }
    std::uint32_t CellHeight() const { return m_height; }
    // The number under cell k: its index in the bank or series.
    virtual std::uint64_t Label(std::uint64_t k) const { return k; }
    virtual Cell Read(std::uint64_t k) const = 0;
    // Part of cell k, sampled: the pixels at columns `xs` of rows `ys` (each ascending, within
    // the image), nearest, so `ys.size()` rows of `xs.size()`. What a cell larger than it is
    // shown needs: a bank's image is walked from its records, never decoded whole.
    virtual Cell ReadSampled(std::uint64_t k, const std::vector<std::uint32_t>& xs, const std::vector<std::uint32_t>& ys) const;
    // A PCX file's own colours.
    virtual std::optional<picture::Palette> OwnPalette() const { return std::nullopt; }
    // The palette the window shows. A PNG file's pixels take their indices from it by the
    // import's colour rules, so that the cell shows what an import would store; `name` is
    // how its notes and refusals name the palette.
    virtual void SetColours(const picture::Palette&, const std::string&) {}
    // Header fields, lengths and what the cells store, as lines of text (reads every cell).
    virtual std::vector<std::string> Properties() const = 0;

protected:
    std::string m_path;
    bool m_readOnlyAsked = false;
    std::string m_status;
    std::uint64_t m_count = 0;
    std::uint32_t m_width = 0, m_height = 0;
};

// The columns (or rows) that a side of `shown` pixels samples from `from` ... from + length - 1
// of an image, nearest: shown pixel i takes from + i * length / shown.
std::vector<std::uint32_t> Samples(std::uint32_t from, std::uint32_t length, std::uint32_t shown);
// The sampled pixels of an image's records; false, with the cell's fault, when they break.
bool SampleRecords(std::vector<std::uint8_t> records, std::uint32_t width, std::uint32_t height,
                   const std::vector<std::uint32_t>& xs, const std::vector<std::uint32_t>& ys, Cell& cell);

// A bank open for editing: the cells are the edit model's images. The images of the opened
// file are shown as a bank document shows them, read through the model's own handle on it,
// so that what is shown is what a save copies; new images are the model's pixels.
class CEditDocument : public CDocument {
public:
    // Nothing, with the bank check's words, for a file the model cannot take (the caller
    // then shows it read-only).
    static std::unique_ptr<CEditDocument> Open(const std::string& path, std::string& error);
    // A new bank of no images of width x height, not yet saved anywhere.
    static std::unique_ptr<CEditDocument> New(std::uint32_t width, std::uint32_t height, std::string& error);
    // A PNG or PCX document's picture to draw on, as a bank of its one image that is saved
    // only as a picture of its kind, to a new file (Origin); the file itself stays as it is.
    static std::unique_ptr<CEditDocument> OfPicture(const CDocument& picture, std::string& error);
    struct PictureOrigin {
        Kind kind = Kind::Png;
        std::string source;   // the file the picture came from
        std::string savedTo;  // where Save As wrote it last, if it did
    };
    const std::optional<PictureOrigin>& Origin() const { return m_origin; }
    void SavedTo(const std::string& path);
    ~CEditDocument() override;

    bank::CEditModel& Model() { return m_model; }
    const bank::CEditModel& Model() const { return m_model; }
    // The bank saved to `target`: the model's WriteSave (which changes nothing, and may run on
    // a job's thread), then CommitSave here. Where a file held open cannot be replaced
    // (Windows), the document lets its own handle on the file go around a save over it, and
    // then reads the saved file, as the model does; false, with `error`, as the model's.
    bool CommitSave(std::unique_ptr<bank::CBankWriter> written, const std::string& target, std::string& error);
    bool Save(const std::string& target, std::string& error);
    // The opened file's version kept aside (the model's CopySource and TakeSourceCopy), the
    // document's own reading following it, without holding up the edit: the copy made on a
    // thread of its own (begun at the first edit), and put in place by TakeAside once it is
    // made, or (`wait`) once it has been waited for (before a save, and before another
    // program's change is looked at). From then on another program's change to the file takes
    // nothing from the edits, and a save over the file keeps the steps to undo. True when the
    // source is kept aside now.
    void BeginKeepingAside();
    bool TakeAside(bool wait);
    // Before a save: the copy taken where it is made, else stopped (the save must not wait
    // for it, nor share the disk with it; the next edit begins another).
    void TakeOrStopAside();
    // After a step or a save: the count, the path and the status line follow the model.
    void Refresh();

    Kind GetKind() const override { return Kind::Bank; }
    Cell Read(std::uint64_t k) const override;
    Cell ReadSampled(std::uint64_t k, const std::vector<std::uint32_t>& xs, const std::vector<std::uint32_t>& ys) const override;
    std::vector<std::string> Properties() const override;

private:
    CEditDocument() = default;
    // The model's source reread through the document after it changed (a save, the aside).
    void FollowSource();
    bank::CEditModel m_model;
    std::optional<PictureOrigin> m_origin;
    std::unique_ptr<CDocument> m_source;  // the opened file, as a bank document
    struct Aside;
    std::unique_ptr<Aside> m_aside;       // the copy being made, while it is
};

}  // namespace zelview
