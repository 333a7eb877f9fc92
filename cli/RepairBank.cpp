/*
 * Examines a bank for damage and reports on it, either as an explanation or while writing a
 * repaired copy to another file. The repair holds the output, opens and examines the bank, names
 * on err what will be left out or blanked, and only then writes, so the same BankDamage drives
 * both the messages and the repair.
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
    // Tested before the hold is taken, since with force the hold would clear the bank's own
    // read-only attribute.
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
    const char* how = blank ? "blanked" : "left out";
    for (const bank::ImageFault& f : damage.faults) PutLine(err, "zeltool: image " + tool::Num(f.image) + " " + how + ": " + f.fault);
    // Images from held up to count - 1 have no table entry in the file. With count 10 and held 7
    // the line names images 7 … 9; with held 9 it names image 9 alone.
    if (damage.count > damage.held)
        PutLine(err, "zeltool: " +
                         (damage.count - damage.held == 1 ? "image " + tool::Num(damage.held)
                                                          : "images " + tool::Num(damage.held) + " \u2026 " + tool::Num(damage.count - 1)) +
                         " left out: the file ends before " + (damage.count - damage.held == 1 ? "its" : "their") + " table entries");
    const bank::RepairOutcome repaired = bank::RepairBank(reader, damage, output, blank);
    if (!repaired.written) {
        PutLine(err, "zeltool: " + bankPath + ": " + repaired.error);
        return kExitShort;
    }
    std::string line = tool::Num(repaired.kept) + (repaired.kept == 1 ? " image of " : " images of ") + tool::Num(damage.count) + " kept";
    if (blank) line += ", " + tool::Num(repaired.blanked) + " blank in their places";
    PutLine(out, line + "; repaired bank written to " + output + ".");
    return kExitOk;
}

}  // namespace zeltool
