/*
 * Splits a command into words and joins words back into one command line. PaintCommandWords groups
 * by quotes before it puts the path in, so blanks or quotes in the path cannot split a word.
 */
#include "zelview/core/PaintCommand.h"

namespace zelview {

std::vector<std::string> PaintCommandWords(const std::string& command, const std::string& file) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '"') {
            if (quoted && i + 1 < command.size() && command[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            // A quote alone starts a word, so "" gives an empty one.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // A quote left open runs to the end, and its text still counts as a word.
    if (inWord) words.push_back(word);
    bool named = false;
    // The search goes on after the inserted path, so a %f within the path itself is left alone.
    for (std::string& w : words)
        for (std::size_t at = w.find("%f"); at != std::string::npos; at = w.find("%f", at + file.size())) {
            w.replace(at, 2, file);
            named = true;
        }
    if (!named && !words.empty()) words.push_back(file);
    return words;
}

std::string WindowsCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        // An empty word needs its quotes, or it would vanish from the line.
        if (!w.empty() && w.find_first_of(" \t\"") == std::string::npos) {
            line += w;
            continue;
        }
        line += '"';
        std::size_t slashes = 0;
        for (const char c : w) {
            if (c == '\\') {
                ++slashes;
                continue;
            }
            // Backslashes before a quote are doubled, and the quote escaped.
            line.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
            slashes = 0;
            line += c;
        }
        line.append(2 * slashes, '\\');  // before the closing quote
        line += '"';
    }
    return line;
}

}  // namespace zelview
