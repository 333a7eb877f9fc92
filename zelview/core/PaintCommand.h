#pragma once
// The paint program's command line from Preferences, read one way for both windows: split into
// words as a shell would group them (double quotes keep words together; two double quotes in a
// row inside them stand for one), every %f made the picture's path as it is (part of its word,
// whatever characters the path holds), or the path added as a last word where no %f is. No
// shell runs it: the first word is the program and the rest its arguments.
#include <string>
#include <vector>

namespace zelview {

std::vector<std::string> PaintCommandWords(const std::string& command, const std::string& file);

// Words as one Windows command line that the C runtime and CommandLineToArgvW split back into
// the same words (quoted where they hold blanks or quotes, backslashes doubled before a quote).
std::string WindowsCommandLine(const std::vector<std::string>& words);

}  // namespace zelview
