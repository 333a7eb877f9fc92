// Export and import as zeltool runs them, in one process: the trip bank -> PNG -> bank is
// exact, for one file per image and for a sheet, and import takes what other encoders wrote.
#include "cli/PngBridge.h"
#include "cli/ZelTool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "cli/Progress.h"
#include "cli/Wording.h"
#include "testing/TestSupport.h"
#include "picture/PaletteFile.h"
#include "picture/Png.h"
#include "zel/ZelFormat.h"

namespace zeltool {
namespace {

using namespace testing_support;

// Output streams that are thrown away, and err kept for the test to read.
struct Streams {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Streams() {
        std::fclose(out);
        std::fclose(err);
    }
    static std::string Read(std::FILE* f) {
        std::string text;
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }
    std::string Out() const { return Read(out); }
    std::string Err() const { return Read(err); }
};

// Images with empty rows, dense rows, single pixels at both ends and spans in between.
std::vector<Bytes> Images(std::size_t w, std::size_t h, std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Bytes> images;
    for (std::size_t k = 0; k < count; ++k) {
        Bytes img(w * h, 0);
        for (std::size_t y = 0; y < h; ++y) {
            std::uint8_t* row = &img[y * w];
            switch ((y + k) % 4) {
                case 0: break;  // empty
                case 1: for (std::size_t x = 0; x < w; ++x) row[x] = static_cast<std::uint8_t>(1 + rng() % 255); break;
                case 2: row[0] = 7; row[w - 1] = 9; break;
                default: for (std::size_t x = w / 3; x < w - w / 4; ++x) row[x] = static_cast<std::uint8_t>(rng()); break;
            }
        }
        images.push_back(img);
    }
    return images;
}

TEST(PngBridge, BankToPngAndBackIsByteIdentical) {
    TempDir dir;
    for (const std::size_t w : {1u, 2u, 15u, 16u, 17u, 63u, 64u, 65u, 255u, 256u, 300u}) {
        const std::size_t h = 1 + w % 7;
        const Bytes bank = MakeBank(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), Images(w, h, 5, static_cast<unsigned>(w)));
        WriteFile("b.zel", bank);
        for (const bool sheet : {false, true}) {
            Streams s;
            ExportJob out;
            out.bank = "b.zel";
            out.base = "t";
            out.to = 4;
            out.columns = 2;  // 3 rows, one cell left over
            if (sheet) out.sheet = "sheet.png";
            out.palette = picture::GrayscalePalette();
            ASSERT_TRUE(ExportPng(out, s.out, s.err).Complete()) << s.Err();
            ImportJob in;
            in.output = "again.zel";
            in.base = "t";
            if (sheet) {
                in.sheet = "sheet.png";
                in.width = static_cast<std::uint32_t>(w);
                in.height = static_cast<std::uint32_t>(h);
                in.count = 5;
            }
            ASSERT_TRUE(ImportPng(in, s.out, s.err).Complete()) << s.Err();
            EXPECT_EQ(ReadFile("again.zel"), bank) << "width " << w << (sheet ? ", sheet" : ", series");
        }
    }
}

TEST(PngBridge, SheetLayoutAndLeftoverCells) {
    TempDir dir;
    // Three 2 x 1 images into two columns: a 4 x 2 sheet whose last cell is index 0.
    WriteFile("b.zel", MakeBank(2, 1, {{1, 2}, {3, 4}, {5, 6}}));
    Streams s;
    ExportJob job;
    job.bank = "b.zel";
    job.sheet = "s.png";
    job.columns = 2;
    job.to = 2;
    job.palette = picture::GrayscalePalette();
    ASSERT_TRUE(ExportPng(job, s.out, s.err).Complete());
    EXPECT_EQ(s.Out(), "3 images from 3 exported into s.png.\n");
    picture::IndexedImage sheet;
    std::string error;
    ASSERT_TRUE(picture::ReadIndexedPng(ReadFile("s.png"), nullptr, {}, sheet, error)) << error;
    EXPECT_EQ(sheet.width, 4u);
    EXPECT_EQ(sheet.height, 2u);
    EXPECT_EQ(sheet.pixels, (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
    // A range of fewer images than the columns: one row of as many cells as images.
    job.columns = 16;
    job.from = 1;
    job.to = 1;
    ASSERT_TRUE(ExportPng(job, s.out, s.err).Complete());
    ASSERT_TRUE(picture::ReadIndexedPng(ReadFile("s.png"), nullptr, {}, sheet, error)) << error;
    EXPECT_EQ(sheet.pixels, (Bytes{3, 4}));
}

TEST(PngBridge, MalformedImagesAreSkippedAndNamed) {
    TempDir dir;
    Bytes bank = MakeBank(2, 1, {{1, 2}, {3, 4}, {5, 6}});
    bank[12 + 4] = 0xF0;  // image 1's table entry points far past the end
    WriteFile("b.zel", bank);
    Streams s;
    ExportJob job;
    job.bank = "b.zel";
    job.base = "m";
    job.to = 2;
    job.palette = picture::GrayscalePalette();
    EXPECT_FALSE(ExportPng(job, s.out, s.err).Complete());
    EXPECT_EQ(s.Out(), "2 png files from 3 exported.\n");
    EXPECT_EQ(s.Err(), "zeltool: image 1 breaks the bank's format: row 0 runs past the end of the file; skipped\n");
    EXPECT_TRUE(Exists("m0.png"));
    EXPECT_FALSE(Exists("m1.png"));
    EXPECT_TRUE(Exists("m2.png"));
}

// The terminal tells a run of images with one fault in one line, once it ends, and the notes
// between in their places.
TEST(PngBridge, ARunOfImagesWithOneFaultIsOneLine) {
    TempDir dir;
    std::vector<Bytes> images(7, Bytes{1, 2});
    Bytes bank = MakeBank(2, 1, images);
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}})
        bank[12 + images.size() * 4 + k * 6 + 2] = 3;  // a span past its row
    WriteFile("b.zel", bank);
    Streams s;
    ExportJob job;
    job.bank = "b.zel";
    job.base = "m";
    job.to = 6;
    job.palette = picture::GrayscalePalette();
    EXPECT_FALSE(ExportPng(job, s.out, s.err).Complete());
    EXPECT_EQ(s.Out(), "3 png files from 7 exported.\n");
    EXPECT_EQ(s.Err(), "zeltool: images 1 \u2026 3 break the bank's format: row 0 runs past the end of the file; skipped\n"
                       "zeltool: image 5 breaks the bank's format: row 0 runs past the end of the file; skipped\n");
}

// Every file of the series must pass, or nothing is written and the old bank stays.
// Read row by row, a series whose last file is refused (by colour, after its first rows went
// into the new bank) leaves the old bank, and nothing beside it.
TEST(PngBridge, ARowByRowImportRefusedAtItsLastFileLeavesTheOldBank) {
    TempDir dir;
    picture::Palette odd = picture::GrayscalePalette();
    odd[3 * 9] = 200;  // entry 9 is no gray
    for (int n = 0; n < 3; ++n) {
        Bytes png;
        ASSERT_TRUE(picture::WriteIndexedPng(Bytes{1, 2, 3, static_cast<std::uint8_t>(n == 2 ? 9 : 4)}, 2, 2, n == 2 ? odd : picture::GrayscalePalette(),
                                             true, png));
        WriteFile("h" + std::to_string(n) + ".png", png);
    }
    WriteFile("out.zel", {1, 2, 3});
    Streams s;
    ImportJob job;
    job.output = "out.zel";
    job.base = "h";
    job.palette = picture::GrayscalePalette();
    job.paletteName = "gray.pal";
    job.streamAbove = 0;
    EXPECT_FALSE(ImportPng(job, s.out, s.err).Complete());
    EXPECT_NE(s.Err().find("zeltool: h2.png: pixel (1, 1) #c80909 is not in the palette"), std::string::npos) << s.Err();
    EXPECT_EQ(ReadFile("out.zel"), (Bytes{1, 2, 3}));
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().front(), '.') << "the unfinished bank is left behind";
}

TEST(PngBridge, ImportRefusesAllOrNothing) {
    TempDir dir;
    const auto png = [](const Bytes& pixels, std::uint32_t w, std::uint32_t h) {
        Bytes out;
        EXPECT_TRUE(picture::WriteIndexedPng(pixels, w, h, picture::GrayscalePalette(), true, out));
        return out;
    };
    WriteFile("h0.png", png({1, 2, 3, 4}, 2, 2));
    WriteFile("h1.png", png({1, 2, 3, 4, 5, 6}, 3, 2));
    WriteFile("h2.png", {0x89, 'P', 'N', 'G'});
    // h3.png missing, h4.png present: the default range ends at h2.
    WriteFile("h4.png", png({9, 9, 9, 9}, 2, 2));
    WriteFile("out.zel", {1, 2, 3});
    Streams s;
    ImportJob job;
    job.output = "out.zel";
    job.base = "h";
    EXPECT_FALSE(ImportPng(job, s.out, s.err).Complete());
    EXPECT_EQ(s.Out(), "0 png files from 3 imported.\n");
    EXPECT_EQ(s.Err(), "zeltool: h1.png: 3 x 2, not 2 x 2 as h0.png\nzeltool: h2.png: not a PNG file\n");
    EXPECT_EQ(ReadFile("out.zel"), (Bytes{1, 2, 3}));
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().front(), '.') << "the unfinished bank is left behind";

    // An explicit range names the missing file; from 4 on, the series is h4 alone.
    job.to = 4;
    job.from = 3;
    EXPECT_FALSE(ImportPng(job, s.out, s.err).Complete());
    EXPECT_NE(s.Err().find("zeltool: h3.png: file not found\n"), std::string::npos);
    job.to.reset();
    job.from = 4;
    EXPECT_TRUE(ImportPng(job, s.out, s.err).Complete());
    EXPECT_EQ(ReadFile("out.zel"), MakeBank(2, 2, {{9, 9, 9, 9}}));
}

// Files other programs wrote, imported as a series f0.png, f1.png, ... against a palette
// (or the first file's own). Each case checks the bank byte for byte against the indices the
// user saw (NAME.idx: as stored; NAME.expect: by colour), or the refusal, and what the
// notes say on stderr.
TEST(PngBridge, ImportKeepsTheColoursOtherProgramsWrote) {
    const std::string foreign = ZEL_FOREIGN_DIR "/";
    const struct {
        const char* what;
        std::vector<std::string> files;      // NAME.png, in series order
        const char* palette;                 // in the foreign folder, or none
        std::uint32_t w, h;
        std::vector<std::string> expected;   // NAME.idx or NAME.expect per file; none: refused
        std::vector<std::string> says;       // lines (or parts of lines) of stderr
        std::vector<std::string> quiet;      // files that have no line of their own on stderr
    } cases[] = {
        {"PIL's 1 to 8-bit files keep their indices; ImageMagick's interlaced copy is matched by colour",
         {"pil-palette-1", "pil-palette-2", "pil-palette-4", "pil-palette-8", "im-palette-interlaced"}, "colours.pal", 13, 7,
         {"pil-palette-1.idx", "pil-palette-2.idx", "pil-palette-4.idx", "pil-palette-8.idx", "im-palette-interlaced.expect"},
         {"zeltool: f4.png: its palette is in another order; 91 colours matched to colours.pal by colour\n"},
         {"f0.png", "f1.png", "f2.png", "f3.png"}},
        {"a tRNS chunk longer than the palette is read as PIL reads it, and said",
         {"hand-trns-long"}, nullptr, 4, 2, {"hand-trns-long.idx"},
         {"zeltool: f0.png: its tRNS chunk has 6 entries, more than the 4 of its palette: the first 4 are taken\n"}, {}},
        {"without --palette a series is held against its first file's own colours",
         {"pil-palette-8", "im-palette-interlaced"}, nullptr, 13, 7,
         {"pil-palette-8.idx", "im-palette-interlaced.expect"},
         {"zeltool: f1.png: its palette is in another order; "}, {"f0.png"}},
        {"... and a later file with colours the first lacks is refused, naming --palette",
         {"pil-palette-1", "pil-palette-2"}, nullptr, 13, 7, {},
         {"zeltool: f1.png: pixel (0, 0) #02fd01 is not in the palette (the palette is f0.png's own; --palette FILE "
          "names the colours; --remap takes the nearest palette colour)\n"}, {"f0.png"}},
        {"PIL's reversed palette", {"pil-permuted"}, "colours.pal", 32, 16, {"pil-permuted.expect"},
         {"zeltool: f0.png: its palette is in another order; 255 colours matched to colours.pal by colour\n",
          "zeltool: f0.png: #0af505 is at indices 10 and 200; its pixels take 10\n",
          "zeltool: f0.png: #0bf405 is at indices 11 and 201; its pixels take 11\n"}, {}},
        {"a palette shrunk to the used colours and sorted, without transparency", {"pil-shrunk"}, "colours.pal", 32, 16,
         {"pil-shrunk.expect"}, {"zeltool: f0.png: its palette is in another order; "}, {}},
        {"ImageMagick's PNG8 of an exported file", {"im-png8"}, "colours.pal", 32, 16, {"im-png8.expect"},
         {"zeltool: f0.png: its palette is in another order; "}, {}},
        {"a tRNS entry other than 0", {"pil-trns7"}, "colours.pal", 10, 6, {"pil-trns7.expect"},
         {"zeltool: f0.png: its entry 7 is see-through: its pixels take index 0, the background\n"}, {}},
        {"RGBA: an opaque pixel of entry 0's colour takes the other index that has it", {"pil-rgba-entry0"}, "dup0.pal",
         6, 4, {"pil-rgba-entry0.expect"}, {"zeltool: f0.png: #00ff00 is at indices 0 and 77; its pixels take 77\n"}, {}},
        {"... and is refused where only index 0 has it", {"pil-rgba-entry0"}, "colours.pal", 6, 4, {},
         {"zeltool: f0.png: pixel (1, 1) #00ff00 is opaque, but only index 0, the background, has that colour (--remap takes the nearest palette colour)\n"}, {}},
        {"RGB, RGBA and RGB with a tRNS colour in the palette's colours", {"pil-rgb", "pil-rgba", "pil-rgb-trns"},
         "colours.pal", 11, 6, {"pil-rgb.idx", "pil-rgba.idx", "pil-rgb-trns.idx"},
         {"zeltool: f0.png: #0af505 is at indices 10 and 200; its pixels take 10\n"}, {}},
        {"an exported sprite and ImageMagick's copy of it widened to RGBA of 16 bits give the same bank",
         {"exported-plain", "im-exported-16"}, "colours.pal", 32, 16, {"exported-plain.expect", "im-exported-16.expect"},
         {"zeltool: f1.png: #0af505 is at indices 10 and 200; its pixels take 10\n"}, {"f0.png"}},
        {"RGB needs a palette", {"pil-rgb"}, nullptr, 11, 6, {},
         {"zeltool: f0.png: an RGB PNG: its colours need a palette (--palette) to give indices\n"}, {}},
        {"RGBA needs one too, named as what it is", {"pil-rgba"}, nullptr, 11, 6, {},
         {"zeltool: f0.png: an RGBA PNG: its colours need a palette (--palette) to give indices\n"}, {}},
        {"a colour the palette lacks", {"pil-rgb", "pil-rgb-foreign-colour"}, "colours.pal", 11, 6, {},
         {"zeltool: f1.png: pixel (4, 2) #ff00ff is not in the palette (--remap takes the nearest palette colour)\n"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<Bytes> images;
        for (std::size_t n = 0; n < c.files.size(); ++n)
            std::filesystem::copy_file(foreign + c.files[n] + ".png", "f" + std::to_string(n) + ".png");
        for (const auto& name : c.expected) images.push_back(ReadFile(foreign + name));
        // Each file held whole, and each read row by row (twice): the same bank, the same words.
        std::vector<std::string> said;
        for (const std::uint64_t streamAbove : {ImportJob{}.streamAbove, std::uint64_t{0}}) {
            SCOPED_TRACE(streamAbove == 0 ? "row by row" : "held whole");
            std::filesystem::remove("f.zel");
            Streams s;
            ImportJob job;
            job.output = "f.zel";
            job.base = "f";
            job.streamAbove = streamAbove;
            if (c.palette) {
                job.palette = picture::PaletteFromFile(ReadFile(foreign + c.palette)).palette;
                job.paletteName = c.palette;
            }
            const bool accepted = !c.expected.empty();
            EXPECT_EQ(ImportPng(job, s.out, s.err).Complete(), accepted) << s.Err();
            if (accepted) EXPECT_EQ(ReadFile("f.zel"), MakeBank(static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h), images));
            else EXPECT_FALSE(Exists("f.zel"));
            for (const auto& line : c.says) EXPECT_NE(s.Err().find(line), std::string::npos) << line << "\nin:\n" << s.Err();
            for (const auto& name : c.quiet)
                EXPECT_EQ(s.Err().find("zeltool: " + name + ":"), std::string::npos) << name << " named in:\n" << s.Err();
            said.push_back(s.Err());
        }
        EXPECT_EQ(said[0], said[1]);
    }
}

// The series f*.png into f.zel, remapped onto the foreign colours.pal; files above
// `streamAbove` pixels read row by row.
ImportJob RemapSeries(std::uint64_t streamAbove, picture::Dither dither) {
    ImportJob job;
    job.output = "f.zel";
    job.base = "f";
    job.streamAbove = streamAbove;
    job.palette = picture::PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal")).palette;
    job.paletteName = "colours.pal";
    job.colours = picture::RemapOptions(dither);
    return job;
}

// Remapped and dithered, a file read row by row (the error carried from row to row) gives the
// bank a file held whole gives: a gradient in colours the palette lacks.
TEST(PngBridge, RowByRowImportRemapsAndDithersAsWhole) {
    TempDir dir;
    picture::Palette ramp{};
    for (unsigned i = 0; i < 256; ++i) {
        ramp[3 * i] = static_cast<std::uint8_t>(i);
        ramp[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        ramp[3 * i + 2] = 131;
    }
    Bytes pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(1 + (i % 32) * 7 + (i / 32) * 3);
    Bytes png;
    ASSERT_TRUE(picture::WriteIndexedPng(pixels, 32, 16, ramp, false, png));
    WriteFile("f0.png", png);
    std::vector<Bytes> banks;
    for (const bool dither : {false, true})
        for (const std::uint64_t streamAbove : {ImportJob{}.streamAbove, std::uint64_t{0}}) {
            Streams s;
            const ImportJob job = RemapSeries(streamAbove, dither ? picture::Dither::kFloydSteinberg : picture::Dither::kNone);
            ASSERT_TRUE(ImportPng(job, s.out, s.err).Complete()) << s.Err();
            EXPECT_NE(s.Err().find("moved to their nearest palette colour"), std::string::npos) << s.Err();
            banks.push_back(ReadFile("f.zel"));
        }
    EXPECT_EQ(banks[0], banks[1]);
    EXPECT_EQ(banks[2], banks[3]);
    EXPECT_NE(banks[0], banks[2]) << "the dither changed some pixels";
}

// A series against the job's palette is indexed by two threads, a file each in turn, each with
// its copy of the rules: the bank and the words are those of the same series read by one
// thread (row by row), whatever the dither, and a file of another size is refused alike.
TEST(PngBridge, ASeriesIndexedInTwoThreadsIsTheSeriesIndexedInOne) {
    TempDir dir;
    std::mt19937 rng(5);
    const auto series = [&](std::size_t odd) {
        for (std::size_t n = 0; n < 12; ++n) {
            picture::Palette own{};
            for (auto& c : own) c = static_cast<std::uint8_t>(rng());
            const std::uint32_t w = n == odd ? 8 : 16;
            Bytes pixels(w * 8);
            for (auto& p : pixels) p = static_cast<std::uint8_t>(rng());
            Bytes png;
            ASSERT_TRUE(picture::WriteIndexedPng(pixels, w, 8, own, false, png));
            WriteFile("f" + std::to_string(n) + ".png", png);
        }
    };
    for (const std::size_t odd : {std::size_t{99}, std::size_t{7}})
        for (const auto dither : {picture::Dither::kNone, picture::Dither::kOrdered, picture::Dither::kFloydSteinberg}) {
            SCOPED_TRACE(testing::Message() << "file of another size " << odd << ", dither " << static_cast<int>(dither));
            series(odd);
            std::vector<Bytes> banks;
            std::vector<std::string> said;
            for (const std::uint64_t streamAbove : {ImportJob{}.streamAbove, std::uint64_t{0}}) {
                std::filesystem::remove("f.zel");
                Streams s;
                const ImportJob job = RemapSeries(streamAbove, dither);
                EXPECT_EQ(ImportPng(job, s.out, s.err).Complete(), odd == 99) << s.Err();
                banks.push_back(std::filesystem::exists("f.zel") ? ReadFile("f.zel") : Bytes{});
                said.push_back(s.Err());
            }
            EXPECT_EQ(banks[0], banks[1]);
            EXPECT_EQ(said[0], said[1]);
            EXPECT_EQ(banks[0].empty(), odd != 99);
        }
}

// A sheet follows the same rules over its cells: ImageMagick's PNG8 of an exported file, cut
// into two cells of 16 x 16.
TEST(PngBridge, SheetImportMatchesARenumberedSheetByColour) {
    TempDir dir;
    const std::string foreign = ZEL_FOREIGN_DIR "/";
    const Bytes seen = ReadFile(foreign + "im-png8.expect");
    std::vector<Bytes> cells(2, Bytes(16 * 16));
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 32; ++x) cells[x / 16][y * 16 + x % 16] = seen[y * 32 + x];
    // Held whole, and read row by row a row of cells at a time: the same bank and words;
    // cells of another size are refused the same way.
    for (const std::uint64_t streamAbove : {ImportJob{}.streamAbove, std::uint64_t{0}}) {
        SCOPED_TRACE(streamAbove);
        std::filesystem::remove("s.zel");
        Streams s;
        ImportJob job;
        job.output = "s.zel";
        job.sheet = foreign + "im-png8.png";
        job.width = job.height = 16;
        job.palette = picture::PaletteFromFile(ReadFile(foreign + "colours.pal")).palette;
        job.paletteName = "colours.pal";
        job.streamAbove = streamAbove;
        ASSERT_TRUE(ImportPng(job, s.out, s.err).Complete()) << s.Err();
        EXPECT_EQ(ReadFile("s.zel"), MakeBank(16, 16, cells));
        EXPECT_NE(s.Err().find("im-png8.png: its palette is in another order; "), std::string::npos) << s.Err();
        Streams refused;
        job.output = "t.zel";
        job.width = 5;
        const convert::Outcome outcome = ImportPng(job, refused.out, refused.err);
        EXPECT_FALSE(outcome.Complete());
        EXPECT_EQ(outcome.total, 1u);
        EXPECT_NE(refused.Err().find("not a whole number of"), std::string::npos) << refused.Err();
        EXPECT_FALSE(Exists("t.zel"));
        job.width = 16;
        job.count = 3;
        EXPECT_FALSE(ImportPng(job, refused.out, refused.err).Complete());
        EXPECT_FALSE(Exists("t.zel"));
    }
}

// With many files, the notes of the first ten are shown and one line counts the rest.
TEST(PngBridge, NotesOfManyFilesEndInOneLine) {
    TempDir dir;
    for (int n = 0; n < 13; ++n) std::filesystem::copy_file(ZEL_FOREIGN_DIR "/pil-trns7.png", "t" + std::to_string(n) + ".png");
    Streams s;
    ImportJob job;
    job.output = "t.zel";
    job.base = "t";
    job.palette = picture::PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal")).palette;
    job.paletteName = "colours.pal";
    ASSERT_TRUE(ImportPng(job, s.out, s.err).Complete()) << s.Err();
    const std::string err = s.Err();
    EXPECT_NE(err.find("zeltool: t9.png: its entry 7"), std::string::npos) << err;
    EXPECT_EQ(err.find("t10.png"), std::string::npos) << err;
    EXPECT_EQ(err.substr(err.rfind("zeltool:")), "zeltool: 3 more files were matched by colour or remapped\n");
}

TEST(PngBridge, SheetImportChecksItsCells) {
    TempDir dir;
    Bytes sheet;
    ASSERT_TRUE(picture::WriteIndexedPng(Bytes(6 * 4, 3), 6, 4, picture::GrayscalePalette(), true, sheet));
    WriteFile("s.png", sheet);
    Streams s;
    ImportJob job;
    job.output = "s.zel";
    job.sheet = "s.png";
    job.width = 4;
    job.height = 2;
    EXPECT_FALSE(ImportPng(job, s.out, s.err).Complete());
    EXPECT_EQ(s.Err(), "zeltool: s.png: 6 x 4 is not a whole number of cells of 4 x 2\n");
    job.width = 3;
    job.count = 5;
    EXPECT_FALSE(ImportPng(job, s.out, s.err).Complete());
    EXPECT_NE(s.Err().find("zeltool: s.png: 4 cells, fewer than the 5 asked for\n"), std::string::npos);
    EXPECT_FALSE(Exists("s.zel"));
    job.count.reset();
    EXPECT_TRUE(ImportPng(job, s.out, s.err).Complete());
    EXPECT_EQ(s.Out().substr(s.Out().rfind("4 images")), "4 images from 4 imported.\n");
    EXPECT_EQ(ReadFile("s.zel"), MakeBank(3, 2, std::vector<Bytes>(4, Bytes(6, 3))));
}

// On a terminal the count is rewritten in place and the line cleared at the end; anywhere
// else nothing at all is written.
// A bank's range as a GIF and back: every index exact, with and without --opaque (a palette
// with duplicate colours and an opaque index 0 included), and --count taking the first frames.
TEST(GifBridge, BankToGifAndBackIsByteIdentical) {
    TempDir dir;
    const auto palette = picture::PaletteFromFile(MakePalette()).palette;
    ASSERT_TRUE(palette);
    for (const std::size_t w : {1u, 7u, 64u, 300u}) {
        const std::size_t h = 1 + w % 5;
        const auto images = Images(w, h, 6, static_cast<unsigned>(w) + 1);
        WriteFile("b.zel", MakeBank(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), images));
        for (const bool opaque : {false, true}) {
            SCOPED_TRACE("width " + std::to_string(w) + (opaque ? ", opaque" : ""));
            Streams s;
            ExportJob out;
            out.bank = "b.zel";
            out.gif = "b.gif";
            out.from = 1;
            out.to = 5;
            out.fps = 25;
            out.palette = *palette;
            out.transparentZero = !opaque;
            ASSERT_TRUE(ExportPng(out, s.out, s.err).Complete()) << s.Err();
            EXPECT_EQ(s.Out(), "5 frames from 5 exported into b.gif.\n");
            ImportJob in;
            in.output = "again.zel";
            in.gif = "b.gif";
            ASSERT_TRUE(ImportPng(in, s.out, s.err).Complete()) << s.Err();
            EXPECT_EQ(ReadFile("again.zel"),
                      MakeBank(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), {images.begin() + 1, images.end()}));
            EXPECT_EQ(s.Err(), "");
            in.count = 2;
            ASSERT_TRUE(ImportPng(in, s.out, s.err).Complete()) << s.Err();
            EXPECT_EQ(ReadFile("again.zel"), MakeBank(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                                                      {images.begin() + 1, images.begin() + 3}));
        }
    }
}

// GIFs that PIL and ImageMagick wrote, imported against colours.pal: each image of the bank,
// in colours.pal's colours (index 0 see-through), shows what PIL's composition of the same
// frame shows: frames at offsets, left in place or cleared, a transparent index other than 0,
// local colour tables, interlaced frames.
TEST(GifBridge, ImportShowsWhatPilShows) {
    const std::string foreign = ZEL_FOREIGN_DIR "/";
    const auto palette = picture::PaletteFromFile(ReadFile(foreign + "colours.pal")).palette;
    ASSERT_TRUE(palette);
    for (const char* name : {"pil-anim", "pil-anim-plain", "pil-local", "im-optimized", "im-interlaced"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        Streams s;
        ImportJob in;
        in.output = "g.zel";
        in.gif = foreign + name + ".gif";
        in.palette = *palette;
        in.paletteName = "colours.pal";
        ASSERT_TRUE(ImportPng(in, s.out, s.err).Complete()) << s.Err();
        EXPECT_EQ(s.Out(), "4 frames from 4 imported.\n");
        const Bytes bank = ReadFile("g.zel");
        const Bytes shown = ReadFile(foreign + name + ".rgba");
        const zel::ZelHeader header = *zel::ReadHeader(bank);
        ASSERT_EQ(header.width, 24);
        ASSERT_EQ(header.height, 20);
        ASSERT_EQ(header.imageCount, 4u);
        ASSERT_EQ(shown.size(), 4u * 24 * 20 * 4);
        for (std::uint32_t k = 0; k < 4; ++k) {
            Bytes image(24 * 20);
            ASSERT_TRUE(zel::DecodeImage(bank, header, k, image));
            std::size_t wrong = 0;
            for (std::size_t p = 0; p < image.size(); ++p) {
                const std::uint8_t* pil = &shown[(k * image.size() + p) * 4];
                const std::size_t i = image[p];
                const bool same = pil[3] == 0 ? i == 0
                                              : i != 0 && pil[3] == 255 && pil[0] == (*palette)[3 * i] &&
                                                    pil[1] == (*palette)[3 * i + 1] && pil[2] == (*palette)[3 * i + 2];
                wrong += !same;
            }
            EXPECT_EQ(wrong, 0u) << "frame " << k;
        }
    }
}

TEST(GifBridge, RefusalsKeepTheOldBank) {
    const std::string foreign = ZEL_FOREIGN_DIR "/";
    TempDir dir;
    WriteFile("old.zel", MakeBank(1, 1, {{3}}));
    WriteFile("not.gif", ReadFile(foreign + "exported.png"));
    const struct {
        std::string file;
        std::optional<std::uint64_t> count;
        std::string says;
    } cases[] = {
        {foreign + "gif-cut-short.gif", {}, "gif-cut-short.gif: the file is cut short\n"},
        {"not.gif", {}, "not.gif: not a GIF file\n"},
        {"none.gif", {}, "none.gif: file not found\n"},
        {foreign + "pil-anim.gif", 5, "pil-anim.gif: 4 frames, fewer than the 5 asked for\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Streams s;
        ImportJob in;
        in.output = "old.zel";
        in.gif = c.file;
        in.count = c.count;
        EXPECT_FALSE(ImportPng(in, s.out, s.err).Complete());
        EXPECT_NE(s.Err().find(c.says), std::string::npos) << s.Err();
        EXPECT_EQ(ReadFile("old.zel"), MakeBank(1, 1, {{3}}));
    }
    // Without --palette, a frame with colours the global table lacks is refused, naming
    // --palette.
    Streams s;
    ImportJob in;
    in.output = "old.zel";
    in.gif = "two.gif";
    {
        Streams w;
        WriteFile("two.zel", MakeBank(2, 1, {{1, 2}}));
        ExportJob out;
        out.bank = "two.zel";
        out.gif = "two.gif";
        out.palette = picture::GrayscalePalette();
        ASSERT_TRUE(ExportPng(out, w.out, w.err).Complete()) << w.Err();
    }
    in.palette = picture::PaletteFromFile(ReadFile(foreign + "colours.pal")).palette;
    in.paletteName = "colours.pal";
    EXPECT_FALSE(ImportPng(in, s.out, s.err).Complete());
    EXPECT_NE(s.Err().find("zeltool: two.gif: frame 0: pixel (0, 0) #010101 is not in the palette (--remap takes the nearest palette colour)\n"), std::string::npos)
        << s.Err();
    EXPECT_EQ(ReadFile("old.zel"), MakeBank(1, 1, {{3}}));
}

TEST(PngBridge, ProgressOnlyOnATerminal) {
#ifndef _WIN32
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::FILE* terminal = std::fopen(::ptsname(master), "w");
    ASSERT_NE(terminal, nullptr);
    {
        CProgress progress(terminal, "exported", 10, std::chrono::milliseconds(0));
        progress.Step(3);
    }
    std::fclose(terminal);
    // The terminal may hand its input over in more than one read; with the other end
    // closed, a read after the last byte ends with an error.
    std::string shown;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    ::close(master);
    EXPECT_EQ(shown, "\rexported 3 of 10\r\033[K");
#endif

    Streams s;
    {
        CProgress progress(s.err, "exported", 10, std::chrono::milliseconds(0));
        progress.Step(3);
    }
    EXPECT_EQ(s.Err(), "");
}

// Each refusal a remap would take says so, after what else it says; the others do not.
TEST(Wording, RefusalsARemapTakesSaySo) {
    const std::string hint = " (--remap takes the nearest palette colour)";
    struct Case {
        picture::Refused kind;
        std::string own;
        std::string want;
        bool remapping = false;
    };
    const Case cases[] = {
        {picture::Refused::kNotInPalette, "", "E" + hint},
        {picture::Refused::kPartlyTransparent, "", "E" + hint},
        {picture::Refused::kOnlyBackground, "", "E" + hint},
        {picture::Refused::kNotInPalette, "f0.png",
         "E (the palette is f0.png's own; --palette FILE names the colours; --remap takes the nearest palette colour)"},
        {picture::Refused::kPastPalette, "", "E"},
        {picture::Refused::kFile, "", "E"},
        // With --remap given, the hint is not given again.
        {picture::Refused::kNotInPalette, "", "E", true},
        {picture::Refused::kNotInPalette, "f0.png", "E (the palette is f0.png's own; --palette FILE names the colours)", true},
    };
    for (const Case& c : cases) {
        picture::ColourReport report;
        report.refused = c.kind;
        report.error = "E";
        report.ownPalette = c.own;
        report.remapping = c.remapping;
        EXPECT_EQ(WordRefusal(report), c.want) << static_cast<int>(c.kind);
    }
}

}  // namespace
// Memory that runs out in a command is told, with the command and its file, and exits 1; a
// command that ends on its own is let be.
TEST(ZeltoolEdge, MemoryShortIsAnAnswer) {
    TempDir dir;
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(WithMemoryEdge("import big.png", err, []() -> int { throw std::bad_alloc(); }), kExitShort);
    EXPECT_EQ(WithMemoryEdge("info b.zel", err, [] { return int{kExitUsage}; }), kExitUsage);
    std::rewind(err);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
    EXPECT_STREQ(line, "zeltool: not enough memory to import big.png\n");
    EXPECT_EQ(std::fgets(line, sizeof line, err), nullptr) << "nothing else";
    std::fclose(err);
}

}  // namespace zeltool
