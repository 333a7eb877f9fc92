#pragma once
// Numbered file series: a short base name, an index and an extension ("a" 3 ".raw" is
// a3.raw), always in the current directory; and the ordered walk over a range of them.
#include <cstdint>
#include <string>
#include <string_view>

namespace tool {

inline constexpr std::size_t kMaxBaseName = 4;
// The largest index of a series of raw or PNG files that zelmerge packs and import walks.
inline constexpr std::uint32_t kMaxSeriesIndex = 9999;
inline constexpr std::string_view kRawExtension = ".raw";
inline constexpr std::string_view kPcxExtension = ".pcx";

// ASCII letters, digits and '_' only; the empty name is valid. Bytes from 0x80 up are never
// letters, whatever the locale says.
bool IsValidBaseName(std::string_view name);

// Member n of the series: base name, n in decimal (unsigned, no leading zeros), extension.
std::string SeriesName(std::string_view base, std::uint32_t n, std::string_view extension);

// "a5.raw ... a3.raw": the bounds as they stand, a reversed range shows its larger one first.
std::string RangeLine(std::string_view base, std::uint32_t from, std::uint32_t to, std::string_view extension);

// The members an operation walks: lo ... hi ascending. total is 64-bit, since the range
// 0 ... 4294967295 has 4294967296 members.
struct OrderedRange {
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    std::uint64_t total = 1;
};
OrderedRange OrderRange(std::uint32_t from, std::uint32_t to);

// Decimal text of an unsigned number, the way every status line, message and file name
// prints its numbers.
inline std::string Num(std::uint64_t n) { return std::to_string(n); }
// A count as a person reads it: 1,200 and 100,000 (groups of three digits).
inline std::string Grouped(std::uint64_t n) {
    std::string digits = Num(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// A count and its things: "1 png file", "2 png files" (`things` plural, ending in "s").
inline std::string Counted(std::uint64_t n, const std::string& things, bool grouped = false) {
    const std::string number = grouped ? Grouped(n) : Num(n);
    return number + " " + (n == 1 && !things.empty() && things.back() == 's' ? things.substr(0, things.size() - 1) : things);
}

}  // namespace tool
