// What the viewer's documents give for banks, raw series and PCX files, good and bad; where
// the grid puts the cells.
#include "zelview/core/Document.h"
#include "zelview/core/Viewer.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "picture/PaletteFile.h"
#include "zelview/core/CellCache.h"
#include "zelview/core/Grid.h"

namespace zelview {
namespace {

using namespace testing_support;

std::unique_ptr<CDocument> OpenOk(const std::string& path) {
    std::string error;
    auto doc = CDocument::Open(path, error);
    EXPECT_TRUE(doc) << path << ": " << error;
    return doc;
}

TEST(Document, BankCellsAreDecodedWhenAskedFor) {
    TempDir dir;
    const std::vector<Bytes> images = {{1, 0, 2, 0}, {0, 0, 0, 0}, {0, 3, 3, 0}};
    WriteFile("b.zel", MakeBank(2, 2, images));
    auto doc = OpenOk("b.zel");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetKind(), Kind::Bank);
    EXPECT_EQ(doc->Status(), "3 images (2 x 2)");
    EXPECT_EQ(doc->Count(), 3u);
    for (std::uint64_t k = 0; k < 3; ++k) {
        const Cell cell = doc->Read(k);
        EXPECT_EQ(cell.fault, "");
        EXPECT_EQ(cell.pixels, images[k]);
    }
    EXPECT_EQ(doc->Read(0).storedBytes, 4u + 1 + 4 + 1);
    EXPECT_EQ(doc->Read(1).storedBytes, 4u);
}

TEST(Document, MalformedBanksMarkTheirImagesWithWhatIsWrong) {
    TempDir dir;
    // 3 images of 16 x 4: image 1's row 3 has a span past the width, image 2's records are cut.
    std::vector<Bytes> images(3, Bytes(64, 0));
    images[1][3 * 16 + 15] = 9;
    images[2][3 * 16] = 5;
    Bytes bank = MakeBank(16, 4, images);
    const std::size_t image1 = bank[16], image2 = bank[20];
    bank[image1 + 6] = 10;  // row 3 (after three empty rows): x 15 -> 10, length 1 -> 9
    bank[image1 + 8] = 9;
    WriteFile("bad.zel", bank);
    auto doc = OpenOk("bad.zel");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Read(1).fault, "row 3: the span 10 + 9 runs past the width 16");
    EXPECT_EQ(doc->Read(0).fault, "");
    bank.resize(image2 + 7);  // into row 3 of image 2; fileSize no longer the length
    WriteFile("cut.zel", bank);
    doc = OpenOk("cut.zel");
    ASSERT_TRUE(doc);
    // A damaged bank opens for editing; its status says why Save is held back. (Image 1's
    // span of 9 now runs into where the file ends.)
    ASSERT_EQ(doc->GetKind(), Kind::Bank);
    EXPECT_NE(dynamic_cast<CEditDocument*>(doc.get()), nullptr);
    EXPECT_EQ(doc->Status(), "3 images (16 x 4); image 1 lies past the end of the file; delete or replace it first");
    EXPECT_EQ(doc->Read(2).fault, "row 3 runs past the end of the file");
    EXPECT_NE(doc->Properties().back(), "malformed images: 0");

    // A header that claims more images than the table holds; an 11-byte file.
    WriteFile("count.zel", MakeBank(2, 1, {{1, 1}}));
    Bytes many = ReadFile("count.zel");
    many[8] = 200;
    WriteFile("count.zel", many);
    doc = OpenOk("count.zel");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Count(), 200u);
    EXPECT_EQ(doc->Read(150).fault, "its table entry lies past the end of the file (22 bytes)");
    EXPECT_EQ(doc->Properties().back(), "malformed images: 199");
}

// A file that can't be a bank is refused with the bank check's words, as zeltool info says
// them, and not shown as cells of an image size it never had; a bank that was cut short or
// grew keeps its whole images.
TEST(Document, AFileThatIsNoBankIsRefusedWithTheReason) {
    TempDir dir;
    const std::string text = "Hello, this is a text file that pretends to be a bank.\nMore lines here\n";
    WriteFile("text.zel", Bytes(text.begin(), text.end()));
    WriteFile("short.zel", Bytes(11, 1));
    Bytes grown = MakeBank(2, 1, {{1, 1}, {2, 2}});
    grown.resize(grown.size() + 5, 0);
    WriteFile("grown.zel", grown);
    Bytes zero = MakeBank(2, 1, {{1, 1}});
    std::fill(zero.begin() + 12, zero.end(), 0);  // the table and records zeroed
    zero[0] = 1;                                    // and the size no longer the length
    WriteFile("zero.zel", zero);
    const struct {
        const char* name;
        const char* refusal;  // empty: it opens
    } cases[] = {
        {"text.zel", "Invalid file format: the header says 1,819,043,144 bytes, the file has 71: it was cut short; "
                     "images 0 \u2026 544,434,535 lie past its end"},
        {"short.zel", "Invalid file format: the file has 11 bytes, fewer than the 12 of a header"},
        {"grown.zel", ""},
        {"zero.zel", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto doc = CDocument::Open(c.name, error);
        if (!c.refusal) {
            EXPECT_FALSE(doc);
            EXPECT_EQ(error.rfind("Invalid file format: ", 0), 0u) << error;
        } else if (*c.refusal) {
            EXPECT_FALSE(doc);
            EXPECT_EQ(error, c.refusal);
        } else {
            ASSERT_TRUE(doc) << error;
            EXPECT_EQ(doc->Count(), 2u);
            EXPECT_EQ(doc->Read(1).fault, "");
        }
    }
}

// A bank asked for read-only, or one its user may not write, is shown as it is: no editing,
// and the status says why; it is never replaced.
TEST(Document, ABankOpensReadOnlyWhenAskedOrNotWritable) {
    TempDir dir;
    const Bytes bank = MakeBank(2, 1, {{1, 1}, {2, 2}});
    WriteFile("a.zel", bank);
    std::string error;
    auto doc = CDocument::Open("a.zel", error, true);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(dynamic_cast<CEditDocument*>(doc.get()), nullptr);
    EXPECT_EQ(doc->Status(), "2 images (2 x 1); read-only: opened read-only");
    EXPECT_TRUE(doc->ReadOnlyAsked()) << "opened again, it stays read-only";
    EXPECT_EQ(doc->Read(1).pixels, (Bytes{2, 2}));
    CViewer viewer;
    ASSERT_TRUE(viewer.Show(std::move(doc)));
    EXPECT_FALSE(viewer.CanRun(CommandId::kDelete));
    EXPECT_FALSE(viewer.CanRun(CommandId::kSave));
    EXPECT_TRUE(viewer.CanRun(CommandId::kExportAll));
    EXPECT_FALSE(viewer.Run(CommandId::kDelete));
    // Mode 444: read-only even for an administrator, as editors show it.
    std::filesystem::permissions("a.zel", std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                              std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    doc = CDocument::Open("a.zel", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(dynamic_cast<CEditDocument*>(doc.get()), nullptr);
    EXPECT_EQ(doc->Status(), "2 images (2 x 1); read-only: you may not write this file");
    std::filesystem::permissions("a.zel", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    doc = CDocument::Open("a.zel", error);
    EXPECT_NE(dynamic_cast<CEditDocument*>(doc.get()), nullptr) << "writable again: edited";
    EXPECT_EQ(ReadFile("a.zel"), bank);
}

TEST(Document, NotAFileToShow) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(CDocument::Open("missing.zel", error));
    EXPECT_EQ(error, "File not found");
    std::filesystem::create_directory("folder.zel");
    EXPECT_FALSE(CDocument::Open("folder.zel", error));
    EXPECT_EQ(error, "not a regular file");
    MakeFifo("pipe.zel");
    EXPECT_FALSE(CDocument::Open("pipe.zel", error));
    EXPECT_EQ(error, "not a regular file");
    WriteFile("p.pal", MakePalette());
    EXPECT_FALSE(CDocument::Open("p.pal", error));
    EXPECT_EQ(error, "a palette file: load it with Palette > Load Palette");
    EXPECT_FALSE(CDocument::Open(ZEL_FOREIGN_DIR "/pil-rgb.pcx", error));
    EXPECT_EQ(error, "a PCX file with 8 bits per pixel and 3 planes has no 256-colour palette");
}

TEST(Document, RawSeriesMarksMissingAndWrongSizedFiles) {
    TempDir dir;
    WriteFile("r3.raw", {1, 2, 3, 4});
    WriteFile("r5.raw", {1, 2, 3});
    std::string error;
    auto doc = CDocument::OpenRaw(".", "r", 2, 2, 5, 3, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->Count(), 3u);
    EXPECT_EQ(doc->Label(0), 3u);
    EXPECT_EQ(doc->Read(0).pixels, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(doc->Read(1).fault, "r4.raw file not found");
    EXPECT_EQ(doc->Read(2).fault, "r5.raw file invalid");
    EXPECT_FALSE(CDocument::OpenRaw(".", "a-b", 2, 2, 0, 1, error));
    EXPECT_EQ(error, "Invalid file name");
}

TEST(Document, PcxFileInItsOwnColours) {
    auto doc = OpenOk(ZEL_FOREIGN_DIR "/im-8bit.pcx");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetKind(), Kind::Pcx);
    EXPECT_EQ(doc->Count(), 1u);
    EXPECT_EQ(doc->Read(0).pixels, ReadFile(ZEL_FOREIGN_DIR "/im-8bit.idx"));
    const auto palette = doc->OwnPalette();
    ASSERT_TRUE(palette);
    const Bytes file = ReadFile(ZEL_FOREIGN_DIR "/im-8bit.pcx");
    EXPECT_TRUE(std::equal(palette->begin(), palette->end(), file.end() - 768));
}

// A PNG file is held against the palette it is shown in, by the import's rules.
TEST(Document, PngFileByTheColourRules) {
    auto doc = OpenOk(ZEL_FOREIGN_DIR "/pil-permuted.png");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetKind(), Kind::Png);
    EXPECT_EQ(doc->Count(), 1u);
    EXPECT_EQ(doc->CellWidth(), 32u);
    const auto colours = picture::PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal")).palette;
    ASSERT_TRUE(colours);
    doc->SetColours(*colours, "colours.pal");
    EXPECT_EQ(doc->Read(0).pixels, ReadFile(ZEL_FOREIGN_DIR "/pil-permuted.expect"));
    EXPECT_EQ(doc->Status().rfind("PNG 32 x 16, indexed; its palette is in another order; 255 colours matched to "
                                  "colours.pal by colour; ", 0), 0u) << doc->Status();
    doc->SetColours(picture::GrayscalePalette(), "the grayscale ramp");
    EXPECT_NE(doc->Read(0).fault.find(" is not in the palette"), std::string::npos) << doc->Read(0).fault;
    TempDir dir;
    Bytes cut = ReadFile(ZEL_FOREIGN_DIR "/pil-permuted.png");
    cut.resize(cut.size() - 20);
    WriteFile("cut.png", cut);
    std::string error;
    EXPECT_FALSE(CDocument::Open("cut.png", error));
    EXPECT_EQ(error.rfind("the file is cut short", 0), 0u) << error;
}

// A file of 16 bits a channel, an exported sprite that went through a 16-bit editor, shows the
// indices the import gives it.
TEST(Document, SixteenBitPngShowsTheImportsIndices) {
    auto doc = OpenOk(ZEL_FOREIGN_DIR "/im-exported-16.png");
    ASSERT_TRUE(doc);
    const auto colours = picture::PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal")).palette;
    ASSERT_TRUE(colours);
    doc->SetColours(*colours, "colours.pal");
    EXPECT_EQ(doc->Read(0).pixels, ReadFile(ZEL_FOREIGN_DIR "/im-exported-16.expect")) << doc->Read(0).fault;
    EXPECT_EQ(doc->Status().rfind("PNG 32 x 16, colours", 0), 0u) << doc->Status();
}

TEST(Grid, CellsInColumnsAndThePixelUnderThePoint) {
    const CGrid grid(16, 8, 2);  // boxes of 40 x 40
    EXPECT_EQ(grid.Columns(125), 3u);
    EXPECT_EQ(grid.Columns(10), 1u);
    EXPECT_EQ(grid.ContentHeight(7, 125), 3 * 40);
    EXPECT_EQ(grid.Visible(100, 125, 45, 40), (std::pair<std::uint64_t, std::uint64_t>{3, 9}));
    EXPECT_EQ(grid.Visible(5, 125, 0, 1000), (std::pair<std::uint64_t, std::uint64_t>{0, 5}));
    const auto origin = grid.Origin(4, 125);
    EXPECT_EQ(origin, (std::pair<std::int64_t, std::int64_t>{44, 44}));
    const auto p = grid.At(44 + 5, 44 + 3, 7, 125);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cell, 4u);
    EXPECT_EQ(p->x, 2u);
    EXPECT_EQ(p->y, 1u);
    EXPECT_FALSE(grid.At(44 + 32, 44, 7, 125)) << "right of the image";
    EXPECT_FALSE(grid.At(0, 100, 7, 125)) << "in the gap";
}

TEST(CellCache, KeepsTheCellsUsedLastWithinItsBytes) {
    TempDir dir;
    WriteFile("b.zel", MakeBank(1, 1, {{1}, {2}, {3}}));
    auto doc = OpenOk("b.zel");
    ASSERT_TRUE(doc);
    CCellCache cache(2 * (1 + 64));  // room for two cells of one pixel
    EXPECT_EQ(cache.Get(*doc, 0).pixels, Bytes{1});
    EXPECT_EQ(cache.Get(*doc, 1).pixels, Bytes{2});
    EXPECT_EQ(cache.Get(*doc, 0).pixels, Bytes{1});
    EXPECT_EQ(cache.Get(*doc, 2).pixels, Bytes{3});
    EXPECT_EQ(cache.Size(), 2u);
    WriteFile("b.zel", MakeBank(1, 1, {{7}, {8}, {9}}));  // cell 0 stayed; cell 1 was forgotten
    EXPECT_EQ(cache.Get(*doc, 0).pixels, Bytes{1});
    EXPECT_EQ(cache.Get(*doc, 1).pixels, Bytes{8});
    CCellCache tiny(1);  // smaller than any cell: the last one asked for stays
    EXPECT_EQ(tiny.Get(*doc, 2).pixels, Bytes{9});
    EXPECT_EQ(tiny.Size(), 1u);
}

// A cell read sampled from its records is the whole cell sampled: for a bank read-only and
// for one open for editing (a new image among the file's), at views of every shape.
TEST(Document, SampledCellsAreTheWholeCellSampled) {
    TempDir dir;
    std::vector<Bytes> images;
    for (int k = 0; k < 3; ++k) {
        Bytes img(37 * 23, 0);
        for (std::size_t i = 0; i < img.size(); ++i)
            if ((i * 7 + static_cast<std::size_t>(k)) % 5 < 3) img[i] = static_cast<std::uint8_t>(1 + (i * 13 + static_cast<std::size_t>(k)) % 250);
        images.push_back(img);
    }
    WriteFile("s.zel", MakeBank(37, 23, images));
    auto doc = OpenOk("s.zel");
    ASSERT_TRUE(doc);
    auto* edit = dynamic_cast<CEditDocument*>(doc.get());
    ASSERT_TRUE(edit);
    ASSERT_TRUE(edit->Model().Replace(1, images[2]));
    edit->Refresh();
    struct View {
        std::uint32_t x, y, w, h, sw, sh;
    };
    const View views[] = {{0, 0, 37, 23, 10, 7}, {0, 0, 37, 23, 37, 23}, {5, 3, 20, 9, 20, 9}, {36, 22, 1, 1, 1, 1}, {0, 0, 37, 23, 3, 20}};
    for (std::uint64_t k = 0; k < 3; ++k)
        for (const View& v : views) {
            const auto xs = Samples(v.x, v.w, v.sw), ys = Samples(v.y, v.h, v.sh);
            const Cell sampled = doc->ReadSampled(k, xs, ys);
            const Cell whole = doc->CDocument::ReadSampled(k, xs, ys);
            ASSERT_TRUE(sampled.fault.empty()) << sampled.fault;
            EXPECT_EQ(sampled.pixels, whole.pixels) << k << " " << v.x << "," << v.y << " " << v.sw << "x" << v.sh;
            EXPECT_EQ(sampled.pixels.size(), std::size_t{v.sw} * v.sh);
        }
    // A broken image says why, sampled too.
    Bytes bank = MakeBank(37, 23, images);
    bank.resize(bank.size() - 5);
    WriteFile("cut.zel", bank);
    auto cut = OpenOk("cut.zel");
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->ReadSampled(2, {0}, {0}).fault.empty());
}

}  // namespace
}  // namespace zelview
