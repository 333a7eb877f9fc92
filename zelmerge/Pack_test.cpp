#include <sys/stat.h>

#include <gtest/gtest.h>

#include <random>

#include "testing/TestSupport.h"
#include "zelmerge/MergeDlg.h"
#include "zelsplit/SplitDlg.h"

#ifdef _WIN32
#include <windows.h>
#undef MessageBox
#endif

namespace zelmerge {
namespace {

using namespace testing_support;

struct Pack : ::testing::Test {
    TempDir dir;
    Session<CMergeDlg> s;
    // Sets the values as the dialog would have committed them, checks and packs.
    std::string Run(const std::string& base, std::uint32_t from, std::uint32_t to, std::uint32_t w, std::uint32_t h,
                    const std::string& zel, bool expected) {
        s.dlg.m_strRawName = base;
        s.dlg.m_nFrom = from;
        s.dlg.m_nTo = to;
        s.dlg.m_nWidth = w;
        s.dlg.m_nHeight = h;
        s.dlg.m_strZelName = zel;
        EXPECT_EQ(s.dlg.PackImages(), expected);
        return BoxTexts(s.wnd).back();
    }
    void WriteSeries() {
        WriteFile("a0.raw", {1, 2});
        WriteFile("a1.raw", {0, 0});
        WriteFile("a2.raw", {0, 7});
    }
    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
        return names;
    }
};

// An image larger than one read of the raw file is packed in parts, row by row, to the same
// bytes as one held whole; a raw file shorter than the image packs as an empty one.
TEST_F(Pack, ALargeImageIsPackedInParts) {
    const std::uint32_t w = 3000, h = 900;  // 2.7 MB: three reads
    std::mt19937 rng(7);
    std::vector<Bytes> images(2, Bytes(std::size_t{w} * h, 0));
    for (std::size_t i = 0; i < images[0].size(); ++i)
        if (rng() % 5 == 0) images[0][i] = static_cast<std::uint8_t>(1 + rng() % 255);
    WriteFile("b0.raw", images[0]);
    WriteFile("b1.raw", Bytes(std::size_t{w} * h - 1, 9));
    EXPECT_EQ(Run("b", 0, 1, w, h, "big.zel", false), "1 raw files from 2 packed.");
    EXPECT_EQ(ReadFile("big.zel"), MakeBank(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), images));
}

TEST_F(Pack, ByteExactBanks) {
    WriteSeries();
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "out.zel", true), "3 raw files from 3 packed.");
    EXPECT_EQ(ReadFile("out.zel"), (Bytes{37, 0, 0, 0, 2, 0, 1, 0, 3, 0, 0, 0, 24, 0, 0, 0, 30, 0, 0, 0, 32, 0, 0, 0,
                                          0, 0, 2, 0, 1, 2, 0xFF, 0xFF, 1, 0, 1, 0, 7}));
    EXPECT_EQ(Run("a", 1, 2, 2, 1, "two.zel", true), "2 raw files from 2 packed.");
    EXPECT_EQ(ReadFile("two.zel"), (Bytes{27, 0, 0, 0, 2, 0, 1, 0, 2, 0, 0, 0, 20, 0, 0, 0, 22, 0, 0, 0,
                                          0xFF, 0xFF, 1, 0, 1, 0, 7}));
    EXPECT_EQ(Run("", 0, 0, 0, 2, "zero.zel", false), "0 raw files from 1 packed.") << "0.raw is missing";
    EXPECT_EQ(ReadFile("zero.zel"), (Bytes{20, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 16, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Pack, MissingOrShortFilesAreStoredBlankButNotCounted) {
    WriteFile("a3.raw", {5, 5});
    WriteFile("a4.raw", {9});  // short
    // a5.raw is missing. The pack walks 3, 4, 5 whatever the order of From and To.
    EXPECT_EQ(Run("a", 5, 3, 2, 1, "out.zel", false), "1 raw files from 3 packed.");
    EXPECT_EQ(ReadFile("out.zel"), (Bytes{34, 0, 0, 0, 2, 0, 1, 0, 3, 0, 0, 0, 24, 0, 0, 0, 30, 0, 0, 0, 32, 0, 0, 0,
                                          0, 0, 2, 0, 5, 5, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Any bank dumped by zelsplit and packed again with its width and height has the same images.
TEST_F(Pack, RoundTripThroughTheDump) {
    std::mt19937 rng(11);
    for (std::uint16_t w : std::initializer_list<std::uint16_t>{0, 1, 5, 16, 33}) {
        for (std::uint16_t h : std::initializer_list<std::uint16_t>{0, 1, 4}) {
            std::vector<Bytes> images;
            for (int shape = 0; shape < 4; ++shape) {
                Bytes img(std::size_t{w} * h, 0);
                for (std::size_t i = 0; i < img.size(); ++i) {
                    const std::size_t x = i % w;
                    if (shape == 1) img[i] = static_cast<std::uint8_t>(1 + rng() % 255);
                    if (shape == 2) img[i] = (x == 0 || x + 1 == w) ? 4 : 0;
                    if (shape == 3) img[i] = rng() % 2 ? static_cast<std::uint8_t>(rng()) : 0;
                }
                images.push_back(img);
            }
            const Bytes original = MakeBank(w, h, images);
            WriteFile("in.zel", original);
            Session<zelsplit::CSplitDlg> split;
            split.dlg.m_strZelName = "in.zel";
            split.dlg.m_strRawName = "r";
            split.dlg.m_nTo = 3;
            ASSERT_TRUE(split.dlg.CheckBankHeader());
            ASSERT_TRUE(split.dlg.DumpImages());
            EXPECT_EQ(Run("r", 0, 3, w, h, "again.zel", true), "4 raw files from 4 packed.");
            EXPECT_EQ(ReadFile("again.zel"), original) << w << " x " << h;
        }
    }
}

TEST_F(Pack, FailedPackKeepsTheOldBank) {
    WriteSeries();
    WriteFile("keep.zel", {1, 2, 3});
#ifndef _WIN32
    ::chmod("keep.zel", 0640);
    // A target folder that cannot take the new file: nothing is written, the old bank stays.
    std::filesystem::create_directory("ro");
    WriteFile("ro/keep.zel", {4, 5});
    ::chmod("ro", 0555);
    if (::geteuid() != 0) {
        EXPECT_EQ(Run("a", 0, 2, 2, 1, "ro/keep.zel", false), "0 raw files from 3 packed.");
        EXPECT_EQ(ReadFile("ro/keep.zel"), (Bytes{4, 5}));
    }
#endif
    std::filesystem::create_directory("adir.zel");
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "adir.zel", false), "0 raw files from 3 packed.");
    EXPECT_TRUE(std::filesystem::is_directory("adir.zel"));
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "nofolder/x.zel", false), "0 raw files from 3 packed.");
    // A pack that succeeds replaces the bank and keeps its permission bits.
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "keep.zel", true), "3 raw files from 3 packed.");
    EXPECT_EQ(ReadFile("keep.zel").size(), 37u);
    EXPECT_TRUE(Leftovers().empty());
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat("keep.zel", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
}

TEST_F(Pack, FullDiskReportsNothingPackedAndKeepsTheOldBank) {
    SmallDisk disk(dir.Path() / "disk", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    // 40 images of 100 x 100 noise: about 400 KiB, far more than the disk holds.
    std::mt19937 rng(3);
    for (int i = 0; i < 40; ++i) {
        Bytes img(10000);
        for (auto& b : img) b = static_cast<std::uint8_t>(1 + rng() % 255);
        WriteFile("n" + std::to_string(i) + ".raw", img);
    }
    WriteFile("disk/bank.zel", {9, 9, 9});
    EXPECT_EQ(Run("n", 0, 39, 100, 100, "disk/bank.zel", false), "0 raw files from 40 packed.");
    EXPECT_EQ(ReadFile("disk/bank.zel"), (Bytes{9, 9, 9}));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator("disk")) files += e.is_regular_file() ? 1u : 0u;
    EXPECT_EQ(files, 1u) << "the unfinished bank is not left behind";
    EXPECT_EQ(s.dlg.WriteFailure(), "disk/bank.zel: no space left on device");
}

TEST_F(Pack, LinkedBankIsReplacedWhereItLiesAndTheLinkStays) {
    SKIP_ON_WINDOWS("symbolic links need a privilege there");
    WriteSeries();
    // game/data/bank.zel <- work.zel (relative link) <- top.zel (a link to the link).
    std::filesystem::create_directories("game/data");
    WriteFile("game/data/bank.zel", {1, 2, 3});
    ::chmod("game/data/bank.zel", 0604);
    std::filesystem::create_symlink("game/data/bank.zel", "work.zel");
    std::filesystem::create_symlink("work.zel", "top.zel");
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "top.zel", true), "3 raw files from 3 packed.");
    EXPECT_TRUE(std::filesystem::is_symlink("top.zel"));
    EXPECT_TRUE(std::filesystem::is_symlink("work.zel"));
    EXPECT_EQ(std::filesystem::read_symlink("work.zel"), "game/data/bank.zel");
    EXPECT_EQ(ReadFile("game/data/bank.zel").size(), 37u);
    struct stat st {};
    ASSERT_EQ(::stat("game/data/bank.zel", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // The new file was made beside the bank it replaced, and nothing is left there or here.
    EXPECT_TRUE(Leftovers().empty());
    for (const auto& e : std::filesystem::directory_iterator("game/data"))
        EXPECT_EQ(e.path().filename(), "bank.zel");

    // A dangling link creates the file it names; a link that loops is refused.
    std::filesystem::create_symlink("game/new.zel", "dangling.zel");
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "dangling.zel", true), "3 raw files from 3 packed.");
    EXPECT_TRUE(std::filesystem::is_symlink("dangling.zel"));
    EXPECT_EQ(ReadFile("game/new.zel").size(), 37u);
    std::filesystem::create_symlink("loop2.zel", "loop1.zel");
    std::filesystem::create_symlink("loop1.zel", "loop2.zel");
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "loop1.zel", false), "0 raw files from 3 packed.");
    EXPECT_TRUE(std::filesystem::is_symlink("loop1.zel"));
}

TEST_F(Pack, DeviceTargetIsWrittenInPlace) {
    WriteSeries();
#ifdef _WIN32
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "NUL", true), "3 raw files from 3 packed.");
    EXPECT_TRUE(Leftovers().empty());
    return;
#endif
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "/dev/null", true), "3 raw files from 3 packed.");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    if (Exists("/dev/full")) {
        EXPECT_EQ(Run("a", 0, 2, 2, 1, "/dev/full", false), "0 raw files from 3 packed.");
    }
}

#ifdef _WIN32
// A bank that another program holds open without sharing it is not replaced: the pack says
// nothing was packed, the old bank stays whole and the new file is gone.
TEST_F(Pack, BankOpenInAnotherProgramStaysAsItWas) {
    WriteSeries();
    WriteFile("busy.zel", {1, 2, 3});
    const HANDLE other = ::CreateFileW(L"busy.zel", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "busy.zel", false), "0 raw files from 3 packed.");
    ::CloseHandle(other);
    EXPECT_EQ(ReadFile("busy.zel"), (Bytes{1, 2, 3}));
    EXPECT_TRUE(Leftovers().empty());
}
#endif

TEST_F(Pack, DimensionsTheBankCannotHoldAreNeverWritten) {
    WriteFile("0.raw", {});
    EXPECT_EQ(Run("", 0, 0, 65536, 0, "big.zel", false), "0 raw files from 1 packed.");
    EXPECT_FALSE(Exists("big.zel"));
}

}  // namespace
}  // namespace zelmerge

namespace zelmerge {
namespace {

using namespace testing_support;

TEST_F(Pack, ReadOnlyDiskKeepsTheOldBank) {
    WriteSeries();
    SmallDisk disk(dir.Path() / "ro", 64 * 1024, {{"bank.zel", {7, 7}}});
    SKIP_UNLESS_MOUNTED(disk);
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "ro/bank.zel", false), "0 raw files from 3 packed.");
    EXPECT_EQ(ReadFile("ro/bank.zel"), (Bytes{7, 7}));
    EXPECT_EQ(s.dlg.WriteFailure(), "ro/bank.zel: read-only file system");
}

TEST_F(Pack, RawFileChangedAfterTheCheck) {
    WriteSeries();
    s.dlg.m_strRawName = "a";
    s.dlg.m_nTo = 2;
    s.dlg.m_nWidth = 2;
    s.dlg.m_nHeight = 1;
    s.dlg.m_strZelName = "out.zel";
    ASSERT_TRUE(s.dlg.CheckRawSeries());
    std::filesystem::remove("a1.raw");
    MakeFifo("a1.raw");  // replaced by a pipe: read as missing, without waiting for a writer
    WriteFile("a2.raw", {9});  // shortened
    EXPECT_FALSE(s.dlg.PackImages());
    EXPECT_EQ(BoxTexts(s.wnd).back(), "1 raw files from 3 packed.");
    EXPECT_EQ(ReadFile("out.zel").size(), 12u + 12 + 6 + 2 + 2);
}

TEST_F(Pack, TargetThatIsAPipeWithoutReaderFailsAtOnce) {
    WriteSeries();
    MakeFifo("pipe.zel");
    EXPECT_EQ(Run("a", 0, 2, 2, 1, "pipe.zel", false), "0 raw files from 3 packed.");
}

}  // namespace
}  // namespace zelmerge
