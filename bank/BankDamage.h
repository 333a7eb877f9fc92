#pragma once
// What is wrong with a bank: a header that does not describe the file, and each image that
// does not decode whole, with why. Everything is read through the bounded reader, whatever
// the header and the table claim: a forged count costs no memory, and nothing is read past
// the file's end. zeltool info explains a refused bank with it, zeltool repair and zelview's
// Repair keep what it finds whole.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bank/BankReader.h"
#include "io/WorkControl.h"

namespace bank {

// A run of images in a row, `image` ... `last`, that break the same way.
struct ImageFault {
    std::uint64_t image = 0;
    std::uint64_t last = 0;
    std::string fault;     // the format's words for what breaks, or where its records lie
    bool pastEnd = false;  // their records lie, wholly or in part, past the file's end
    std::uint64_t Count() const { return last - image + 1; }
};

struct BankDamage {
    bool header = false;      // the file holds a header
    bool consistent = false;  // ... that describes a file of its length
    std::uint64_t claimed = 0, length = 0;  // the header's fileSize, the file's length
    std::uint64_t count = 0;  // the header's imageCount
    // Images whose table entry the file holds, within the table: the smallest offset past
    // the header says where the records begin, so how many entries the table can have. The
    // rest lie past the file's end, or past the table's (`tableRoom`).
    std::uint64_t held = 0;
    std::optional<std::uint64_t> tableRoom;  // where the table ends before the count says
    std::uint64_t firstRecord = 0;           // ... the offset that says so
    std::vector<ImageFault> faults;  // of the held images, in order, as runs
    bool cancelled = false;

    std::uint64_t Broken() const {
        std::uint64_t n = 0;
        for (const ImageFault& f : faults) n += f.Count();
        return n;
    }
    std::uint64_t Whole() const { return held - Broken(); }
    bool Sound() const { return consistent && faults.empty() && held == count; }
};

// Reads every held image's records once. `control` hears the images read and may stop it
// (then `cancelled`, and the faults found so far).
BankDamage ExamineBank(const CBankReader& reader, const tool::WorkControl& control = {});

// In a sentence: "the header says 1,316 bytes, the file has 700: it was cut short; images 3 …
// 7 lie past its end", "image 5: row 3: a span of length 0", each run of one fault once.
// Empty for a sound bank.
std::string DamageText(const BankDamage& damage);

struct RepairOutcome {
    bool written = false;
    std::uint64_t kept = 0;     // whole images, copied record for record
    std::uint64_t blanked = 0;  // broken ones written as empty images in their places
    std::string error;          // why nothing was written
};

// Writes to `target`, through the bank writer, every image of the examined bank that
// decodes whole, in order, its records byte for byte; with `blank`, each broken image whose
// table entry the file holds keeps its place as an empty image. (Those the header counts past
// the table come after every whole one: no index moves without them, and a forged count
// makes no bank of billions.) Nothing is written when not one image is whole. The source is
// only read.
RepairOutcome RepairBank(const CBankReader& reader, const BankDamage& damage, const std::string& target, bool blank,
                         const tool::WorkControl& control = {});

}  // namespace bank
