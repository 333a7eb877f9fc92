// A bank cut at a table of lengths, or with a record's bytes overwritten: what is wrong, said
// in a sentence, and exactly which images are still whole.
#include "bank/BankDamage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/TestSupport.h"

namespace bank {
namespace {

using namespace testing_support;

// Eight images of 2 x 2, each 10 bytes of records: header 12, table 32, images from 44.
Bytes Sample() {
    std::vector<Bytes> images;
    for (std::uint8_t v = 1; v <= 8; ++v) images.push_back(Bytes{0, v, v, 0});
    return MakeBank(2, 2, images);
}

BankDamage Examine(const Bytes& file) {
    WriteFile("d.zel", file);
    CBankReader reader;
    EXPECT_TRUE(reader.Open("d.zel"));
    return ExamineBank(reader);
}

std::vector<std::uint64_t> Broken(const BankDamage& d) {
    std::vector<std::uint64_t> out;
    for (const auto& f : d.faults) out.push_back(f.image);
    return out;
}

TEST(BankDamage, CutAtEachPlace) {
    TempDir dir;
    const Bytes whole = Sample();
    ASSERT_EQ(whole.size(), 124u);
    struct Case {
        std::size_t length;
        std::uint64_t wholeImages;
        std::vector<std::uint64_t> broken;  // of the images whose table entries the file holds
        std::string text;
    };
    const std::vector<Case> cases = {
        {8, 0, {}, "the file has 8 bytes, fewer than the 12 of a header"},
        {30, 0, {0, 1, 2, 3}, "the header says 124 bytes, the file has 30: it was cut short; images 0 \u2026 7 lie past its end"},
        {44, 0, {0, 1, 2, 3, 4, 5, 6, 7}, "the header says 124 bytes, the file has 44: it was cut short; images 0 \u2026 7 lie past its end"},
        // Inside image 5's records (it starts at 94): 5 is cut, 6 and 7 begin past the end.
        {97, 5, {5, 6, 7}, "the header says 124 bytes, the file has 97: it was cut short; images 5 \u2026 7 lie past its end"},
        // Image 7's last byte alone is missing.
        {123, 7, {7}, "the header says 124 bytes, the file has 123: it was cut short; image 7 lies past its end"},
    };
    for (const Case& c : cases) {
        const BankDamage d = Examine(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length)));
        EXPECT_EQ(DamageText(d), c.text) << c.length;
        EXPECT_EQ(Broken(d), c.broken) << c.length;
        EXPECT_EQ(d.header ? d.Whole() : 0u, c.wholeImages) << c.length;
        EXPECT_FALSE(d.Sound()) << c.length;
    }
    EXPECT_TRUE(Examine(whole).Sound());
    EXPECT_EQ(DamageText(Examine(whole)), "");
}

// Cut inside each image's records in turn: that image and those after it are broken, the ones
// before whole; the repair writes exactly those, record for record (with blank places for the
// rest when asked), and the cut file stays as it was.
TEST(BankDamage, CutInsideEachImageAndRepaired) {
    TempDir dir;
    const Bytes whole = Sample();
    for (std::uint64_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const std::size_t start = 44 + 10 * k;
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(start + 3));
        WriteFile("d.zel", cut);
        CBankReader reader;
        ASSERT_TRUE(reader.Open("d.zel"));
        const BankDamage d = ExamineBank(reader);
        EXPECT_EQ(d.Whole(), k);
        for (const bool blank : {false, true}) {
            const RepairOutcome r = RepairBank(reader, d, "r.zel", blank);
            if (k == 0) {
                EXPECT_FALSE(r.written);
                EXPECT_FALSE(Exists("r.zel"));
                continue;
            }
            ASSERT_TRUE(r.written) << r.error;
            std::vector<Bytes> kept;
            for (std::uint8_t v = 1; v <= 8; ++v)
                if (v <= k) kept.push_back(Bytes{0, v, v, 0});
                else if (blank) kept.push_back(Bytes(4, 0));
            EXPECT_EQ(ReadFile("r.zel"), MakeBank(2, 2, kept)) << blank;
            EXPECT_EQ(r.kept, k);
            EXPECT_EQ(r.blanked, blank ? 8 - k : 0u);
            std::filesystem::remove("r.zel");
        }
        EXPECT_EQ(ReadFile("d.zel"), cut);
    }
}

TEST(BankDamage, OverwrittenRecordsAndOtherHeaders) {
    TempDir dir;
    Bytes bad = Sample();
    bad[44 + 10 * 1 + 2] = 0;  // image 1, row 0: a span of length 0
    bad[44 + 10 * 4 + 2] = 0;  // image 4 too
    BankDamage d = Examine(bad);
    EXPECT_EQ(Broken(d), (std::vector<std::uint64_t>{1, 4}));
    EXPECT_EQ(DamageText(d), "image 1: row 0: a span of length 0; 1 more image breaks the format");
    EXPECT_EQ(d.Whole(), 6u);

    Bytes longer = Sample();
    longer.insert(longer.end(), {9, 9, 9});
    EXPECT_EQ(DamageText(Examine(longer)), "the header says 124 bytes, the file has 127: 3 bytes more than it says");

    // A count no file could hold: what the file has is examined, the rest only counted.
    Bytes forged = Sample();
    forged[8] = forged[9] = forged[10] = forged[11] = 0xFF;
    d = Examine(forged);
    EXPECT_EQ(d.held, 28u);  // (124 - 12) / 4 entries
    EXPECT_EQ(DamageText(d).substr(0, 43), "images 8 \u2026 4,294,967,294 lie past its end");
}

}  // namespace
}  // namespace bank
