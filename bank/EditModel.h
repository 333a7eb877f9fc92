#pragma once
// A bank being edited: a sequence of entries, each an image of the opened file (by its table
// entry) or a new image (held encoded, as the records a bank stores), and a list of
// reversible steps over it. The opened file stays the source: it is kept open and read
// through that handle, so a bank that another program replaces by rename cannot leak into
// the edit, and a change made to it in place is noticed before anything is copied. An editor
// keeps the source aside (KeepSourceAside): a private copy of the version opened then is the
// source, which no change to the file can reach. Save writes through the one bank writer, copying the records
// of unchanged images byte for byte and the new ones' records as they were encoded.
//
// Memory is the table, the entries (a few bytes each) and the new images' records; the
// records of a replaced image stay in the source file.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bank/BankReader.h"
#include "bank/BankWriter.h"
#include "io/FileIo.h"
#include "io/WorkControl.h"

namespace bank {

using Pixels = std::vector<std::uint8_t>;

class CEditModel {
public:
    // Opens the bank at `path` as the source: its header and table, the file kept open. False,
    // with `error` in the bank check's words, when it is not a bank whose header describes a
    // file of its length; as kDamaged, any file with a header opens, its images as far as its
    // table goes (what is wrong with it in Damage()), so that the whole ones can be saved.
    enum class OpenAs { kSound, kDamaged };
    bool Open(const std::string& path, std::string& error, OpenAs as = OpenAs::kSound);
    // A bank opened as damaged: what is wrong with the file, in a sentence; empty otherwise.
    const std::string& Damage() const { return m_damage; }
    // For a bank opened as damaged, the first image of the bank as it is now that is one of
    // the opened file's broken ones, in the words of why Save is held back ("image 3 lies past
    // the end of the file; delete or replace it first").
    std::optional<std::string> SaveHeldBack() const;
    // The images, as the bank is now, that do not decode whole: each of the opened file's
    // images is read once (new ones are whole). `control` hears the count and may stop it.
    std::vector<std::uint64_t> BrokenImages(const tool::WorkControl& control = {}) const;
    // One step, "Repair": the images `broken` (ascending) left out or, with `blank`, empty
    // images in their places.
    bool Repair(const std::vector<std::uint64_t>& broken, bool blank);
    // A new bank of no images of width x height.
    bool New(std::uint32_t width, std::uint32_t height, std::string& error);
    // A new bank's first images, as it starts (no step to undo, nothing to save): a picture
    // drawn on. False unless the bank is new and empty and each image is of its size.
    bool Adopt(std::vector<Pixels> images);
    // What is done now taken as saved (the images written elsewhere, as a picture).
    void MarkSaved() { m_clean = m_done; }

    std::uint64_t Count() const { return m_entries.size(); }
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    const std::string& Path() const { return m_path; }
    // A second handle on the opened file, for a reader that must see the same version.
    std::optional<tool::CFile> SourceFile() const { return m_source ? m_source->File().Duplicate() : std::nullopt; }
    std::uint64_t SourceLength() const { return m_length; }

    // Image k's pixels; false, with what breaks the format, for a malformed image.
    bool ImagePixels(std::uint64_t k, Pixels& pixels, std::string& why) const;
    // Image k's records, as far as they go (checked, trimmed to the image's own); false, with
    // what breaks the format, for a malformed image. For a reader of its rows one at a time.
    bool ImageRecords(std::uint64_t k, Pixels& records, std::string& why) const;
    // Whether image k is still the opened file's as it is stored (and which of its images):
    // not when its indices are mapped.
    std::optional<std::uint32_t> SourceIndex(std::uint64_t k) const {
        return m_entries[k].map ? std::nullopt : m_entries[k].source;
    }

    // The steps; each is one undoable step, and false (with nothing changed) when its
    // range is outside the bank or a picture is not width x height.
    bool Replace(std::uint64_t k, Pixels pixels);
    // Images replaced as one step named `name` ("Pencil", "Flip Horizontal"): each k once, each
    // of the bank's size; the step holds their records only.
    bool ReplaceSome(std::vector<std::pair<std::uint64_t, Pixels>> images, const std::string& name);
    bool Insert(std::uint64_t at, std::vector<Pixels> images);
    bool Delete(std::uint64_t from, std::uint64_t to);
    bool Duplicate(std::uint64_t from, std::uint64_t to);
    // Images from ... to go before image `before` (of the bank as it is): `before` outside
    // the range, at most Count().
    bool Move(std::uint64_t from, std::uint64_t to, std::uint64_t before);

    bool CanUndo() const { return m_done > 0; }
    // How many steps there are, and how many of them are in effect (the rest can be redone).
    std::size_t StepCount() const { return m_steps.size(); }
    std::size_t StepsDone() const { return m_done; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    // The name of the step an undo (a redo) would take back (do again): "Delete 2 Images".
    std::string UndoName() const { return CanUndo() ? m_steps[m_done - 1].name : std::string(); }
    std::string RedoName() const { return CanRedo() ? m_steps[m_done].name : std::string(); }
    bool Undo();
    bool Redo();
    // Edits of the images since the last open or save (a step that holds none, Mark's, is none).
    bool Modified() const;
    // A step named `name` that changes no image: it stands in the steps for an edit made
    // beside the bank (its palette), so that undo and redo take the edits in their order.
    void Mark(const std::string& name) { Push(Step(name, {})); }

    // Writes the bank to `target` (temporary file beside it, fsync, rename; links followed).
    // False, with `error`, and the target as it was, when an image is malformed, the source
    // changed in place since it was opened, the file at the target is another version than
    // the one opened or saved there (PathChanged), or the bank cannot be written. On Windows a
    // save over the opened file makes the saved bank the source, with no steps to undo, unless
    // the source is kept aside. `control`
    // hears the images written so far, and its cancel flag ends the save with nothing written
    // and the model as it was.
    bool Save(const std::string& target, std::string& error, const tool::WorkControl& control = {});
    // A save in its two halves, for a caller that writes on another thread while its own
    // goes on reading the model. WriteSave reads the model and changes nothing: the new bank
    // is complete and on disk beside `target`, not yet in its place (nothing, with `error`,
    // where Save would fail or was cancelled; the file is then gone). CommitSave puts it in
    // place and marks the model saved, on the thread that owns the model, with the same
    // results as Save.
    std::unique_ptr<CBankWriter> WriteSave(const std::string& target, std::string& error,
                                           const tool::WorkControl& control = {}) const;
    bool CommitSave(std::unique_ptr<CBankWriter> written, const std::string& target, std::string& error);

    // The opened file's version kept aside: its bytes copied to a private file (CFile::
    // CreatePrivate) that becomes the source, so that whatever another program does to the
    // file from now on, in place or by rename, the images and their undo steps stay readable,
    // and a save over the file need not let the source go (Windows). True when it is kept so
    // already, or there is no source; false, with `error`, when it could not be copied, or
    // the file was changed in place since it was opened (the source is then as it was).
    bool KeepSourceAside(std::string& error);
    bool SourceAside() const { return m_aside; }
    // The same in two halves, for a caller that copies on another thread while its own goes
    // on with the model: CopySource reads `length` bytes of `from` (a second handle on the
    // source, SourceFile()) into a private file, refused when the file changed while it was
    // copied or `cancel` was set; TakeSourceCopy, on the model's thread, takes it as the
    // source when it is a copy of the version opened, whatever has happened to the file since.
    struct SourceCopy {
        tool::CFile file;
        tool::CFile::Stamp of;  // the source's stamp while it was copied
    };
    static std::optional<SourceCopy> CopySource(tool::CFile& from, std::uint64_t length, const std::string& name,
                                                const std::atomic<bool>* cancel, std::string& error);
    bool TakeSourceCopy(SourceCopy copy, std::string& error);
    // Whether the file at Path() is another version than the one opened or last saved there:
    // written in place, or another file put in its place. Not when there is none.
    bool PathChanged() const;
    // The version at Path() now taken as the one a save may replace (the user chose to).
    void AcceptPathVersion() { m_pathStamp = tool::StampOf(m_path); }
    // Several images deleted as one step ("Delete 3 Images"), in any order.
    bool DeleteSome(std::vector<std::uint64_t> images);
    // One step, `name`: every image's indices put through `map`, which keeps 0 at 0 and sends
    // no other index to 0 (a bank moved to another palette). The images keep their records
    // where they are; the map is applied as they are read and saved.
    bool MapIndices(const std::array<std::uint8_t, 256>& map, const std::string& name);
    // One step, `name`: every image replaced by the one of `images` at its place (a bank moved to
    // another palette with a dither). As many images as the bank has, each of its size.
    bool ReplaceAll(std::vector<Pixels> images, const std::string& name);
    // One step, `name`: images from ... to each made anew by `change` from its own pixels, as
    // `width` x `height` pixels. A new size is for every image at once, and the bank takes it
    // (undo gives the old one back). Each image is encoded as it is made, so the step costs its
    // records, not the bank's pixels. False, with `why` naming the image and nothing changed,
    // when an image can't be read or a size is outside the format's.
    using ImageChange = std::function<Pixels(const Pixels& pixels)>;
    bool ChangeImages(std::uint64_t from, std::uint64_t to, std::uint32_t width, std::uint32_t height,
                      const ImageChange& change, const std::string& name, std::string& why);

private:
    using IndexMap = std::array<std::uint8_t, 256>;
    struct Entry {
        std::optional<std::uint32_t> source;       // an image of the opened file
        std::shared_ptr<const Pixels> records;     // or a new image, encoded as a bank stores it
        std::shared_ptr<const IndexMap> map;       // its pixels' indices put through this (0 stays 0)
    };
    // Entries removed at `at` and entries put there instead; undone the other way round.
    struct Splice {
        std::uint64_t at = 0;
        std::vector<Entry> removed, inserted;
    };
    struct Size {
        std::uint32_t width = 0, height = 0;
    };
    struct Step {
        Step() = default;
        Step(std::string n, std::vector<Splice> s) : name(std::move(n)), splices(std::move(s)) {}
        std::string name;
        std::vector<Splice> splices;
        std::optional<std::pair<Size, Size>> resized;  // the size before and after
    };
    void Apply(const Splice& s, bool forward);
    void Push(Step step);
    bool Fits(const Pixels& pixels) const { return pixels.size() == std::size_t{m_width} * m_height; }
    // A new image as the records a save copies: it costs what they cost, not its pixels.
    std::shared_ptr<const Pixels> Encoded(const Pixels& pixels) const { return Encoded(pixels, m_width, m_height); }
    static std::shared_ptr<const Pixels> Encoded(const Pixels& pixels, std::uint32_t width, std::uint32_t height);
    void Resize(const Size& size) { m_width = size.width, m_height = size.height; }
    // The records of the source's image j, as far as the file holds them.
    bool SourceRecords(std::uint32_t j, Pixels& records) const;
    bool SourceUnchanged() const;

    std::string m_path;
    std::string m_damage;
    std::vector<std::uint32_t> m_broken;  // of a bank opened as damaged: its broken images, ascending
    std::optional<CBankReader> m_source;  // the opened file
    std::optional<tool::CFile::Stamp> m_stamp;      // the source's, as opened or set aside
    std::optional<tool::CFile::Stamp> m_pathStamp;  // the file at m_path, as opened or saved
    bool m_aside = false;                           // the source is the private copy
    std::uint64_t m_length = 0;
    std::vector<std::uint32_t> m_table;  // the source's record offsets
    std::uint32_t m_width = 0, m_height = 0;
    std::vector<Entry> m_entries;
    std::vector<Step> m_steps;
    std::size_t m_done = 0;   // steps in effect; the rest can be redone
    std::size_t m_clean = 0;  // m_done at the last open or save
};

// "Delete 2 Images", "Replace Image".
std::string StepName(const char* verb, std::uint64_t count);

}  // namespace bank
