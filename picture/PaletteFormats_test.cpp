// Palette files of each format, told by content: files written from each format's public
// description are read to their colours and written again byte for byte; other programs'
// files (Debian's GIMP and Inkscape palettes, PNG files of PIL and ImageMagick) are read to
// the colours a plain reading of them gives.
#include "picture/PaletteFormats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/TestSupport.h"

namespace picture {
namespace {

using testing_support::Bytes;
using testing_support::ReadFile;

// The expected form of one entry, kept apart from PaletteColours so that a test states its colours
// without the code under test. The fields are filled by position, so their order r, g, b, a must
// stay: the brace lists here and the four-byte groups of the .rgba files rely on it.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// Entry i of a test palette; `alpha` gives some entries alpha below opaque.
std::vector<Rgba> Entries(std::size_t n, bool alpha = false) {
    // Since 37 is odd, i * 37 % 256 gives 256 different reds, so an entry read from the wrong
    // place shows up. Entry 0 is 0 255 5 and entry 1 is 37 254 16, which one GIMP case below
    // writes out by hand. The greens near 255 also keep a colour table of these entries from
    // passing for 6-bit values. With `alpha`, entries 0, 3, 6 get 0, 15, 30, and no multiple of
    // three comes out at 255.
    std::vector<Rgba> e;
    for (std::size_t i = 0; i < n; ++i)
        e.push_back({static_cast<std::uint8_t>(i * 37 % 256), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>((i * 11 + 5) % 256),
                     static_cast<std::uint8_t>(alpha && i % 3 == 0 ? i * 5 % 255 : 255)});
    return e;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The lines of the text formats, as their descriptions give them.
std::string Numbers(const Rgba& c, bool alpha) {
    char line[32];
    if (alpha) std::snprintf(line, sizeof line, "%u %u %u %u", c.r, c.g, c.b, c.a);
    else std::snprintf(line, sizeof line, "%u %u %u", c.r, c.g, c.b);
    return line;
}
// Ends in a space because Gimp() appends the entry's number: entry 0 becomes "  0 255   5", a tab,
// then "Index 0". The padding to three places matters, as the canonical cases compare whole files
// byte for byte.
std::string GimpLine(const Rgba& c) {
    char line[32];
    std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex ", c.r, c.g, c.b);
    return line;
}
// Alpha comes first here, unlike in Numbers(). Entry 3 of Entries(16, true) is 111 252 38 with
// alpha 15, so its line is 0F6FFC26.
std::string Argb(const Rgba& c) {
    char line[16];
    std::snprintf(line, sizeof line, "%02X%02X%02X%02X", c.a, c.r, c.g, c.b);
    return line;
}
std::string RgbHex(const Rgba& c, bool upper) {
    char line[16];
    if (upper) std::snprintf(line, sizeof line, "%02X%02X%02X", c.r, c.g, c.b);
    else std::snprintf(line, sizeof line, "%02x%02x%02x", c.r, c.g, c.b);
    return line;
}

// Lengths are little-endian and each leaves out what stands before it: 256 entries make 24 + 1024
// = 1048 bytes, a RIFF length of 1040 and a data chunk of 1028. The entry's fourth byte is written
// as 0, so alpha is lost.
Bytes Riff(const std::vector<Rgba>& e) {
    const std::size_t n = e.size(), length = 24 + 4 * n;
    Bytes f = Text("RIFF");
    // A loop of one pass, only to give the length a name. The top byte can be a plain 0 because a
    // palette's length fits in far less than 24 bits.
    for (const std::size_t v : {length - 8}) f.insert(f.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), 0});
    const Bytes tags = Text("PAL data");
    f.insert(f.end(), tags.begin(), tags.end());
    const std::size_t chunk = 4 + 4 * n;
    // After the chunk's length come the version, 0x0300 with its low byte first, and the count in
    // two bytes: 256 entries are 00 01, so the high byte can't be left out.
    f.insert(f.end(), {std::uint8_t(chunk), std::uint8_t(chunk >> 8), 0, 0, 0x00, 0x03, std::uint8_t(n), std::uint8_t(n >> 8)});
    for (const Rgba& c : e) f.insert(f.end(), {c.r, c.g, c.b, 0});
    return f;
}

// The last line gets its `eol` too, as the byte-for-byte cases need. `alpha` adds a fourth number
// to each line, not just to the entries below opaque.
std::string Jasc(const std::vector<Rgba>& e, const char* eol, bool alpha) {
    std::string t = std::string("JASC-PAL") + eol + "0100" + eol + std::to_string(e.size()) + eol;
    for (const Rgba& c : e) t += Numbers(c, alpha) + eol;
    return t;
}

// The header is part of the comparison in the canonical cases: a change to the name, the columns
// or the "#" line that the writer gives must be made here as well.
std::string Gimp(const std::vector<Rgba>& e) {
    std::string t = "GIMP Palette\nName: zeltools palette\nColumns: 16\n#\n";
    for (std::size_t i = 0; i < e.size(); ++i) t += GimpLine(e[i]) + std::to_string(i) + "\n";
    return t;
}

// Always 768 bytes of colour, zero-filled, so that entries past e.size() are black as
// ExpectEntries wants. The alpha in `e` is not looked at: a transparent entry is told by
// `transparent` alone, and a caller sets both to agree. The raw VGA case uses the same layout,
// with values up to 63.
Bytes Act(const std::vector<Rgba>& e, bool trailer, unsigned transparent) {
    Bytes f(768, 0);
    for (std::size_t i = 0; i < e.size(); ++i) {
        f[3 * i] = e[i].r;
        f[3 * i + 1] = e[i].g;
        f[3 * i + 2] = e[i].b;
    }
    // The trailer is big-endian, unlike RIFF: 16 entries with index 3 transparent end in 00 10 00
    // 03. A `transparent` of 0xFFFF means that no entry is.
    if (trailer)
        f.insert(f.end(), {std::uint8_t(e.size() >> 8), std::uint8_t(e.size()), std::uint8_t(transparent >> 8),
                           std::uint8_t(transparent)});
    return f;
}

std::string PaintNet(const std::vector<Rgba>& e) {
    std::string t = "; paint.net Palette File\r\n; Colors: " + std::to_string(e.size()) + "\r\n";
    for (const Rgba& c : e) t += Argb(c) + "\r\n";
    return t;
}

std::string HexList(const std::vector<Rgba>& e, const char* prefix, const char* eol, bool upper) {
    std::string t;
    for (const Rgba& c : e) t += prefix + RgbHex(c, upper) + eol;
    return t;
}

// The ASSERTs leave this helper, not the test that called it, so a caller's loop goes on to its
// next case; `what` is what tells the cases apart in the output. The count is checked first, so
// that the entries are compared only when both sides have the same number.
void ExpectEntries(const PaletteColours& p, const std::vector<Rgba>& e, const std::string& what) {
    ASSERT_EQ(p.count, e.size()) << what;
    for (std::size_t i = 0; i < e.size(); ++i) {
        ASSERT_EQ(p.colours[3 * i], e[i].r) << what << " entry " << i;
        ASSERT_EQ(p.colours[3 * i + 1], e[i].g) << what << " entry " << i;
        ASSERT_EQ(p.colours[3 * i + 2], e[i].b) << what << " entry " << i;
        ASSERT_EQ(p.alpha[i], e[i].a) << what << " entry " << i;
    }
    // The indices past the count show black.
    for (std::size_t i = 3 * e.size(); i < p.colours.size(); ++i) ASSERT_EQ(p.colours[i], 0) << what;
}

// Takes its own copy, so the caller's entries keep their alpha. It gives what a format without
// alpha must read back as.
std::vector<Rgba> Opaque(std::vector<Rgba> e) {
    for (Rgba& c : e) c.a = 255;
    return e;
}

TEST(PaletteFormats, EachFormatReadToItsColoursAndWrittenBack) {
    // A colour table can mark one transparent index and no partial alpha, so the entries expected
    // from that case are opaque except for entry 3.
    std::vector<Rgba> transparent3 = Entries(16);
    transparent3[3].a = 0;
    std::vector<Rgba> vga;
    // Each channel stays within 0 to 63, since a single larger value would make the file an 8-bit
    // colour table.
    for (std::size_t i = 0; i < 256; ++i)
        vga.push_back({std::uint8_t(i % 64), std::uint8_t(i * 3 % 64), std::uint8_t(63 - i % 64), 255});
    std::vector<Rgba> vgaScaled = vga;
    // The top two of the six bits are repeated at the bottom, so that the range ends at 255 and
    // not 252: 0 stays 0, 16 becomes 64 | 1 = 65 and 63 becomes 252 | 3 = 255.
    for (Rgba& c : vgaScaled)
        for (std::uint8_t* v : {&c.r, &c.g, &c.b}) *v = static_cast<std::uint8_t>((*v << 2) | (*v >> 4));
    const struct {
        const char* what;
        Bytes file;
        PaletteFormat format;
        std::vector<Rgba> entries;
        // False for a file that is another spelling of its palette, such as LF line ends, a
        // trailer on a full opaque table, or "#" and capitals in a hex list. Those are held only
        // to the round trip of their colours.
        bool canonical;  // our writer gives these very bytes
    } cases[] = {
        {"RIFF, 256 entries", Riff(Entries(256)), PaletteFormat::kRiff, Entries(256), true},
        {"RIFF, 16 entries", Riff(Entries(16)), PaletteFormat::kRiff, Entries(16), true},
        {"JASC-PAL, CRLF, 256", Text(Jasc(Entries(256), "\r\n", false)), PaletteFormat::kJasc, Entries(256), true},
        {"JASC-PAL, LF, 16", Text(Jasc(Entries(16), "\n", false)), PaletteFormat::kJasc, Entries(16), false},
        {"JASC-PAL with alpha", Text(Jasc(Entries(16, true), "\r\n", true)), PaletteFormat::kJasc, Entries(16, true), true},
        {"GIMP, 16", Text(Gimp(Entries(16))), PaletteFormat::kGimp, Entries(16), true},
        {"GIMP, 256", Text(Gimp(Entries(256))), PaletteFormat::kGimp, Entries(256), true},
        {"GIMP with comments, names, CRLF, no name",
         Text("GIMP Palette\r\n# a comment\r\n\r\nColumns: 4\r\n  0 255   5 Deep Green\r\n 37 254  16\r\n#\r\n"),
         PaletteFormat::kGimp, Entries(2), false},
        {"ACT, 768 bytes", Act(Entries(256), false, 0), PaletteFormat::kAct, Entries(256), true},
        {"ACT, 772 bytes: 16 entries, index 3 transparent", Act(transparent3, true, 3), PaletteFormat::kAct, transparent3, true},
        {"ACT, 772 bytes: 256 entries, none transparent", Act(Entries(256), true, 0xFFFF), PaletteFormat::kAct, Entries(256),
         false},
        {"Paint.NET with alpha", Text(PaintNet(Entries(16, true))), PaletteFormat::kPaintNet, Entries(16, true), true},
        {"Paint.NET, 256", Text(PaintNet(Entries(256))), PaletteFormat::kPaintNet, Entries(256), true},
        {"hex list", Text(HexList(Entries(16), "", "\n", false)), PaletteFormat::kHex, Entries(16), true},
        {"hex list with # and CRLF, upper case", Text(HexList(Entries(256), "#", "\r\n", true) + "\r\n"), PaletteFormat::kHex,
         Entries(256), false},
        {"raw 6-bit VGA", Act(vga, false, 0), PaletteFormat::kRaw, vgaScaled, false},
    };
    for (const auto& c : cases) {
        const auto read = ReadPaletteFile(c.file);
        ASSERT_TRUE(read.palette) << c.what << ": " << read.error;
        EXPECT_EQ(read.palette->format, c.format) << c.what;
        ExpectEntries(*read.palette, c.entries, c.what);
        // Written in its own format (the raw one as a colour table) and read back: the same.
        const PaletteFormat again = c.format == PaletteFormat::kRaw ? PaletteFormat::kAct : c.format;
        // The scaled VGA palette has values above 63, so the colour table written from it is not
        // taken for 6-bit values and scaled a second time.
        const auto written = WritePaletteFile(*read.palette, again);
        ASSERT_TRUE(written) << c.what;
        if (c.canonical) {
            EXPECT_EQ(*written, c.file) << c.what;
        }
        const auto back = ReadPaletteFile(*written);
        ASSERT_TRUE(back.palette) << c.what << ": " << back.error;
        // The raw case comes back as kAct, so this comparison has to hold between palettes of
        // different formats.
        EXPECT_TRUE(back.palette->SameAs(*read.palette)) << c.what;
    }
}

TEST(PaletteFormats, VgaValuesAreScaledAndSaidSo) {
    // Indices here are bytes, not entries: byte 63 is the red of entry 21 and byte 32 the blue of
    // entry 10. The values reach exactly 63, the highest that still counts as 6-bit, so the 64 put
    // in below tests the other side of the limit.
    Bytes raw(768);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i % 64);
    const auto read = ReadPaletteFile(raw);
    ASSERT_TRUE(read.palette) << read.error;
    EXPECT_EQ(read.palette->colours[63], 255);  // 63 -> 252 | 3
    EXPECT_EQ(read.palette->colours[32], 130);  // 32 -> 128 | 2
    EXPECT_EQ(read.palette->note, "no value is above 63: read as 6-bit VGA values, scaled to 8 bits");
    raw[5] = 64;  // one value above 63: 8-bit values as they stand
    const auto eight = ReadPaletteFile(raw);
    ASSERT_TRUE(eight.palette);
    EXPECT_EQ(eight.palette->format, PaletteFormat::kAct);
    EXPECT_EQ(eight.palette->colours[63], 63);
    EXPECT_TRUE(eight.palette->note.empty());
}

// Alpha and a transparent index carry over into every format that can hold them.
TEST(PaletteFormats, AlphaKeptWhereTheFormatCarriesIt) {
    std::vector<Rgba> e = Entries(16);
    e[5].a = 0;
    // The file holds just the index 5; the reader turns it into alpha 0 for that entry and 255 for
    // the others. One fully transparent entry is as much as a colour table can carry, which is why
    // all four formats below can be held to it.
    const auto read = ReadPaletteFile(Act(e, true, 5));
    ASSERT_TRUE(read.palette);
    for (const PaletteFormat f : {PaletteFormat::kJasc, PaletteFormat::kPaintNet, PaletteFormat::kPng, PaletteFormat::kAct}) {
        // The written file is dereferenced unchecked, so this list may name only formats that have
        // a writer; WritePaletteFile gives nothing for the others.
        const auto back = ReadPaletteFile(*WritePaletteFile(*read.palette, f));
        ASSERT_TRUE(back.palette) << PaletteFormatWord(f) << ": " << back.error;
        EXPECT_TRUE(back.palette->SameAs(*read.palette)) << PaletteFormatWord(f);
    }
    // Formats without alpha keep the colours.
    for (const PaletteFormat f : {PaletteFormat::kRiff, PaletteFormat::kGimp, PaletteFormat::kHex}) {
        const auto back = ReadPaletteFile(*WritePaletteFile(*read.palette, f));
        ASSERT_TRUE(back.palette) << PaletteFormatWord(f);
        ExpectEntries(*back.palette, Opaque(e), PaletteFormatWord(f));
    }
    // The PCX codec has no writer, so the answer is nothing rather than an empty file.
    EXPECT_FALSE(WritePaletteFile(*read.palette, PaletteFormat::kPcx));
}

TEST(PaletteFormats, DamagedFilesSayWhatIsWrongAndWhere) {
    // The whole file is 24 + 4 * 256 = 1048 bytes, the figure the message gives beside the 200
    // left here. The twelve-byte case below ends before the count, so its message can name only
    // the 24 bytes of the headers.
    Bytes riff = Riff(Entries(256));
    riff.resize(200);
    // With 16 colours the last index is 15, so 16 is the first one out of range.
    Bytes act = Act(Entries(16), true, 16);
    Bytes actCount = Act(Entries(16), true, 0xFFFF);
    // The high byte becomes 2 over a low byte of 16: 2 * 256 + 16 = 528, the count in the message.
    actCount[768] = 2;  // 512 entries
    const struct {
        const char* what;
        Bytes file;
        // The whole message is compared. ReadPaletteFile puts the codec's name in front, followed
        // by ": ", or by a space alone when the reader's text starts with "cut short", so a new
        // name or a reworded reader message has to be changed here too.
        const char* error;
    } cases[] = {
        {"RIFF cut", riff, "a RIFF palette cut short: 200 of 1,048 bytes"},
        {"RIFF header alone", Bytes(riff.begin(), riff.begin() + 12), "a RIFF palette cut short: 12 of 24 bytes"},
        {"JASC count", Text("JASC-PAL\r\n0100\r\n300\r\n"), "a JASC-PAL palette: line 3 is \"300\", not a count of 1 to 256 colours"},
        {"JASC version", Text("JASC-PAL\n0200\n1\n1 2 3\n"), "a JASC-PAL palette: line 2 is \"0200\", not the version 0100"},
        {"JASC line", Text("JASC-PAL\n0100\n2\n1 2 3\n4 five 6\n"),
         "a JASC-PAL palette: line 5: \"4 five 6\" is not R G B (each 0 to 255, an alpha after them if any)"},
        {"JASC short", Text("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n"), "a JASC-PAL palette: it says 3 colours and has 2"},
        {"GIMP value", Text("GIMP Palette\nName: x\n1 2 300 Far\n"),
         "a GIMP palette: line 3: \"1 2 300 Far\" is not R G B (each 0 to 255, a name after them if any)"},
        {"GIMP empty", Text("GIMP Palette\nName: x\n#\n"), "a GIMP palette: it has no colours"},
        {"ACT index", act, "a Photoshop colour table: its transparent index (bytes 770 and 771) is 16, past its 16 colours"},
        {"ACT count", actCount, "a Photoshop colour table: its count (bytes 768 and 769) is 528, not 1 to 256"},
        {"Paint.NET line", Text("; paint.net\nFF102030\nFF1020\n"), "a Paint.NET palette: line 3: \"FF1020\" is not AARRGGBB"},
        {"hex line", Text("#102030\n#10203g\n"), "a hex colour list: line 2: \"#10203g\" is not RRGGBB"},
        {"hex 257", Text(HexList(Entries(256), "", "\n", false) + "000000\n"),
         "a hex colour list: line 257: a 257th colour, and a palette holds at most 256"},
        {"nothing known", Bytes(1000, 0x01),
         "not a palette: no RIFF, PNG, PCX, JASC-PAL or GIMP header, no lines of hex colours; 1,000 bytes is no raw palette "
         "size (768 or 772)"},
        {"empty", Bytes{}, "an empty file: no palette"},
        // Many lines, and long ones: each said as the first of them that is wrong.
        {"JASC cut", Text("JASC-PAL\n0100\n"), "a JASC-PAL palette cut short after line 2: no count of colours"},
        {"JASC magic alone", Text("JASC-PAL"), "a JASC-PAL palette cut short after line 1: no count of colours"},
        {"JASC blank lines", Text("JASC-PAL\n0100\n2\n" + std::string(100000, '\n')),
         "a JASC-PAL palette: line 4: \"\" is not R G B (each 0 to 255, an alpha after them if any)"},
        {"JASC many words", Text("JASC-PAL\n0100\n1\n" + [] {
             // Makes one line of 200,000 characters; the message must quote only its beginning,
             // followed by dots, not the line entire.
             std::string words;
             for (int i = 0; i < 100000; ++i) words += "1 ";
             return words;
         }()),
         "a JASC-PAL palette: line 4: \"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ...\" is not R G B (each 0 to 255, an alpha after "
         "them if any)"},
        {"JASC five channels", Text("JASC-PAL\n0100\n1\n1 2 3 4 5\n"),
         "a JASC-PAL palette: line 4: \"1 2 3 4 5\" is not R G B (each 0 to 255, an alpha after them if any)"},
        {"JASC two counts", Text("JASC-PAL\n0100\n1 1\n1 2 3\n"), "a JASC-PAL palette: line 3 is \"1 1\", not a count of 1 to 256 colours"},
        {"GIMP blank lines", Text("GIMP Palette\n" + std::string(100000, '\n')), "a GIMP palette: it has no colours"},
        {"GIMP 300", Text("GIMP Palette\n" + std::string(300, '#') + "\n" + [] {
             // The 300 colours are followed by a comment and by "4 5", which is no colour. The
             // error must still be the count of 300: being over the limit is reported ahead of the
             // bad line, and the comment isn't counted. A hex list differs, and stops at its 257th
             // colour with that line's number.
             std::string lines;
             for (int i = 0; i < 300; ++i) lines += "1 2 3 name\n";
             return lines + "# not a colour\n4 5\n";
         }()),
         "a GIMP palette: it has 300 colours, and a palette holds at most 256"},
        {"hex then binary", Text("#102030\n\x01\x02\n"),
         "not a palette: no RIFF, PNG, PCX, JASC-PAL or GIMP header, no lines of hex colours; 11 bytes is no raw palette size "
         "(768 or 772)"},
    };
    // EXPECT and not ASSERT, so that one wrong message doesn't hide those of the later cases.
    for (const auto& c : cases) {
        const auto read = ReadPaletteFile(c.file);
        EXPECT_FALSE(read.palette) << c.what;
        EXPECT_EQ(read.error, c.error) << c.what;
    }
}

// A hex list's comment lines (";" or "#" and a blank) are skipped, first or among the colours;
// "#" and six digits is a colour.
TEST(PaletteFormats, HexListsWithCommentsAreRead) {
    // The comments come before the first colour, between colours and after a tab, so both the
    // telling of the format and the reading must pass over them. Three colours are left: 102030,
    // FFEEDD and 000001.
    const auto read = ReadPaletteFile(Text("; from lospec.com\n# 3 colours\n#\n102030\n\t# the light one\n#FFEEDD\n;x\n000001\n"));
    ASSERT_TRUE(read.palette) << read.error;
    EXPECT_EQ(read.palette->format, PaletteFormat::kHex);
    ASSERT_EQ(read.palette->count, 3u);
    EXPECT_EQ(read.palette->colours[0], 0x10);
    EXPECT_EQ(read.palette->colours[3], 0xFF);
    // Byte 8 is 3 * 2 + 2, the blue of the third colour.
    EXPECT_EQ(read.palette->colours[8], 0x01);
    // Comments alone don't make a hex list: at least one colour is needed for the file to be a
    // palette.
    EXPECT_EQ(ReadPaletteFile(Text("# only a comment\n")).palette, std::nullopt);
}

// A colour after any number of blank lines, and a name of any length, are read as they stand.
TEST(PaletteFormats, ColoursAfterManyLinesAreRead) {
    // The first colour lies 100,000 bytes in, so telling the format can't rest on a fixed stretch
    // at the file's start.
    const auto hex = ReadPaletteFile(Text(std::string(100000, '\n') + "#102030\r\n\n\n"));
    ASSERT_TRUE(hex.palette) << hex.error;
    EXPECT_EQ(hex.palette->format, PaletteFormat::kHex);
    EXPECT_EQ(hex.palette->count, 1u);
    EXPECT_EQ(hex.palette->colours[0], 0x10);
    EXPECT_EQ(hex.palette->colours[2], 0x30);
    const std::string name(5000, 'n');
    // The name is kept whole at 5,000 characters, although it comes after the blank lines, and the
    // words after the three numbers don't spoil the colour.
    const auto gimp = ReadPaletteFile(Text("GIMP Palette\n" + std::string(100000, '\n') + "Name: " + name + "\n 7  8 9 far away\n"));
    ASSERT_TRUE(gimp.palette) << gimp.error;
    EXPECT_EQ(gimp.palette->name, name);
    EXPECT_EQ(gimp.palette->count, 1u);
    EXPECT_EQ(gimp.palette->colours[1], 8);
    // A UTF-8 byte order mark before the signature is passed over, and so is a blank line once the
    // stated count of colours has been read. A blank line in place of a colour is refused, as the
    // damaged files show.
    const auto jasc = ReadPaletteFile(Text("\xEF\xBB\xBFJASC-PAL\r\n0100\r\n1\r\n1 2 3 4\r\n\r\n"));
    ASSERT_TRUE(jasc.palette) << jasc.error;
    EXPECT_EQ(jasc.palette->alpha[0], 4);
}

TEST(PaletteFormats, NamedByWordAndByExtension) {
    // Each written format's word must lead back to that same format, so two of them can't share a
    // word.
    for (const PaletteFormat f : WrittenPaletteFormats()) EXPECT_EQ(PaletteFormatOfWord(PaletteFormatWord(f)), f);
    // PaletteFormatOfWord answers for output, so it passes over codecs without a writer;
    // PaletteFormatOfInputWord is the one for formats that are only read.
    EXPECT_FALSE(PaletteFormatOfWord("pcx"));
    EXPECT_EQ(PaletteFormatOfName("game.PAL"), PaletteFormat::kRiff);
    // The directory has a dot as well; the last dot in the whole name decides.
    EXPECT_EQ(PaletteFormatOfName("dir.v2/x.gpl"), PaletteFormat::kGimp);
    EXPECT_EQ(PaletteFormatOfName("x.act"), PaletteFormat::kAct);
    EXPECT_EQ(PaletteFormatOfName("x.txt"), PaletteFormat::kPaintNet);
    EXPECT_EQ(PaletteFormatOfName("x.hex"), PaletteFormat::kHex);
    EXPECT_EQ(PaletteFormatOfName("x.png"), PaletteFormat::kPng);
    // Here the last dot belongs to the directory: a slash follows it, so the file has no
    // extension.
    EXPECT_FALSE(PaletteFormatOfName("dir.gpl/x"));
    EXPECT_FALSE(PaletteFormatOfName("x.bmp"));
}

// A plain reading of a GIMP palette: each line of three numbers after the first.
std::vector<Rgba> PlainGimp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    // The first line is the signature and is dropped unread.
    std::getline(in, line);
    std::vector<Rgba> e;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int r, g, b;
        // "Name:" and "Columns:" lines drop out because their first word is no number. Whatever
        // follows the third number, a colour's name as a rule, is left unread.
        if (line.empty() || line[0] == '#' || !(words >> r >> g >> b)) continue;
        e.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255});
    }
    return e;
}

// Debian's GIMP and Inkscape palettes (gimp-data, inkscape; scripts/setup installs them).
TEST(PaletteFormats, GimpPalettesDebianShips) {
    // Counted so that the test can't pass on folders without palettes: the checks at the end want
    // both branches of the loop to have been taken.
    std::size_t read = 0, large = 0;
    for (const char* folder : {ZEL_SYSTEM_ROOT "/usr/share/gimp/2.0/palettes", ZEL_SYSTEM_ROOT "/usr/share/inkscape/palettes"}) {
        // Checked before the iterator is made, since std::filesystem::directory_iterator throws
        // for a folder that isn't there.
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing: run scripts/setup";
        for (const auto& f : std::filesystem::directory_iterator(folder)) {
            if (f.path().extension() != ".gpl") continue;
            const auto want = PlainGimp(f.path());
            const auto got = ReadPaletteFile(ReadFile(f.path()));
            if (want.size() > kPaletteEntries) {
                const std::string n = std::to_string(want.size());
                // Groups the digits as the message does, with room for one comma: 300 stays as it
                // is and 1234 becomes "1,234". That is right up to 999,999 colours.
                const std::string grouped = n.size() > 3 ? n.substr(0, n.size() - 3) + "," + n.substr(n.size() - 3) : n;
                EXPECT_EQ(got.error, "a GIMP palette: it has " + grouped + " colours, and a palette holds at most 256")
                    << f.path();
                ++large;
                // A palette over the limit must be refused, so it has no entries to compare.
                continue;
            }
            ASSERT_TRUE(got.palette) << f.path() << ": " << got.error;
            EXPECT_EQ(got.palette->format, PaletteFormat::kGimp);
            ExpectEntries(*got.palette, want, f.path().string());
            ++read;
        }
    }
    EXPECT_GT(read, 40u);
    EXPECT_GT(large, 0u);
}

// PNG palettes as PIL and ImageMagick wrote them, against the entries PIL reads back.
TEST(PaletteFormats, PngPalettesOtherProgramsWrote) {
    for (const char* name : {"pil-pal16", "pil-rgb20", "im-pal"}) {
        const std::string base = std::string(ZEL_FOREIGN_DIR) + "/" + name;
        const Bytes rgba = ReadFile(base + "-entries.rgba");
        std::vector<Rgba> want;
        // Four bytes an entry, in the order of Rgba. The test is i + 3 < size and not i < size -
        // 3, which would wrap round to a huge number for an empty file.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) want.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
        const auto got = ReadPaletteFile(ReadFile(base + ".png"));
        ASSERT_TRUE(got.palette) << name << ": " << got.error;
        EXPECT_EQ(got.palette->format, PaletteFormat::kPng);
        ExpectEntries(*got.palette, want, name);
    }
    // This file's palette is gathered from its colours in order of first appearance, and the note
    // must say so. The expected entries above are therefore compared in that order too.
    EXPECT_EQ(ReadPaletteFile(ReadFile(ZEL_FOREIGN_DIR "/pil-rgb20.png")).palette->note,
              "its 20 colours in the order they first appear");
}

}  // namespace
}  // namespace picture
