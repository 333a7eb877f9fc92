/*
 * Pins down the edge cases of the series helpers and of ParseUnsigned, from empty and non-ASCII
 * names through reversed and full 32-bit ranges to number texts that must be refused or saturated.
 */
#include "tool/Series.h"

#include <gtest/gtest.h>

#include "tool/UnsignedParse.h"

namespace tool {
namespace {

TEST(BaseName, LettersDigitsAndUnderscoreOnly) {
    for (const char* ok : {"", "a", "ab_9", "Z_z0"}) EXPECT_TRUE(IsValidBaseName(ok)) << ok;
    // The escape \xe9 ends at the t, which is no hex digit, so that name holds three bytes, two of
    // them above 0x7F.
    for (const char* bad : {"a-1", "a b", "a.b", "\xe9t\xe9", "a/b", "%s"}) EXPECT_FALSE(IsValidBaseName(bad)) << bad;
}

TEST(Series, NamesAndRangeLinesPrintUnsigned) {
    EXPECT_EQ(SeriesName("", 0, kRawExtension), "0.raw");
    EXPECT_EQ(SeriesName("ab", 12, kPcxExtension), "ab12.pcx");
    // A '%' would fail IsValidBaseName, yet SeriesName must copy it literally: names are joined,
    // never formatted.
    EXPECT_EQ(SeriesName("%d", 4294967295u, kRawExtension), "%d4294967295.raw");
    EXPECT_EQ(RangeLine("", 0, 2, kRawExtension), "0.raw ... 2.raw");
    EXPECT_EQ(RangeLine("a", 5, 3, kRawExtension), "a5.raw ... a3.raw");
}

TEST(Series, OrderedRangeCountsWithoutOverflow) {
    const auto r = OrderRange(9, 3);
    EXPECT_EQ(r.lo, 3u);
    EXPECT_EQ(r.hi, 9u);
    EXPECT_EQ(r.total, 7u);
    EXPECT_EQ(OrderRange(7, 7).total, 1u);
    EXPECT_EQ(OrderRange(0, 4294967295u).total, 4294967296u);
}

TEST(ParseUnsigned, TheEditRules) {
    struct Case { const char* text; std::optional<std::uint32_t> value; };
    // In the last two cases 29 blanks and "12" fill the 31 characters, which cuts off "junk",
    // while 31 blanks leave the 5 unread.
    const Case cases[] = {
        {"0", 0u}, {"00", 0u}, {"42", 42u}, {" \t7", 7u}, {"+5", 5u}, {"9 \t", 9u},
        {"4294967295", 4294967295u}, {"4294967296", 4294967295u}, {"99999999999999999999", 4294967295u},
        {"", std::nullopt}, {"  ", std::nullopt}, {"-1", std::nullopt}, {"+0", std::nullopt},
        {"+", std::nullopt}, {"+ 5", std::nullopt}, {"5x", std::nullopt}, {"5 6", std::nullopt},
        {"0x10", std::nullopt},
        // Only the first 31 characters are read: what follows them does not count.
        {"                             12junk", 12u},
        {"                               5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseUnsigned(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tool
