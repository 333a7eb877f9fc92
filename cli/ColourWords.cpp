#include "cli/ColourWords.h"

#include <charconv>

#include "tool/UnsignedParse.h"

namespace zeltool {

std::optional<std::bitset<picture::kPaletteEntries>> ParseIndexList(const std::string& text, std::string& why) {
    std::bitset<picture::kPaletteEntries> indices;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        const std::size_t dash = part.find('-');
        const auto lo = tool::ParseUnsigned(part.substr(0, dash));
        const auto hi = dash == std::string::npos ? lo : tool::ParseUnsigned(part.substr(dash + 1));
        if (!lo || !hi || *hi < *lo || *hi >= picture::kPaletteEntries) {
            why = "\"" + part + "\" is not an index from 0 to 255 or a range of them (240-255)";
            return std::nullopt;
        }
        for (std::size_t i = *lo; i <= *hi; ++i) indices.set(i);
        start = end + 1;
    }
    return indices;
}

std::optional<picture::Dither> ParseDither(const std::string& word) {
    if (word == "ordered") return picture::Dither::kOrdered;
    if (word == "fs") return picture::Dither::kFloydSteinberg;
    if (word == "none") return picture::Dither::kNone;
    return std::nullopt;
}

std::optional<float> ParseAmount(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || at != end || !(value >= 0.0f && value <= 1.0f)) return std::nullopt;
    return value;
}

std::vector<std::string> JoinDitherWords(int argc, char** argv) {
    std::vector<std::string> words(argv, argv + argc);
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (words[i] == "--dither" && ParseDither(words[i + 1])) {
            words[i] += "=" + words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    return words;
}

}  // namespace zeltool
