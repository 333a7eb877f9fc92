#include "cli/ColourWords.h"

#include <charconv>


namespace zeltool {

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
