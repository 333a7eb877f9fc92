/*
 * Sorts a bank's palette and renumbers its pixels to match. SortBank turns the chosen key into an
 * entry order and derives two things from it: the sorted palette and the index table given to
 * Recolour. Pixel counts are gathered first, but only for a sort by use. The palette file is
 * written from inside Recolour, through its beforeCommit callback.
 */
#include "convert/SortBank.h"

#include "bank/BankImages.h"
#include "convert/Recolour.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "zel/RecordMap.h"

namespace convert {

bool CountBankIndices(const std::string& bank, picture::Usage& usage, std::string& error, const JobControl& control) {
    usage.fill(0);
    bank::CBankImages images(bank);
    const auto header = images.Header();
    if (!header) {
        error = bank + ": Invalid file format";
        return false;
    }
    // The walk below needs a last image, imageCount - 1, so an empty bank ends here as a success
    // with every count 0.
    if (header->imageCount == 0) return true;
    if (!images.Walk(0, header->imageCount - 1, true)) {
        error = bank + ": cannot be read";
        return false;
    }
    std::uint32_t index = 0;
    std::uint64_t counted = 0;
    std::span<const std::uint8_t> records;
    while (images.Next(index, records)) {
        if (control.Cancelled()) {
            error = "cancelled: nothing was written";
            return false;
        }
        if (!zel::CountIndices(records, header->width, header->height, usage)) {
            error = bank + ": image " + tool::Num(index) + " breaks the format";
            return false;
        }
        control.Progress(++counted, header->imageCount);
    }
    // The loop also ends when Next stops early: 7 images read where the header says 10 would give
    // a wrong order.
    if (counted != header->imageCount) {
        error = bank + ": the bank changed while it was read; nothing was written";
        return false;
    }
    return true;
}

SortOutcome SortBank(const SortJob& job, const JobControl& control) {
    SortOutcome out;
    picture::Usage usage{};
    if (job.key == picture::SortKey::kUse && !CountBankIndices(job.bank, usage, out.error, control)) {
        out.cancelled = control.Cancelled();
        return out;
    }
    const picture::EntryOrder order = picture::SortOrder(job.palette.colours, job.lo, job.hi, job.key, usage, job.reserved);
    // Counts places, not swaps: exchanging entries 3 and 7 adds 2.
    for (std::size_t i = 0; i < picture::kPaletteEntries; ++i) out.moved += order.from[i] != i ? 1u : 0u;
    out.sorted = picture::Reordered(job.palette, order);
    // Encoded before the bank is touched, so a format that can't be written ends the sort with
    // both files unchanged.
    const auto bytes = picture::WritePaletteFile(out.sorted, job.format);
    if (!bytes) {
        out.error = job.paletteOut + ": " + picture::PaletteFormatName(job.format) + " is not written";
        return out;
    }
    RecolourJob recolour;
    recolour.bank = job.bank;
    recolour.output = job.output;
    recolour.from = recolour.to = job.palette;
    recolour.fromName = recolour.toName = job.paletteName;
    recolour.map = order.IndexMap();
    // The palette in its place before the bank takes its own: a bank that fails then still
    // goes with the palette it had.
    recolour.beforeCommit = [&](std::string& why) {
        tool::CReplaceFile file;
        // Each step runs only if the one before succeeded, so Commit never follows a failed write
        // or sync.
        if (!file.Open(job.paletteOut) || !file.File().WriteAll(*bytes) || !file.Sync() || !file.Commit()) {
            why = job.paletteOut + ": cannot be written; nothing was written";
            return false;
        }
        return true;
    };
    // sorted and moved are already filled in, so only written tells whether the sort took effect.
    const RecolourOutcome moved = Recolour(recolour, control);
    out.written = moved.written;
    out.cancelled = moved.cancelled;
    out.error = moved.error;
    out.images = moved.images;
    return out;
}

}  // namespace convert
