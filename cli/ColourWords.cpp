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

std::optional<std::vector<picture::CycleRange>> ParseCycles(const std::string& text, std::string& why) {
    std::vector<picture::CycleRange> ranges;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        const std::size_t dash = part.find('-'), colon = part.find(':');
        std::optional<std::uint32_t> lo, hi, rate;
        bool back = false;
        if (dash != std::string::npos && colon != std::string::npos && dash < colon) {
            lo = tool::ParseUnsigned(part.substr(0, dash));
            hi = tool::ParseUnsigned(part.substr(dash + 1, colon - dash - 1));
            std::string r = part.substr(colon + 1);
            back = !r.empty() && r[0] == '-';
            rate = tool::ParseUnsigned(back ? r.substr(1) : r);
        }
        if (!lo || !hi || !rate || *lo > 255 || *hi > 255 || *rate > 1000) {
            why = "\"" + part + "\" is not a range of entries with its rate (16-31:8, or 16-31:-8 the other way)";
            return std::nullopt;
        }
        ranges.push_back({static_cast<std::uint8_t>(*lo), static_cast<std::uint8_t>(*hi),
                          back ? -static_cast<int>(*rate) : static_cast<int>(*rate)});
        start = end + 1;
    }
    return ranges;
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
