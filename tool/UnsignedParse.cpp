/*
 * Reads an unsigned 32-bit number from an edit's text in one pass from left to right, giving no
 * value for malformed text.
 */
#include "tool/UnsignedParse.h"

namespace tool {

namespace {
constexpr std::size_t kMaxCharsRead = 31;
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::uint32_t> ParseUnsigned(std::string_view text) {
    text = text.substr(0, kMaxCharsRead);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t first = i;
    if (i < text.size() && text[i] == '+') ++i;
    if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // From this cap one more digit gives at most 42949672969, so 64 bits cannot overflow.
        if (value > UINT32_MAX) value = UINT32_MAX + std::uint64_t{1};  // saturated, stays above the limit
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i != text.size()) return std::nullopt;
    // text[first] is the '+' or the first digit: "00" passes, "+0" does not.
    if (value == 0 && text[first] != '0') return std::nullopt;
    return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

}  // namespace tool
