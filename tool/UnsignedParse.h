#pragma once
// The unsigned number a dialog reads from an edit.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tool {

// At most the first 31 characters count. After leading blanks and tabs: an optional '+',
// decimal digits, then only blanks and tabs. Refused: a minus sign, no digits, and a zero
// written with a plus sign ("+0"). Numbers above 4294967295 read as 4294967295.
std::optional<std::uint32_t> ParseUnsigned(std::string_view text);

}  // namespace tool
