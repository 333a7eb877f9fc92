/*
 * Turns the words of a sort command into a SortJob, runs it and reports the result. The key,
 * format and reserve words are checked before any file is held; then come the holds on both
 * targets, the palette and the range, which takes its defaults from the palette's entry count. A
 * return on the way releases whatever is held, since the holds are locals.
 */
#include "cli/SortCommand.h"

#include <algorithm>

#include "cli/DialogDriver.h"
#include "cli/ExitStatus.h"
#include "cli/PaletteCommand.h"
#include "cli/Replacing.h"
#include "convert/SortBank.h"
#include "tool/Series.h"

namespace zeltool {

int RunSort(const SortWords& words, std::FILE* out, std::FILE* err) {
    convert::SortJob job;
    const auto key = picture::SortKeyOfWord(words.by);
    if (!key) {
        PutLine(err, Naming("--by", words.by) + "Please name lightness, hue or use.");
        return kExitUsage;
    }
    job.key = *key;
    // An explicit --format wins, even over a known extension in the palette's file name.
    const auto format = words.format ? picture::PaletteFormatOfWord(*words.format) : picture::PaletteFormatOfName(words.paletteOut);
    if (!format) {
        if (words.format) PutLine(err, Naming("--format", *words.format) + "Please name riff, jasc, gpl, act, txt, hex or png.");
        else
            PutLine(err, "zeltool: " + words.paletteOut +
                             ": its extension names no palette format: name one with --format riff|jasc|gpl|act|txt|hex|png");
        return kExitUsage;
    }
    job.format = *format;
    if (!ReserveOption(words.reserve, job.reserved, err)) return kExitUsage;
    // Both files written are this command's until it ends.
    const auto bankLock = TakeForWriting(words.output.value_or(words.bank), words.force, err);
    if (!bankLock) return kExitShort;
    // If this one is refused, returning destroys bankLock, which also puts back a read-only
    // attribute taken off the bank.
    const auto paletteLock = TakeForWriting(words.paletteOut, words.force, err);
    if (!paletteLock) return kExitShort;
    const auto palette = ReadPaletteOption(words.palette, err);
    if (!palette) return kExitUsage;
    job.palette = *palette;
    // The name is filled in only when the palette brought none of its own.
    if (job.palette.name.empty()) job.palette.name = words.palette;
    job.paletteName = words.palette;
    // The entries the palette has, past the background.
    job.lo = 1;
    // A palette of 256 entries gives 1-255. The max keeps a count of 0 from wrapping the unsigned
    // subtraction: it gives hi 0, below lo.
    job.hi = std::max<std::size_t>(palette->count, 1) - 1;
    if (words.range) {
        std::string why;
        if (!ParseIndexRange(*words.range, job.lo, job.hi, why)) {
            PutLine(err, Naming("--range", *words.range) + why);
            return kExitUsage;
        }
    }
    job.bank = words.bank;
    job.output = words.output.value_or("");
    job.paletteOut = words.paletteOut;
    const convert::SortOutcome outcome = convert::SortBank(job);
    if (!outcome.written) {
        PutLine(err, "zeltool: " + outcome.error);
        return kExitShort;
    }
    std::string line = words.bank + ": " + tool::Grouped(outcome.moved) + (outcome.moved == 1 ? " entry" : " entries") +
                       " of " + std::to_string(job.lo) + "-" + std::to_string(job.hi) + " sorted by " + words.by +
                       ", the picture kept; palette written to " + words.paletteOut;
    if (words.output) line += "; bank written to " + *words.output;
    PutLine(out, line);
    return kExitOk;
}

}  // namespace zeltool
