#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {
namespace {

using namespace testing_support;

struct Dump : ::testing::Test {
    TempDir dir;
    Session<CSplitDlg> s;
    const std::vector<Bytes> images{{0, 1, 2, 0, 0, 0, 0, 3}, {4, 4, 4, 4, 0, 5, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 7}};

    // Checks the bank as the dialog does, then dumps; returns the result message.
    std::string Run(const std::string& base, std::uint32_t from, std::uint32_t to, bool expected) {
        s.dlg.m_strZelName = "b.zel";
        s.dlg.m_strRawName = base;
        s.dlg.m_nFrom = from;
        s.dlg.m_nTo = to;
        s.dlg.CheckBankHeader();
        EXPECT_EQ(s.dlg.DumpImages(), expected);
        return s.wnd.Boxes().empty() ? "" : s.wnd.Boxes().back().spec.text;
    }
};

// Memory that runs out in the work is an answer in the dialog's result, and Do fell short.
TEST(DumpMemory, MemoryShortIsTheResultNotACrash) {
    TempDir dir;
    struct Starved : CSplitDlg {
        bool DoOperation() override { throw std::bad_alloc(); }
    };
    Session<Starved> s;
    WriteFile("b.zel", MakeBank(1, 1, {{1}, {2}}));
    s.dlg.m_strZelName = "b.zel";
    s.dlg.m_strRawName = "m";
    s.dlg.m_nTo = 1;
    s.wnd.Click(platform::IDOK);
    ASSERT_FALSE(s.wnd.Boxes().empty());
    EXPECT_EQ(s.wnd.Boxes().back().spec.text, tool::CToolDlg::kMemoryShort);
    EXPECT_EQ(s.dlg.LastDo(), tool::CToolDlg::DoOutcome::FellShort);
}

TEST_F(Dump, ReversedRangeWritesEveryImageAsItsOwnNumber) {
    WriteFile("b.zel", MakeBank(4, 2, images));
    EXPECT_EQ(Run("ab", 2, 0, true), "3 raw files from 3 dumped.");
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(ReadFile("ab" + std::to_string(j) + ".raw"), images[j]);
    const auto& box = s.wnd.Boxes().back().spec;
    EXPECT_EQ(box.caption, "zelsplit");
    EXPECT_EQ(box.icon, platform::BoxIcon::None);
}

TEST_F(Dump, ZeroWidthOrHeightWritesEmptyFiles) {
    WriteFile("b.zel", MakeBank(0, 3, {{}, {}}));
    EXPECT_EQ(Run("w", 0, 1, true), "2 raw files from 2 dumped.");
    EXPECT_EQ(ReadFile("w1.raw"), Bytes{});
    WriteFile("b.zel", MakeBank(5, 0, {{}}));
    EXPECT_EQ(Run("h", 0, 0, true), "1 raw files from 1 dumped.");
    EXPECT_TRUE(Exists("h0.raw"));
}

TEST_F(Dump, FileThatCannotBeCreatedIsNotCounted) {
#ifdef _WIN32
    const bool writesThroughPermissions = true;  // a read-only file can be removed and made anew
#else
    const bool writesThroughPermissions = ::geteuid() == 0;
#endif
    if (writesThroughPermissions) {
        // root writes through read-only permissions: a folder of that name cannot be created over.
        std::filesystem::create_directory("ab1.raw");
    } else {
        WriteFile("ab1.raw", {});
        ::chmod("ab1.raw", 0444);
    }
    WriteFile("b.zel", MakeBank(4, 2, images));
    EXPECT_EQ(Run("ab", 0, 2, false), "2 raw files from 3 dumped.");
    EXPECT_EQ(ReadFile("ab0.raw"), images[0]);
    EXPECT_EQ(ReadFile("ab2.raw"), images[2]);
}

TEST_F(Dump, MalformedImagesAreSkippedAndTheGoodOnesWritten) {
    Bytes bank = MakeBank(4, 2, images);
    bank[16] = 0xF0;  // image 1's table entry points past the end
    bank[17] = 0xFF;
    WriteFile("b.zel", bank);
    EXPECT_EQ(Run("m", 0, 2, false), "2 raw files from 3 dumped.");
    EXPECT_TRUE(Exists("m0.raw"));
    EXPECT_FALSE(Exists("m1.raw"));
    EXPECT_EQ(ReadFile("m2.raw"), images[2]);
}

TEST_F(Dump, ImageCountLargerThanTheTable) {
    // Header says 3 images, but the file is cut after image 0's records and two table entries.
    Bytes bank = MakeBank(4, 2, {images[0]});
    bank[8] = 3;
    bank.insert(bank.begin() + 16, {0, 0, 0, 0, 0xFF, 0, 0, 0});
    bank[12] = 24;
    bank[0] = static_cast<std::uint8_t>(bank.size());
    WriteFile("b.zel", bank);
    EXPECT_EQ(Run("c", 0, 2, false), "1 raw files from 3 dumped.");
    EXPECT_EQ(ReadFile("c0.raw"), images[0]);
    EXPECT_FALSE(Exists("c1.raw"));
    EXPECT_FALSE(Exists("c2.raw"));
}

TEST_F(Dump, TableInAnyOrderAndBanksLargerThanTheReadWindow) {
    // 48 images of 256 x 256 (3 MiB of records, more than the dump reads at a time); the
    // table sends the walk backwards, forwards and to one image twice.
    std::vector<Bytes> many;
    for (unsigned k = 0; k < 48; ++k) {
        Bytes img(256 * 256, 0);
        for (std::size_t y = 0; y < 256; ++y)
            for (std::size_t x = (y * k) % 97; x < 256 - (y + k) % 89; ++x) img[y * 256 + x] = static_cast<std::uint8_t>(1 + (x + y * k) % 251);
        many.push_back(img);
    }
    Bytes bank = MakeBank(256, 256, many);
    std::vector<std::size_t> order(48);
    for (std::size_t j = 0; j < 48; ++j) order[j] = j % 3 == 0 ? 47 - j : j;
    order[5] = order[4];
    const Bytes table(bank.begin() + 12, bank.begin() + 12 + 48 * 4);
    for (std::size_t j = 0; j < 48; ++j)
        std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(order[j] * 4), 4, bank.begin() + static_cast<std::ptrdiff_t>(12 + j * 4));
    WriteFile("b.zel", bank);
    EXPECT_EQ(Run("o", 0, 47, true), "48 raw files from 48 dumped.");
    for (std::size_t j = 0; j < 48; ++j) EXPECT_EQ(ReadFile("o" + std::to_string(j) + ".raw"), many[order[j]]) << j;
}

TEST_F(Dump, NarrowImagesInSeveralBatchesWithMalformedOnesAmongThem) {
    // 150 images of 64 x 64 are decoded in batches of 64 while the batch before is written.
    // Four of them have a first span that runs past the row; they fall at the start, the
    // end and the middle of a batch, and the good ones after them keep their own numbers.
    std::vector<Bytes> many;
    for (unsigned k = 0; k < 150; ++k) {
        Bytes img(64 * 64, 0);
        for (std::size_t y = 0; y < 64; ++y)
            for (std::size_t x = y == 0 ? 0 : (y + k) % 40; x < 64 - (y * k) % 23; ++x) img[y * 64 + x] = static_cast<std::uint8_t>(1 + (x * k + y) % 250);
        many.push_back(img);
    }
    Bytes bank = MakeBank(64, 64, many);
    const std::size_t bad[] = {10, 63, 64, 149};
    for (std::size_t k : bad) {
        std::size_t at = 0;
        for (int b = 3; b >= 0; --b) at = at * 256 + bank[12 + k * 4 + static_cast<std::size_t>(b)];
        bank[at + 2] = 65;  // the first row's span: 65 pixels from x = 0 in a row of 64
        bank[at + 3] = 0;
    }
    WriteFile("b.zel", bank);
    EXPECT_EQ(Run("n", 0, 149, false), "146 raw files from 150 dumped.");
    for (std::size_t k = 0; k < 150; ++k) {
        if (std::find(std::begin(bad), std::end(bad), k) != std::end(bad)) {
            EXPECT_FALSE(Exists("n" + std::to_string(k) + ".raw")) << k;
        } else {
            EXPECT_EQ(ReadFile("n" + std::to_string(k) + ".raw"), many[k]) << k;
        }
    }
}

TEST_F(Dump, IndicesPastTheBankAreNotWrittenNorCounted) {
    WriteFile("b.zel", MakeBank(4, 2, {}));
    // imageCount 0: no images, not the whole 32-bit range of 4294967296 members.
    EXPECT_EQ(Run("e", 0, 4294967295u, false), "0 raw files from 0 dumped.");
    EXPECT_FALSE(Exists("e0.raw"));
}

TEST_F(Dump, HugeImageCountWithoutATableEndsAtOnce) {
    // A 12-byte bank that claims 4294967295 images has none of their table entries.
    WriteFile("b.zel", {12, 0, 0, 0, 1, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Run("h", 0, 4294967294u, false), "0 raw files from 4294967295 dumped.");
    EXPECT_EQ(s.Text(IDC_ZELINFO), "4294967295 images (1 x 1)");
}

TEST_F(Dump, BankChangedAfterTheCheckWritesNothing) {
    WriteFile("b.zel", MakeBank(4, 2, images));
    s.dlg.m_strZelName = "b.zel";
    s.dlg.m_nTo = 2;
    ASSERT_TRUE(s.dlg.CheckBankHeader());
    struct Case { const char* what; Bytes file; };
    Bytes longer = MakeBank(4, 2, images);
    longer.push_back(0);
    const Case cases[] = {{"shrunk below 12 bytes", Bytes(5, 0)}, {"length no longer matches", longer}};
    for (const auto& c : cases) {
        WriteFile("b.zel", c.file);
        EXPECT_FALSE(s.dlg.DumpImages()) << c.what;
        EXPECT_EQ(s.wnd.Boxes().back().spec.text, "0 raw files from 1 dumped.") << c.what;
        EXPECT_FALSE(Exists("0.raw")) << c.what;
    }
    std::filesystem::remove("b.zel");
    EXPECT_FALSE(s.dlg.DumpImages());
    EXPECT_EQ(s.wnd.Boxes().back().spec.text, "0 raw files from 1 dumped.");
}

}  // namespace
}  // namespace zelsplit

namespace zelsplit {
namespace {

using namespace testing_support;

// Images of 64 pixels a row are decoded and written with one write; images of 256 are
// written from the records by one gathering write. Both meet the same faults.
struct DumpFaults : ::testing::TestWithParam<std::size_t> {
    TempDir dir;
    Session<CSplitDlg> s;
    std::string bankPath;
    std::size_t width = GetParam(), height = 6 * 1024 / width;
    void SetUp() override {
        // 20 images of 6 KiB that no row encoding makes small: 120 KiB of raw files, each
        // more than a page, so that the full disk cuts one part way.
        std::vector<Bytes> images;
        for (std::size_t k = 0; k < 20; ++k) {
            Bytes img(width * height);
            for (std::size_t i = 0; i < img.size(); ++i) img[i] = static_cast<std::uint8_t>(1 + (i * 7 + k) % 250);
            images.push_back(img);
        }
        WriteFile("b.zel", MakeBank(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), images));
        bankPath = (dir.Path() / "b.zel").string();
    }
    std::string DumpInto(const std::filesystem::path& folder) {
        std::filesystem::current_path(folder);
        s.dlg.m_strZelName = bankPath;
        s.dlg.m_nTo = 19;
        s.dlg.CheckBankHeader();
        s.dlg.DumpImages();
        return BoxTexts(s.wnd).back();
    }
};

TEST_P(DumpFaults, FullDiskCountsOnlyTheFilesWrittenInFull) {
    // Room for five whole files of two pages and one page more, which the sixth fills part way.
    SmallDisk disk(dir.Path() / "disk", 44 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    const std::string message = DumpInto(dir.Path() / "disk");
    // Whatever the disk took, the count is the number of complete files.
    std::size_t complete = 0;
    for (int j = 0; j < 20; ++j) {
        const auto name = std::to_string(j) + ".raw";
        if (Exists(name) && std::filesystem::file_size(name) == width * height) ++complete;
    }
    EXPECT_LT(complete, 20u);
    EXPECT_EQ(message, std::to_string(complete) + " raw files from 20 dumped.");
    // The files it could not finish are gone, and the first of them is named with the cause.
    std::size_t present = 0;
    for (int j = 0; j < 20; ++j) present += Exists(std::to_string(j) + ".raw") ? 1u : 0u;
    EXPECT_EQ(present, complete) << "no file half written is left";
    EXPECT_EQ(s.dlg.WriteFailure(), std::to_string(complete) + ".raw: no space left on device");
}

TEST_P(DumpFaults, ReadOnlyFolderWritesNothing) {
    SmallDisk disk(dir.Path() / "ro", 64 * 1024, {{"keep.txt", {1}}});
    SKIP_UNLESS_MOUNTED(disk);
    EXPECT_EQ(DumpInto(dir.Path() / "ro"), "0 raw files from 20 dumped.");
    EXPECT_EQ(s.dlg.WriteFailure(), "0.raw: read-only file system");
}

TEST_P(DumpFaults, PipesAreNoBanksAndNoRawFiles) {
    MakeFifo("pipe.zel");
    s.dlg.m_strZelName = "pipe.zel";
    EXPECT_FALSE(s.dlg.CheckBankHeader());
    EXPECT_EQ(s.Text(IDC_ZELINFO), "File not found");
    MakeFifo("3.raw");  // nobody reads it: the dump must not wait for a reader
    EXPECT_EQ(DumpInto(dir.Path()), "19 raw files from 20 dumped.");
#ifdef _WIN32
    // (A folder stands in for the pipe.)
    EXPECT_EQ(s.dlg.WriteFailure().rfind("3.raw: ", 0), 0u) << s.dlg.WriteFailure();
    EXPECT_TRUE(std::filesystem::is_directory("3.raw")) << "what is not a file of its own stays";
#else
    EXPECT_EQ(s.dlg.WriteFailure(), "3.raw: no such device or address");
    EXPECT_TRUE(std::filesystem::is_fifo("3.raw")) << "what is not a file of its own stays";
#endif
}

INSTANTIATE_TEST_SUITE_P(Widths, DumpFaults, ::testing::Values(std::size_t{64}, std::size_t{256}));

}  // namespace
}  // namespace zelsplit
