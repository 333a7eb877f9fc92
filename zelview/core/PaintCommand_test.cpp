// The paint program's command line, read one way for both windows: words, %f, and the
// Windows command line that splits back into the same words.
#include "zelview/core/PaintCommand.h"

#include <gtest/gtest.h>

namespace zelview {
namespace {

using Words = std::vector<std::string>;

TEST(PaintCommand, WordsWithThePictureInPlaceOfPercentF) {
    const std::string file = "C:\\My Pictures\\a b.png";
    const struct {
        const char* command;
        Words words;
    } cases[] = {
        {"gimp %f", {"gimp", file}},
        {"gimp", {"gimp", file}},
        {"\"C:\\Program Files\\Paint\\paint.exe\" %f", {"C:\\Program Files\\Paint\\paint.exe", file}},
        {"paint \"%f\"", {"paint", file}},
        {"paint --file=%f --x", {"paint", "--file=" + file, "--x"}},
        {"  tool   -a  \"two words\" %f  ", {"tool", "-a", "two words", file}},
        {"say \"a \"\"quoted\"\" word\" %f", {"say", "a \"quoted\" word", file}},
        {"empty \"\" %f", {"empty", "", file}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PaintCommandWords(c.command, file), c.words) << c.command;
    // A path with %f in it is put in once, not again.
    EXPECT_EQ(PaintCommandWords("p %f", "/tmp/%f.png"), (Words{"p", "/tmp/%f.png"}));
}

TEST(PaintCommand, AWindowsCommandLineSplitsBackIntoTheWords) {
    const struct {
        Words words;
        const char* line;
    } cases[] = {
        {{"paint.exe", "C:\\a.png"}, "paint.exe C:\\a.png"},
        {{"C:\\Program Files\\p.exe", "C:\\My Pictures\\a b.png"}, "\"C:\\Program Files\\p.exe\" \"C:\\My Pictures\\a b.png\""},
        {{"p", "say \"hi\""}, "p \"say \\\"hi\\\"\""},
        {{"p", "ends in a slash\\"}, "p \"ends in a slash\\\\\""},
        {{"p", "a\\\\\"b"}, "p \"a\\\\\\\\\\\"b\""},
        {{"p", ""}, "p \"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsCommandLine(c.words), c.line);
}

}  // namespace
}  // namespace zelview
