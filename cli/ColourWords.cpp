/*
 * Copies the arguments, merging --dither with a following word that ParseDither accepts.
 */
#include "cli/ColourWords.h"

#include "picture/ColourRules.h"

namespace zeltool {

std::vector<std::string> JoinDitherWords(int argc, char** argv) {
    std::vector<std::string> words(argv, argv + argc);
    // Starts past argv[0]; a trailing --dither has no word to join.
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (words[i] == "--dither" && picture::ParseDither(words[i + 1])) {
            words[i] += "=" + words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    return words;
}

}  // namespace zeltool
