/*
 * Works out a new order for the palette's entries, then gives Recolour the bank and that order as
 * an index map. The sorted palette is encoded up front but saved from a callback inside Recolour.
 */
#include "convert/SortBank.h"

#include "convert/BankUsage.h"

#include "convert/Recolour.h"
#include "io/FileIo.h"
#include "tool/Series.h"

namespace convert {

SortOutcome SortBank(const SortJob& job, const JobControl& control) {
    SortOutcome out;
    picture::Usage usage{};
    // Only a sort by use counts the bank's indices; for other keys usage stays all zero.
    if (job.key == picture::SortKey::kUse && !CountBankIndices(job.bank, usage, out.error, control)) {
        out.cancelled = control.Cancelled();
        return out;
    }
    const picture::EntryOrder order = picture::SortOrder(job.palette.colours, job.lo, job.hi, job.key, usage, job.reserved);
    // Counts places, not swaps: entries 3 and 7 trading places make 2.
    for (std::size_t i = 0; i < picture::kPaletteEntries; ++i) out.moved += order.from[i] != i ? 1u : 0u;
    out.sorted = picture::Reordered(job.palette, order);
    // Encoded before any file is touched, so an unwritable format ends here.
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
            why = job.paletteOut + (file.TargetChanged() ? " was changed by another program" : ": cannot be written") +
                  "; nothing was written";
            return false;
        }
        return true;
    };
    const RecolourOutcome moved = Recolour(recolour, control);
    // The sorted palette and moved count stay filled in even when written is false.
    out.written = moved.written;
    out.cancelled = moved.cancelled;
    out.error = moved.error;
    out.images = moved.images;
    return out;
}

}  // namespace convert
