/*
 * Builds the file names and range text of a numbered series and puts two bounds in order;
 * RangeLine takes both of its names from SeriesName, and no state is shared.
 */
#include "tool/Series.h"

#include <algorithm>

namespace tool {

bool IsValidBaseName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string SeriesName(std::string_view base, std::uint32_t n, std::string_view extension) {
    std::string name(base);
    name += Num(n);
    name += extension;
    return name;
}

std::string RangeLine(std::string_view base, std::uint32_t from, std::uint32_t to, std::string_view extension) {
    return SeriesName(base, from, extension) + " ... " + SeriesName(base, to, extension);
}

OrderedRange OrderRange(std::uint32_t from, std::uint32_t to) {
    const std::uint32_t lo = std::min(from, to);
    const std::uint32_t hi = std::max(from, to);
    // Widening hi first keeps the + 1 from wrapping to 0 for the range 0 ... 4294967295.
    return {lo, hi, std::uint64_t{hi} - lo + 1};
}

}  // namespace tool
