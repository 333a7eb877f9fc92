#pragma once
// A decimal number as a user or a text palette writes it: digits alone, at most `most` of them.
#include <cstddef>
#include <optional>
#include <string_view>

namespace picture {

inline std::optional<unsigned> ParseDecimal(std::string_view text, std::size_t most) {
    if (text.empty() || text.size() > most) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

}  // namespace picture
