/*
 * Reports the damage in a bank and writes a new bank from the images that are still whole. Both
 * functions open the bank with a reader and let ExamineBank gather the faults; one turns them into
 * a line of text, the other prints them run by run and then passes the same reader and damage to
 * RepairBank. The output's hold is taken before the bank is opened and kept until the return.
 */
#include "cli/RepairBank.h"

#include "cli/Replacing.h"

#include "bank/BankDamage.h"
#include "cli/DialogDriver.h"
#include "cli/ExitStatus.h"
#include "io/FileIo.h"
#include "tool/Series.h"

namespace zeltool {

std::optional<std::string> ExplainBank(const std::string& path) {
    bank::CBankReader reader;
    if (!reader.Open(path)) return std::nullopt;
    const bank::BankDamage damage = bank::ExamineBank(reader);
    if (damage.Sound()) return std::nullopt;
    return bank::DamageText(damage);
}

int RepairBankFile(const std::string& bankPath, const std::string& output, bool blank, bool force, std::FILE* out,
                   std::FILE* err) {
    // PathExists comes first because an output that is not there yet can't be the bank itself.
    if (tool::PathExists(output) && tool::SameFile(bankPath, output)) {
        PutLine(err, "zeltool: " + output + ": is the bank to repair; the damaged bank is kept as it is, so name another file");
        return kExitUsage;
    }
    const auto lock = TakeForWriting(output, force, err);
    if (!lock) return kExitShort;
    bank::CBankReader reader;
    if (!reader.Open(bankPath)) {
        PutLine(err, "zeltool: " + bankPath + ": " + (tool::PathExists(bankPath) ? "cannot be read" : "File not found"));
        return kExitShort;
    }
    const bank::BankDamage damage = bank::ExamineBank(reader);
    const std::string how = blank ? "blanked" : "left out";
    const auto images = [](std::uint64_t lo, std::uint64_t hi) {
        return lo == hi ? "image " + tool::Grouped(lo) : "images " + tool::Grouped(lo) + " \u2026 " + tool::Grouped(hi);
    };
    // One line a run of one fault, the first few runs; the rest counted.
    constexpr std::size_t kRunsSaid = 10;
    std::uint64_t unsaid = 0;
    for (std::size_t i = 0; i < damage.faults.size(); ++i) {
        const bank::ImageFault& f = damage.faults[i];
        // With 12 runs, the first ten get a line and the images of the last two are summed, so the
        // closing line counts images, not runs.
        if (i < kRunsSaid) PutLine(err, "zeltool: " + images(f.image, f.last) + " " + how + ": " + f.fault);
        else unsaid += f.Count();
    }
    if (unsaid > 0) PutLine(err, "zeltool: " + tool::Grouped(unsaid) + " more broken " + (unsaid == 1 ? "image " : "images ") + how);
    // These images have no table entry to examine, so they come as one closing run: a count of 500
    // with 120 held gives images 120 to 499.
    if (damage.count > damage.held)
        PutLine(err, "zeltool: " + images(damage.held, damage.count - 1) + " left out: " +
                         (damage.tableRoom ? "the count says " + tool::Grouped(damage.count) + " images, but image records begin at byte " +
                                                 tool::Grouped(damage.firstRecord) + ": the table holds " + tool::Grouped(*damage.tableRoom)
                                           : std::string("the file ends before ") + (damage.count - damage.held == 1 ? "its" : "their") +
                                                 " table entries"));
    const bank::RepairOutcome repaired = bank::RepairBank(reader, damage, output, blank);
    if (!repaired.written) {
        PutLine(err, "zeltool: " + bankPath + ": " + repaired.error);
        return kExitShort;
    }
    std::string line = tool::Grouped(repaired.kept) + (repaired.kept == 1 ? " image of " : " images of ") + tool::Grouped(damage.count) + " kept";
    if (blank) line += ", " + tool::Grouped(repaired.blanked) + " blank in their places";
    PutLine(out, line + "; repaired bank written to " + output + ".");
    return kExitOk;
}

}  // namespace zeltool
