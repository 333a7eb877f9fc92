// What the text palette formats share: lines, words and numbers, each read within its line.
#include <algorithm>

#include "picture/Decimal.h"
#include "picture/PaletteCodec.h"

namespace picture {

namespace {
// The steps a text palette reader is built from: check the bytes, cut them into trimmed and
// numbered lines, split a line into words, turn a word into a value, store it as an entry. A
// number that cannot be read comes back as an empty optional, and the caller words the refusal
// with the small message helpers here. Words are views into the text passed in, which must outlive
// them.
bool Blank(char c) { return c == ' ' || c == '\t'; }

// Takes the carriage return off as well, so CRLF files read like LF ones.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (Blank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (Blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

namespace {
// Where the text begins: after a UTF-8 byte order mark.
std::size_t TextStart(std::span<const std::uint8_t> file) {
    return file.size() >= 3 && file[0] == 0xEF && file[1] == 0xBB && file[2] == 0xBF ? 3 : 0;
}
}  // namespace

bool TextOpensWith(std::span<const std::uint8_t> file, std::string_view first) {
    const std::size_t at = TextStart(file);
    // TextStart gives 3 only if three bytes are there, so the subtraction cannot wrap. The size
    // test must come first to keep std::equal inside the file.
    return file.size() - at >= first.size() && std::equal(first.begin(), first.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

bool IsText(std::span<const std::uint8_t> file) {
    for (std::size_t i = TextStart(file); i < file.size(); ++i) {
        const std::uint8_t c = file[i];
        // Bytes from 0x80 up pass, so names beyond ASCII are accepted.
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
    }
    return true;
}

CTextLines::CTextLines(std::span<const std::uint8_t> file) {
    const std::size_t at = TextStart(file);
    m_text = std::string_view(reinterpret_cast<const char*>(file.data()) + at, file.size() - at);
}

std::optional<TextLine> CTextLines::Next() {
    if (AtEnd()) return std::nullopt;
    // Without another line feed, find gives npos and min turns it into the size, so a last line
    // with no line end is still read.
    const std::size_t end = std::min(m_text.find('\n', m_at), m_text.size());
    const TextLine line{m_number++, Trimmed(m_text.substr(m_at, end - m_at))};
    m_at = end + 1;
    return line;
}

// A `comment` of 0 means the format has no comment lines.
std::optional<TextLine> FirstLine(std::span<const std::uint8_t> file, char comment) {
    CTextLines lines(file);
    while (const auto line = lines.Next())
        if (!line->text.empty() && (comment == 0 || line->text.front() != comment)) return line;
    return std::nullopt;
}

// At most `most` words come back, so a caller that must refuse extra words asks for one more than
// it accepts.
std::vector<std::string_view> Words(std::string_view text, std::size_t most) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size() && words.size() < most) {
        while (i < text.size() && Blank(text[i])) ++i;
        const std::size_t from = i;
        while (i < text.size() && !Blank(text[i])) ++i;
        // Trailing blanks leave an empty stretch, which is not a word.
        if (i > from) words.push_back(text.substr(from, i - from));
    }
    return words;
}

std::optional<std::uint8_t> Channel(std::string_view word) {
    const auto value = ParseDecimal(word, 3);
    // Three digits can still be too large: "256" is refused here.
    if (!value || *value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::optional<std::uint32_t> HexNumber(std::string_view text, std::size_t digits) {
    // The length must match exactly: "FFF" is no six-digit colour. Beyond 8 digits the first ones
    // would be shifted out of the value.
    if (text.size() != digits) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...\"" : "\"");
}

std::string GroupedCount(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so a comma never moves a place still to come: 1234567 becomes
    // 1234,567, then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// Checks no range and leaves out.count alone: the caller keeps `i` below kPaletteEntries and sets
// the count itself.
void SetEntry(PaletteColours& out, std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    out.colours[3 * i] = r;
    out.colours[3 * i + 1] = g;
    out.colours[3 * i + 2] = b;
    out.alpha[i] = a;
}

std::string AtLine(const TextLine& line) { return "line " + std::to_string(line.number) + ": "; }

std::vector<std::uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace picture
