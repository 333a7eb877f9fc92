/*
 * Turns a note's kind and fields into one English line. The pieces that several kinds share (image
 * or run, file, frame) are built first, then a switch on the kind picks the sentence and the
 * fields it reads. Nothing is stored between calls, so the text depends on the arguments alone.
 */
#include "convert/NoteText.h"

#include "tool/Series.h"

namespace convert {

using tool::Num;

std::string NoteText(const Note& n, const std::string& refusal, bool details) {
    // Empty when the note has no image, so the number must be tested before it is read.
    const std::string image = n.image ? Num(*n.image) : std::string();
    // An image, or a run of them with one fault.
    const bool run = n.image && n.lastImage && *n.lastImage != *n.image;
    // A run needs a last image that differs from the first: 3 and 7 give "images 3 … 7", while 3
    // and 3 give "image 3" and the singular verbs below.
    const std::string images = run ? "images " + tool::Grouped(*n.image) + " \u2026 " + tool::Grouped(*n.lastImage) : "image " + image;
    const std::string file = n.file + ": ";
    // Empty for a fault of the whole file. ImportGif counts frames from 0, so its first one reads
    // "frame 0: ".
    const std::string frame = n.image ? "frame " + image + ": " : std::string();
    switch (n.kind) {
        // Only here does `details` matter; the other kinds that carry a detail show it regardless.
        case NoteKind::kImageBroken:
            return images + (run ? " break" : " breaks") + " the bank's format" + (details && !n.detail.empty() ? ": " + n.detail : "") +
                   "; skipped";
        case NoteKind::kImageEmpty:
            return images + (run ? " have" : " has") + " no pixels (" + Num(n.width) + " x " + Num(n.height) + ") for a PNG; skipped";
        case NoteKind::kImageMemoryShort: return images + " cannot be encoded: memory is short; skipped";
        case NoteKind::kImagePastEnd: return images + (run ? " lie" : " lies") + " past the end of the file; skipped";
        case NoteKind::kNotABank: return file + "cannot be read as a bank";
        case NoteKind::kMemoryShort: return file + "memory is short";
        case NoteKind::kCannotWrite: return file + "cannot be written" + (n.detail.empty() ? "" : ": " + n.detail);
        case NoteKind::kNotFound: return file + "file not found";
        case NoteKind::kCannotRead: return file + "cannot be read" + (n.detail.empty() ? "" : ": " + n.detail);
        case NoteKind::kSheetTooLarge:
            return file + "a sheet of " + Num(n.count) + " images of " + Num(n.width) + " x " + Num(n.height) + " in " +
                   Num(n.columns) + " columns cannot be made";
        case NoteKind::kNoPixels: return file + "images of " + Num(n.width) + " x " + Num(n.height) + " have no pixels for a GIF";
        case NoteKind::kNothingShown: return file + "no image of the range can be shown";
        case NoteKind::kCycleRefused: return file + n.detail;
        // The caller's wording stands here in place of `n.detail`, which is not shown for this
        // kind.
        case NoteKind::kRefused: return file + frame + refusal;
        case NoteKind::kColourNote: return file + frame + n.detail;
        case NoteKind::kWrongSize:
            return file + Num(n.width) + " x " + Num(n.height) + ", not " + Num(n.expectedWidth) + " x " +
                   Num(n.expectedHeight) + " as " + n.other;
        case NoteKind::kBankTooLarge: return file + "the bank would grow past 4 GiB";
        case NoteKind::kNotWholeCells:
            return file + Num(n.width) + " x " + Num(n.height) + " is not a whole number of cells of " + Num(n.expectedWidth) +
                   " x " + Num(n.expectedHeight);
        // `frames` only picks the noun: 5 of 8 gives "5 frames, fewer than the 8 asked for".
        case NoteKind::kTooFew:
            return file + Num(n.count) + (n.frames ? " frames" : " cells") + ", fewer than the " + Num(n.asked) + " asked for";
        case NoteKind::kTooManyFrames: return file + "more frames than a bank can hold";
    }
    // Reached by a kind with no case above, which then shows its bare detail.
    return file + n.detail;
}

}  // namespace convert
