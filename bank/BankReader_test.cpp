#include <gtest/gtest.h>

#include "bank/BankReader.h"
#include "testing/TestSupport.h"

namespace bank {
namespace {

using namespace testing_support;

// What the one reader makes of banks whole, cut short, forged and inconsistent.
TEST(BankReader, HeaderTableAndRecordsAsTheFileHoldsThem) {
    TempDir dir;
    const Bytes whole = MakeBank(2, 1, {{1, 2}, {3, 4}});
    Bytes forged(12, 0);  // a header that claims 4294967295 images in a file of 12 bytes
    forged[0] = 12;
    forged[4] = 1;
    forged[6] = 1;
    forged[8] = forged[9] = forged[10] = forged[11] = 0xFF;
    Bytes cut = whole;
    cut.resize(12 + 4 + 2);  // the header, one table entry and half of the next
    const struct {
        const char* name;
        Bytes bytes;
        bool header, consistent;
        std::uint64_t entries;
    } cases[] = {
        {"whole", whole, true, true, 2},
        {"forged count", forged, true, true, 0},
        {"cut short", cut, true, false, 1},
        {"no header", Bytes{1, 2, 3}, false, false, 0},
    };
    for (const auto& c : cases) {
        WriteFile("b.zel", c.bytes);
        CBankReader reader;
        ASSERT_TRUE(reader.Open("b.zel")) << c.name;
        EXPECT_EQ(reader.Header().has_value(), c.header) << c.name;
        EXPECT_EQ(reader.Consistent(), c.consistent) << c.name;
        EXPECT_EQ(reader.EntriesHeld(), c.entries) << c.name;
        std::vector<std::uint32_t> table;
        EXPECT_TRUE(reader.ReadTable(table)) << c.name;
        EXPECT_EQ(table.size(), c.entries) << c.name;
    }
    CBankReader missing;
    EXPECT_FALSE(missing.Open("none.zel"));

    WriteFile("b.zel", whole);
    CBankReader reader;
    ASSERT_TRUE(reader.Open("b.zel"));
    std::vector<std::uint32_t> table;
    ASSERT_TRUE(reader.ReadTable(table));
    std::vector<std::uint8_t> records;
    // An image's records: as many bytes as every row a full span takes (1 row of 4 + 2 here).
    ASSERT_EQ(reader.ReadRecords(table[0], records), CBankReader::Records::kRead);
    EXPECT_EQ(records, (Bytes{0, 0, 2, 0, 1, 2}));
    // The last image's records: only as far as the file goes.
    EXPECT_EQ(reader.RecordRoom(table[1]), whole.size() - table[1]);
    EXPECT_EQ(reader.ReadRecords(whole.size() + 1, records), CBankReader::Records::kPastEnd);
}

}  // namespace
}  // namespace bank
