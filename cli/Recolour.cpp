/*
 * Runs one recolouring from the command's words to an exit status. It first takes the hold on the
 * file to be written, then reads both palettes, hands the filled job to convert::Recolour and
 * words the outcome: notes and errors on err, one summary line on out. The holds are locals, so
 * each return releases them.
 */
#include "cli/Recolour.h"

#include <cstdio>

#include "cli/DialogDriver.h"
#include "cli/ExitStatus.h"
#include "cli/PaletteCommand.h"
#include "cli/Replacing.h"
#include "convert/Recolour.h"
#include "tool/Series.h"

namespace zeltool {

int RunRecolour(const RecolourWords& words, std::FILE* out, std::FILE* err) {
    convert::RecolourJob job;
    job.bank = words.bank;
    job.output = words.output.value_or("");
    job.fromName = words.from;
    job.toName = words.to;
    job.colours = words.colours;
    // The bank read and the file written are this command's until it ends.
    const std::string target = words.output.value_or(words.bank);
    const auto lock = TakeForWriting(target, words.force, err);
    if (!lock) return kExitShort;
    // The bank read, where it is another file, so that no writer changes it meanwhile.
    std::string why;
    // When the output is the bank itself, the hold on target already covers the file read, so no
    // second lock is asked for.
    const auto source = words.output && !tool::SameFile(words.bank, *words.output) ? tool::CFileLock::Take(words.bank, {}, why)
                                                                                  : std::nullopt;
    const auto from = ReadPaletteOption(words.from, err);
    // The second palette is read only if the first was, so a failure ends the command at the first
    // bad palette.
    const auto to = from ? ReadPaletteOption(words.to, err) : std::nullopt;
    if (!from || !to) return kExitUsage;
    job.from = *from;
    job.to = *to;
    const convert::RecolourOutcome outcome = convert::Recolour(job);
    for (const std::string& note : outcome.table.notes) PutLine(err, "zeltool: " + words.bank + ": " + note);
    if (!outcome.written) {
        PutLine(err, "zeltool: " + outcome.error);
        return kExitShort;
    }
    const convert::RecolourTable& t = outcome.table;
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.3f", t.largest);
    std::string line = words.bank + ": " + tool::Grouped(t.moved) + " of " + tool::Grouped(t.used) + " used colours moved";
    line += t.moved > 0 ? " to their nearest colour in " + words.to + " (largest OKLab distance " + distance + ")"
                        : "; every one is in " + words.to;
    if (words.output) line += "; written to " + *words.output;
    PutLine(out, line);
    return kExitOk;
}

}  // namespace zeltool
