#pragma once
// What a conversion job came to, as data: how many images or files it handled of how many,
// and each note and refusal on the way, with the file, image, pixel and colour it concerns.
// The job words nothing: zeltool words the notes for a terminal (cli/), zelview for its
// boxes. A job is watched and stopped through its `JobControl`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/WorkControl.h"
#include "picture/ColourRules.h"

namespace convert {

enum class NoteKind {
    // About an image of the source (`image`).
    kImageBroken,        // breaks the bank's format (`detail`: what breaks, where known)
    kImageEmpty,         // has no pixels for a PNG (`width` x `height`)
    kImageMemoryShort,   // cannot be encoded: memory is short
    kImagePastEnd,       // its table entry lies past the end of the file
    // About a file (`file`), or a frame of it (`file` and `image`).
    kNotABank,           // cannot be read as a bank
    kMemoryShort,        // memory is short for it
    kCannotWrite,        // cannot be written (`detail`: why, in the system's words, where known)
    kNotFound,           // file not found
    kCannotRead,         // exists, cannot be read (`detail`: why, in the system's words)
    kSheetTooLarge,      // a sheet of `count` images of `width` x `height` in `columns` columns
    kNoPixels,           // a GIF of images of `width` x `height`, which have no pixels
    kNothingShown,       // no image of the range can be shown
    kRefused,            // the reader or the colour rules refused it: `detail`, `colours`
    kColourNote,         // how its indices were obtained, when not as stored: `detail`
    kWrongSize,          // `width` x `height`, not `expectedWidth` x `expectedHeight` as `other`
    kBankTooLarge,       // the bank would grow past 4 GiB
    kNotWholeCells,      // `width` x `height` is not a whole number of cells of the cell size
    kTooFew,             // `count` cells (or frames), fewer than the `asked` asked for
    kTooManyFrames,      // more frames than a bank can hold
    kCycleRefused,       // a palette's cycling that cannot be written: `detail` says why
};
inline constexpr std::size_t kNoteKinds = static_cast<std::size_t>(NoteKind::kCycleRefused) + 1;

struct Note {
    NoteKind kind = NoteKind::kRefused;
    std::string file;
    std::optional<std::uint64_t> image;  // the image of the source, or the frame of a GIF
    // Of a note about an image: the last of a run of images from `image` on that have the
    // same fault, told as one note.
    std::optional<std::uint64_t> lastImage;
    std::string detail;                  // the reader's or the rules' words of the facts
    picture::ColourReport colours;       // of kRefused by the colour rules: kind, pixel, colour
    std::uint64_t width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
    std::uint64_t count = 0, asked = 0, columns = 0;
    std::string other;  // the file another one is held against
    bool frames = false;  // counts of kTooFew and kColourNote are of a GIF's frames
};

// Whether a note of this kind is about one image of the source, and so may run on.
inline bool AboutAnImage(NoteKind kind) {
    return kind == NoteKind::kImageBroken || kind == NoteKind::kImageEmpty || kind == NoteKind::kImageMemoryShort ||
           kind == NoteKind::kImagePastEnd;
}

// Whether `next` carries on the run of `run`: the same fault of the image that follows.
inline bool ContinuesRun(const Note& run, const Note& next) {
    return AboutAnImage(run.kind) && next.kind == run.kind && run.image && next.image && !next.lastImage &&
           *next.image == run.lastImage.value_or(*run.image) + 1 && next.file == run.file && next.detail == run.detail &&
           next.width == run.width && next.height == run.height;
}

struct Outcome {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    // The first kNotesOfAKindKept notes of each kind, in order; the others only counted
    // (`noted`), so that a bank of four billion broken images costs its count, not its notes.
    static constexpr std::uint64_t kNotesOfAKindKept = 1000;
    std::vector<Note> notes;
    bool cancelled = false;  // stopped by the job's cancel flag; `done` says what was finished
    std::uint64_t cycleFrames = 0;  // the frames of a palette's cycling written as a GIF
    std::array<std::uint64_t, kNoteKinds> noted{};  // every note, by kind, kept or not
    std::uint64_t NotesLeftOut() const {
        std::uint64_t all = 0;
        for (const std::uint64_t n : noted) all += n;
        return all - notes.size();
    }
    bool Complete() const { return done == total && !cancelled; }
};

// How a job's caller watches it: the count as it grows and a flag the job reads between
// files, to stop (WorkControl), and each note as it arises; all on the thread that runs it.
struct JobControl : tool::WorkControl {
    std::function<void(const Note&)> noted;
};

// A job's notes in order, each told to its control as it arises and kept; a note that
// carries on the run of the one before (ContinuesRun) is kept as part of it.
class CNoteList {
public:
    CNoteList(Outcome& outcome, const JobControl& control) : m_outcome(outcome), m_control(control) {}
    void Add(Note note) {
        if (m_control.noted) m_control.noted(note);
        if (m_run && ContinuesRun(*m_run, note)) {
            m_run->lastImage = note.lastImage.value_or(*note.image);
            if (m_runKept) m_outcome.notes.back().lastImage = m_run->lastImage;
            return;
        }
        m_runKept = ++m_outcome.noted[static_cast<std::size_t>(note.kind)] <= Outcome::kNotesOfAKindKept;
        m_run = note;
        if (m_runKept) m_outcome.notes.push_back(std::move(note));
    }
    void Progress(std::uint64_t done) const { m_control.Progress(done, m_outcome.total); }
    bool Cancelled() const { return m_control.Cancelled(); }

private:
    Outcome& m_outcome;
    const JobControl& m_control;
    std::optional<Note> m_run;  // the last note, with its run so far
    bool m_runKept = false;     // it is the last of the outcome's notes
};

// Short makers for the common notes.
inline Note ImageNote(NoteKind kind, std::uint64_t image, std::string detail = {}) {
    Note n;
    n.kind = kind;
    n.image = image;
    n.detail = std::move(detail);
    return n;
}
inline Note FileNote(NoteKind kind, std::string file, std::string detail = {}) {
    Note n;
    n.kind = kind;
    n.file = std::move(file);
    n.detail = std::move(detail);
    return n;
}

}  // namespace convert
