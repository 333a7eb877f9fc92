// The conversion jobs' outcomes as data: what each note says of which image, file, pixel and
// colour, and what a cancel half-way leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <random>

#include "bank/EditModel.h"
#include "convert/Export.h"
#include "convert/ImageSource.h"
#include "convert/Import.h"
#include "convert/NoteText.h"
#include "convert/Sheet.h"
#include "picture/ColourRules.h"
#include "picture/Png.h"
#include "testing/TestSupport.h"

#include <zlib.h>

namespace convert {
namespace {

using namespace testing_support;

Bytes Png(const Bytes& pixels, std::uint32_t w, std::uint32_t h) {
    Bytes out;
    EXPECT_TRUE(picture::WriteIndexedPng(pixels, w, h, picture::GrayscalePalette(), true, out));
    return out;
}

ExportJob SeriesJob(const std::string& bank, std::uint32_t to) {
    ExportJob job;
    job.bank = bank;
    job.base = "e";
    job.to = to;
    job.palette = picture::GrayscalePalette();
    return job;
}

// A bank whose image 1 has a row that runs past its record: the bank file and the edit
// model's images both name the image, and the model says what breaks it.
TEST(Convert, AMalformedImageIsNotedWithItsNumberAndWhy) {
    TempDir dir;
    Bytes bank = MakeBank(2, 1, {{1, 2}, {3, 4}, {5, 6}});
    // Image 1's record: a span of length 3 in a row of 2 pixels.
    const std::size_t record = 12 + 3 * 4 + 6;
    ASSERT_EQ(bank[record + 2], 2);
    bank[record + 2] = 3;
    WriteFile("b.zel", bank);
    std::vector<Note> told;
    JobControl control;
    control.noted = [&](const Note& n) { told.push_back(n); };

    const Outcome fromFile = ExportBank(SeriesJob("b.zel", 2), control);
    EXPECT_EQ(fromFile.done, 2u);
    EXPECT_EQ(fromFile.total, 3u);
    EXPECT_FALSE(fromFile.Complete());
    ASSERT_EQ(fromFile.notes.size(), 1u);
    EXPECT_EQ(fromFile.notes[0].kind, NoteKind::kImageBroken);
    EXPECT_EQ(fromFile.notes[0].image, std::optional<std::uint64_t>(1));
    EXPECT_FALSE(fromFile.notes[0].detail.empty());
    ASSERT_EQ(told.size(), 1u) << "each note is told to the control as it arises";
    EXPECT_FALSE(Exists("e1.png"));

    bank::CEditModel model;
    std::string error;
    ASSERT_TRUE(model.Open("b.zel", error)) << error;
    CEditModelSource images(model);
    const Outcome fromModel = Export(SeriesJob("", 2), images);
    EXPECT_EQ(fromModel.done, 2u);
    ASSERT_EQ(fromModel.notes.size(), 1u);
    EXPECT_EQ(fromModel.notes[0].kind, NoteKind::kImageBroken);
    EXPECT_EQ(fromModel.notes[0].image, std::optional<std::uint64_t>(1));
    EXPECT_EQ(NoteText(fromModel.notes[0], "", true),
              "image 1 breaks the bank's format: " + fromModel.notes[0].detail + "; skipped");
    EXPECT_EQ(NoteText(fromModel.notes[0], "", false), "image 1 breaks the bank's format; skipped");
}

// Notes are kept up to a bound of each kind and counted past it: every one is still told to
// the control as it arises, and the outcome says how many it left out.
TEST(Convert, NotesAreKeptToABoundOfEachKindAndCountedPastIt) {
    TempDir dir;
    const std::uint64_t kept = Outcome::kNotesOfAKindKept, broken = kept + 700;
    std::vector<Bytes> images(2 * broken + 3, Bytes{1, 2});
    Bytes bank = MakeBank(2, 1, images);
    // Every other image, so that no two make a run: a span of length 3 in a row of 2 pixels.
    for (std::uint64_t k = 0; k < 2 * broken; k += 2) {
        const std::size_t record = 12 + images.size() * 4 + k * 6;
        ASSERT_EQ(bank[record + 2], 2);
        bank[record + 2] = 3;
    }
    WriteFile("b.zel", bank);
    std::uint64_t told = 0;
    JobControl control;
    control.noted = [&](const Note&) { ++told; };
    ExportJob job = SeriesJob("b.zel", static_cast<std::uint32_t>(images.size() - 1));
    const Outcome outcome = ExportBank(job, control);
    EXPECT_EQ(outcome.done, broken + 3);
    EXPECT_EQ(told, broken);
    ASSERT_EQ(outcome.notes.size(), kept);
    EXPECT_EQ(outcome.notes.back().image, std::optional<std::uint64_t>(2 * (kept - 1))) << "the first ones, in order";
    EXPECT_EQ(outcome.noted[static_cast<std::size_t>(NoteKind::kImageBroken)], broken);
    EXPECT_EQ(outcome.NotesLeftOut(), broken - kept);
}

// Images in a row with the same fault are one note, each still told as it arises; another
// fault, or a good image between, begins another.
TEST(Convert, ImagesInARowWithOneFaultAreOneNote) {
    TempDir dir;
    std::vector<Bytes> images(8, Bytes{1, 2});
    Bytes bank = MakeBank(2, 1, images);
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) bank[12 + images.size() * 4 + k * 6 + 2] = 3;  // a span past its row
    WriteFile("b.zel", bank);
    std::uint64_t told = 0;
    JobControl control;
    control.noted = [&](const Note&) { ++told; };
    const Outcome outcome = ExportBank(SeriesJob("b.zel", 7), control);
    EXPECT_EQ(outcome.done, 4u);
    EXPECT_EQ(told, 4u);
    ASSERT_EQ(outcome.notes.size(), 2u);
    EXPECT_EQ(outcome.notes[0].image, std::optional<std::uint64_t>(1));
    EXPECT_EQ(outcome.notes[0].lastImage, std::optional<std::uint64_t>(3));
    EXPECT_EQ(NoteText(outcome.notes[0], "", false), "images 1 \u2026 3 break the bank's format; skipped");
    EXPECT_EQ(NoteText(outcome.notes[1], "", false), "image 5 breaks the bank's format; skipped");
    EXPECT_EQ(outcome.noted[static_cast<std::size_t>(NoteKind::kImageBroken)], 2u);
    EXPECT_EQ(outcome.NotesLeftOut(), 0u);
}

// A bank of 12 bytes whose count claims 4,294,967,295 images: the export of every one of
// them, as files or as a GIF, ends at once with one note for them all.
TEST(Convert, ImagesPastTheEndOfTheFileAreOneNoteAtOnce) {
    TempDir dir;
    WriteFile("claim.zel", {12, 0, 0, 0, 8, 0, 8, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    for (const bool gif : {false, true}) {
        std::uint64_t told = 0;
        JobControl control;
        control.noted = [&](const Note&) { ++told; };
        ExportJob job = SeriesJob("claim.zel", 0xFFFFFFFEu);
        if (gif) job.gif = "g.gif";
        const Outcome outcome = ExportBank(job, control);
        EXPECT_EQ(outcome.done, 0u) << gif;
        EXPECT_EQ(outcome.total, 0xFFFFFFFFu) << gif;
        EXPECT_EQ(told, 1u) << gif;
        ASSERT_EQ(outcome.notes.size(), 1u) << gif;
        EXPECT_EQ(outcome.notes[0].kind, NoteKind::kImagePastEnd);
        EXPECT_EQ(NoteText(outcome.notes[0], "", false), "images 0 \u2026 4,294,967,294 lie past the end of the file; skipped");
        EXPECT_FALSE(Exists("e0.png"));
        EXPECT_FALSE(Exists("g.gif"));
    }
}

// A PNG file whose image data no longer inflates, its chunk's CRC made right again.
Bytes WithBrokenData(Bytes png) {
    const auto at = static_cast<std::size_t>(std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1) - png.begin());
    const std::uint32_t length = (std::uint32_t{png[at - 4]} << 24) | (std::uint32_t{png[at - 3]} << 16) | (std::uint32_t{png[at - 2]} << 8) | png[at - 1];
    for (std::size_t i = 2; i < length; ++i) png[at + 4 + i] = 0xFF;  // after the zlib header: no valid block
    const auto crc = static_cast<std::uint32_t>(crc32(0, &png[at], static_cast<uInt>(4 + length)));
    for (int b = 0; b < 4; ++b) png[at + 4 + length + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(crc >> (24 - 8 * b));
    return png;
}

// What a file's header already refuses is refused before its pixels are decoded: a file of
// colours without a palette, a sheet not of whole cells. Their image data, broken here, is
// never reached, held whole or read row by row.
TEST(Convert, WhatTheHeaderRefusesIsRefusedBeforeThePixels) {
    TempDir dir;
    const Bytes rgb = WithBrokenData(ReadFile(ZEL_FOREIGN_DIR "/pil-rgb.png"));
    const Bytes indexed = WithBrokenData(ReadFile(ZEL_FOREIGN_DIR "/pil-palette-8.png"));  // 13 x 7
    WriteFile("rgb0.png", rgb);
    WriteFile("idx0.png", indexed);
    for (const std::uint64_t streamAbove : {ImportJob{}.streamAbove, std::uint64_t{0}}) {
        SCOPED_TRACE(streamAbove == 0 ? "row by row" : "held whole");
        ImportJob series;
        series.output = "out.zel";
        series.base = "rgb";
        series.streamAbove = streamAbove;
        Outcome outcome = Import(series);
        ASSERT_EQ(outcome.notes.size(), 1u);
        EXPECT_EQ(outcome.notes[0].colours.refused, picture::Refused::kNeedsPalette);

        ImportJob sheet;
        sheet.output = "out.zel";
        sheet.sheet = "rgb0.png";
        sheet.width = sheet.height = 1;
        sheet.streamAbove = streamAbove;
        outcome = Import(sheet);
        ASSERT_EQ(outcome.notes.size(), 1u);
        EXPECT_EQ(outcome.notes[0].colours.refused, picture::Refused::kNeedsPalette);

        sheet.sheet = "idx0.png";
        sheet.width = 2;
        outcome = Import(sheet);
        ASSERT_EQ(outcome.notes.size(), 1u);
        EXPECT_EQ(outcome.notes[0].kind, NoteKind::kNotWholeCells);
        // Whole cells of it do reach the pixels, and the broken data is refused.
        sheet.width = 13;
        outcome = Import(sheet);
        ASSERT_EQ(outcome.notes.size(), 1u);
        EXPECT_EQ(outcome.notes[0].colours.refused, picture::Refused::kFile);
        EXPECT_FALSE(Exists("out.zel"));
    }
}

// An animated PNG is refused by name, as one of a series and as a sheet: its first frame
// alone would come in.
TEST(Convert, AnAnimatedPngIsRefusedByName) {
    TempDir dir;
    WriteFile("a0.png", ReadFile(ZEL_FOREIGN_DIR "/pil-anim.png"));
    ImportJob series;
    series.output = "out.zel";
    series.base = "a";
    Outcome outcome = Import(series);
    ASSERT_EQ(outcome.notes.size(), 1u);
    EXPECT_EQ(outcome.notes[0].colours.refused, picture::Refused::kFile);
    EXPECT_EQ(outcome.notes[0].detail.rfind("an animated PNG of 3 frames: its first frame alone would come in", 0), 0u)
        << outcome.notes[0].detail;
    ImportJob sheet;
    sheet.output = "out.zel";
    sheet.sheet = "a0.png";
    sheet.width = 8;
    sheet.height = 6;
    outcome = Import(sheet);
    ASSERT_EQ(outcome.notes.size(), 1u);
    EXPECT_EQ(outcome.notes[0].detail.rfind("an animated PNG of 3 frames", 0), 0u);
    EXPECT_FALSE(Exists("out.zel"));
}

// An import whose bank can't be written says why, in the system's words; nothing is left.
TEST(Convert, ABankThatCannotBeWrittenSaysWhy) {
    TempDir dir;
    SmallDisk disk(dir.Path() / "disk", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    std::mt19937 rng(5);
    Bytes noise(256 * 256);
    for (auto& b : noise) b = static_cast<std::uint8_t>(1 + rng() % 255);
    for (int k = 0; k < 4; ++k) WriteFile("n" + std::to_string(k) + ".png", Png(noise, 256, 256));
    ImportJob job;
    job.output = (dir.Path() / "disk" / "out.zel").string();
    job.base = "n";
    const Outcome outcome = Import(job);
    EXPECT_FALSE(outcome.Complete());
    ASSERT_EQ(outcome.notes.size(), 1u);
    EXPECT_EQ(NoteText(outcome.notes[0], "", false), job.output + ": cannot be written: no space left on device");
    EXPECT_FALSE(Exists(job.output));
}

// An export onto a full disk leaves only whole files, and names the first it could not write
// with the system's cause; held whole or row by row.
TEST(Convert, AnExportOntoAFullDiskLeavesOnlyWholeFiles) {
    TempDir dir;
    std::mt19937 rng(6);
    std::vector<Bytes> images(12, Bytes(128 * 128));
    for (auto& image : images)
        for (auto& b : image) b = static_cast<std::uint8_t>(1 + rng() % 255);  // noise: no smaller as a PNG
    WriteFile("b.zel", MakeBank(128, 128, images));
    for (const std::uint64_t streamAbove : {kStreamPixels, std::uint64_t{0}}) {
        SCOPED_TRACE(streamAbove == 0 ? "row by row" : "held whole");
        SmallDisk disk(dir.Path() / "disk", 96 * 1024);
        SKIP_UNLESS_MOUNTED(disk);
        ExportJob job = SeriesJob((dir.Path() / "b.zel").string(), 11);
        job.base = "e";
        job.streamAbove = streamAbove;
        std::filesystem::current_path(dir.Path() / "disk");
        const Outcome outcome = ExportBank(job);
        std::filesystem::current_path(dir.Path());
        EXPECT_GT(outcome.done, 0u);
        EXPECT_LT(outcome.done, 12u);
        ASSERT_FALSE(outcome.notes.empty());
        EXPECT_EQ(outcome.notes[0].kind, NoteKind::kCannotWrite);
        EXPECT_EQ(outcome.notes[0].detail, "no space left on device");
        // Every file there is one of the images, whole.
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "disk")) {
            ++files;
            picture::IndexedImage image;
            std::string error;
            ASSERT_TRUE(picture::ReadIndexedPng(ReadFile(e.path()), nullptr, {}, image, error)) << e.path() << ": " << error;
        }
        EXPECT_EQ(files, outcome.done);
    }
}

// A file the colour rules refuse: the note names the file, the pixel, its colour and the
// kind of refusal, and that the palette was the first file's own; no bank is written.
TEST(Convert, ARefusedFileNamesItsPixelAndColour) {
    TempDir dir;
    WriteFile("f0.png", Png({1, 2}, 2, 1));
    // f1.png's entry 1 is (10, 20, 30), which no entry of f0.png's gray ramp has.
    picture::Palette odd = picture::GrayscalePalette();
    odd[3] = 10;
    odd[4] = 20;
    odd[5] = 30;
    Bytes f1;
    ASSERT_TRUE(picture::WriteIndexedPng(Bytes{1, 2}, 2, 1, odd, true, f1));
    WriteFile("f1.png", f1);
    WriteFile("out.zel", {7, 7});
    ImportJob job;
    job.output = "out.zel";
    job.base = "f";
    const Outcome outcome = Import(job);
    EXPECT_EQ(outcome.done, 0u);
    EXPECT_EQ(outcome.total, 2u);
    ASSERT_EQ(outcome.notes.size(), 1u);
    const Note& n = outcome.notes[0];
    EXPECT_EQ(n.kind, NoteKind::kRefused);
    EXPECT_EQ(n.file, "f1.png");
    EXPECT_EQ(n.colours.refused, picture::Refused::kNotInPalette);
    EXPECT_EQ(n.colours.x, 0u);
    EXPECT_EQ(n.colours.y, 0u);
    EXPECT_EQ(n.colours.colour, 0x0a141eu);
    EXPECT_EQ(n.colours.ownPalette, "f0.png");
    EXPECT_EQ(n.detail, "pixel (0, 0) #0a141e is not in the palette");
    EXPECT_EQ(ReadFile("out.zel"), (Bytes{7, 7})) << "the old bank stays";
}

// A cancel half-way through: an export keeps only the files it wrote whole and says how many;
// a sheet, a GIF or an import writes nothing, and the old files stay.
TEST(Convert, ACancelHalfWayWritesNothingHalf) {
    TempDir dir;
    std::vector<Bytes> images(300, Bytes(64 * 64, 5));
    WriteFile("b.zel", MakeBank(64, 64, images));
    std::atomic<bool> cancel{false};
    JobControl control;
    control.cancel = &cancel;
    control.progress = [&](std::uint64_t done, std::uint64_t) {
        if (done > 0) cancel = true;
    };

    const Outcome series = ExportBank(SeriesJob("b.zel", 299), control);
    EXPECT_TRUE(series.cancelled);
    EXPECT_FALSE(series.Complete());
    EXPECT_GT(series.done, 0u);
    EXPECT_LT(series.done, 300u);
    for (std::uint64_t k = 0; k < 300; ++k)
        EXPECT_EQ(Exists("e" + std::to_string(k) + ".png"), k < series.done) << k;
    for (std::uint64_t k = 0; k < series.done; ++k)
        ASSERT_EQ(ReadFile("e" + std::to_string(k) + ".png"), Png(images[0], 64, 64)) << "whole files only";

    WriteFile("s.png", {1});
    WriteFile("a.gif", {2});
    for (const bool gif : {false, true}) {
        cancel = false;
        ExportJob job = SeriesJob("b.zel", 299);
        if (gif) job.gif = "a.gif";
        else job.sheet = "s.png";
        const Outcome one = ExportBank(job, control);
        EXPECT_TRUE(one.cancelled) << gif;
        EXPECT_EQ(one.done, 0u) << gif;
    }
    EXPECT_EQ(ReadFile("s.png"), (Bytes{1}));
    EXPECT_EQ(ReadFile("a.gif"), (Bytes{2}));

    // 130 files: the first batch is read and taken, then the cancel.
    for (int k = 0; k < 130; ++k) WriteFile("i" + std::to_string(k) + ".png", Png(Bytes(4, 3), 2, 2));
    WriteFile("out.zel", {9});
    cancel = false;
    ImportJob job;
    job.output = "out.zel";
    job.base = "i";
    const Outcome imported = Import(job, control);
    EXPECT_TRUE(imported.cancelled);
    EXPECT_EQ(imported.done, 0u);
    EXPECT_EQ(ReadFile("out.zel"), (Bytes{9}));
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".out.zel"), std::string::npos) << "no temporary file is left";
}

// Cells go into a sheet and come out as they went in, with the cells left over untouched.
TEST(Convert, ASheetTakesCellsAndGivesThemBack) {
    const CSheet sheet(3, 2, 2);
    EXPECT_EQ(sheet.Width(), 6u);
    Bytes pixels(6 * 4, 0);
    sheet.Paste(pixels, 0, Bytes{1, 2, 3, 4});
    sheet.Paste(pixels, 4, Bytes{5, 6, 7, 8});
    EXPECT_EQ(pixels, (Bytes{1, 2, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6, 0, 0, 0, 0, 7, 8, 0, 0}));
    Bytes cell(4);
    sheet.Cut(pixels, 4, cell);
    EXPECT_EQ(cell, (Bytes{5, 6, 7, 8}));
    sheet.Cut(pixels, 5, cell);
    EXPECT_EQ(cell, (Bytes{0, 0, 0, 0}));
}

// Row by row (every image streamed) or held whole, an export writes the same bytes: series,
// sheets and GIFs, scaled or not, from the file and from the edit model, with a broken image
// and a selection with gaps; the broken image is named the same way.
TEST(Convert, StreamedExportsAreTheHeldOnesByteForByte) {
    TempDir dir;
    std::vector<Bytes> images;
    for (std::uint8_t k = 0; k < 7; ++k) {
        Bytes img(5 * 3, 0);
        for (std::size_t i = 0; i < img.size(); ++i)
            if ((i + k) % 3 != 0) img[i] = static_cast<std::uint8_t>(1 + (i * 7 + k) % 250);
        images.push_back(img);
    }
    Bytes bank = MakeBank(5, 3, images);
    // Image 4's first record: a span past the width.
    const std::size_t at = std::size_t{bank[12 + 4 * 4]} | std::size_t{bank[13 + 4 * 4]} << 8;
    bank[at] = 4;
    WriteFile("b.zel", bank);
    bank::CEditModel model;
    std::string error;
    ASSERT_TRUE(model.Open("b.zel", error)) << error;
    struct Case {
        const char* what;
        std::optional<std::string> sheet, gif;
        std::uint32_t scale;
        bool fromModel, picked;
    };
    const Case cases[] = {
        {"series from the file", {}, {}, 1, false, false},
        {"series from the model", {}, {}, 1, true, false},
        {"sheet", std::string("s.png"), {}, 1, false, false},
        {"sheet scaled, picked", std::string("s.png"), {}, 3, true, true},
        {"gif", {}, std::string("a.gif"), 1, false, false},
        {"gif scaled from the model", {}, std::string("a.gif"), 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> outputs;
        for (const std::uint64_t streamAbove : {kStreamPixels, std::uint64_t{0}}) {
            ExportJob job = SeriesJob("b.zel", 6);
            job.sheet = c.sheet;
            job.gif = c.gif;
            job.columns = 3;
            job.scale = c.scale;
            job.streamAbove = streamAbove;
            Outcome outcome;
            if (c.fromModel) {
                CEditModelSource source(model);
                if (c.picked) {
                    CPickedImages picked(source, {6, 0, 4, 2});
                    job.to = 3;
                    outcome = Export(job, picked);
                } else {
                    outcome = Export(job, source);
                }
            } else {
                outcome = ExportBank(job);
            }
            EXPECT_EQ(outcome.notes.size(), 1u);
            if (!outcome.notes.empty()) {
                EXPECT_EQ(outcome.notes[0].kind, NoteKind::kImageBroken);
            }
            Bytes all;
            for (const std::string& name : {std::string("s.png"), std::string("a.gif"), std::string("e0.png"),
                                           std::string("e3.png"), std::string("e5.png"), std::string("e6.png")}) {
                if (!Exists(name)) continue;
                const Bytes b = ReadFile(name);
                all.insert(all.end(), b.begin(), b.end());
                std::filesystem::remove(name);
            }
            EXPECT_FALSE(Exists("e4.png"));
            EXPECT_FALSE(all.empty());
            outputs.push_back(all);
        }
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

}  // namespace
}  // namespace convert
