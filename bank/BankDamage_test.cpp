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
    for (const auto& f : d.faults)
        for (std::uint64_t k = f.image; k <= f.last; ++k) out.push_back(k);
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
    EXPECT_EQ(DamageText(d), "image 1: row 0: a span of length 0; image 4: row 0: a span of length 0");
    EXPECT_EQ(d.Whole(), 6u);

    Bytes longer = Sample();
    longer.insert(longer.end(), {9, 9, 9});
    EXPECT_EQ(DamageText(Examine(longer)), "the header says 124 bytes, the file has 127: 3 bytes more than it says");

    // A count no file could hold: the table ends where the first image's records begin, so
    // no record bytes are read as table entries; the rest is only counted.
    Bytes forged = Sample();
    forged[8] = forged[9] = forged[10] = forged[11] = 0xFF;
    d = Examine(forged);
    EXPECT_EQ(d.held, 8u);  // (44 - 12) / 4 entries, not (124 - 12) / 4
    EXPECT_TRUE(Broken(d).empty());
    EXPECT_EQ(d.Whole(), 8u);
    EXPECT_EQ(DamageText(d), "the count says 4,294,967,295 images, but image records begin at byte 44: the table holds 8");
}

// An entry the file holds that points past its end is said as such, not as an entry past it.
TEST(BankDamage, AnEntryInTheFilePointingPastItsEndIsSaidSo) {
    TempDir dir;
    Bytes bad = Sample();
    bad[12 + 4 * 3 + 1] = 0xF0;  // image 3's entry: 61,440 + its low byte
    const BankDamage d = Examine(bad);
    ASSERT_EQ(d.faults.size(), 1u);
    EXPECT_EQ(d.faults[0].image, 3u);
    ASSERT_EQ(bad[12 + 4 * 3], 74);  // 44 + 3 images of 10 bytes
    EXPECT_EQ(d.faults[0].fault, "its records would begin at byte 61,514, past the end of the file (124 bytes)");
}

// Images in a row that break alike are one run, said once with their reason; runs past the
// named ones are counted.
TEST(BankDamage, BrokenImagesComeInRuns) {
    TempDir dir;
    std::vector<Bytes> images(40, Bytes{0, 1, 1, 0});
    Bytes bad = MakeBank(2, 2, images);
    const std::size_t records = 12 + 4 * images.size();
    for (const std::size_t k : {std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{6}, std::size_t{7}}) bad[records + 10 * k + 2] = 0;
    // Eleven runs of one image more, every other image from 10 on: ten runs named in all, the
    // last two counted.
    for (std::size_t k = 10; k < 32; k += 2) bad[records + 10 * k + 2] = 0;
    const BankDamage d = Examine(bad);
    ASSERT_EQ(d.faults.size(), 12u);
    EXPECT_EQ(d.faults[0].image, 3u);
    EXPECT_EQ(d.faults[0].last, 7u);
    EXPECT_EQ(d.Broken(), 16u);
    EXPECT_EQ(d.Whole(), 24u);
    const std::string text = DamageText(d);
    EXPECT_EQ(text.rfind("images 3 \u2026 7: row 0: a span of length 0; image 10: row 0", 0), 0u) << text;
    EXPECT_NE(text.find("; image 26: row 0: a span of length 0; 2 more images break the format"), std::string::npos) << text;
}

}  // namespace
}  // namespace bank
