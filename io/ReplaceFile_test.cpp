// Replacing a file: nothing beside it looks like it while it is written, what killed writers
// left is removed by the next one unless somebody holds it, and a dropped write leaves the
// target and the folder as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "io/FileIo.h"
#include "testing/TestSupport.h"

namespace tool {
namespace {

using namespace testing_support;

std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// While it is written the new file has no name on Linux, or a marked one; committed, it is
// the target and nothing else is left; dropped, the target is as it was.
TEST(ReplaceFile, WritesBesideTheTargetAndLeavesNothing) {
    TempDir dir;
    WriteFile("t.bin", {1, 2, 3});
    {
        CReplaceFile out;
        ASSERT_TRUE(out.Open("t.bin"));
        ASSERT_TRUE(out.File().WriteAll(Bytes{9, 9}));
        const std::vector<std::string> during = Listing();
        if (out.TempName().empty()) {
            EXPECT_EQ(during, std::vector<std::string>{"t.bin"}) << "an unnamed file is not listed";
        } else {
            ASSERT_EQ(during.size(), 2u);
            EXPECT_EQ(during[0].rfind(std::string(".t.bin") + kSaveMark, 0), 0u) << during[0];
        }
    }
    EXPECT_EQ(ReadFile("t.bin"), (Bytes{1, 2, 3}));
    EXPECT_EQ(Listing(), std::vector<std::string>{"t.bin"});
    CReplaceFile out;
    ASSERT_TRUE(out.Open("t.bin"));
    ASSERT_TRUE(out.File().WriteAll(Bytes{7, 8}));
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ReadFile("t.bin"), (Bytes{7, 8}));
    EXPECT_EQ(Listing(), std::vector<std::string>{"t.bin"});
}

// A target another program changed, or put another file in the place of, while it was
// written is not replaced: the other version stays, and the writer says why. A target made
// meanwhile where there was none counts too.
TEST(ReplaceFile, ATargetChangedMeanwhileIsNotReplaced) {
    TempDir dir;
    const struct {
        const char* what;
        bool existed;
        void (*change)();
    } cases[] = {
        {"another file renamed into its place", true,
         [] {
             WriteFile("other.bin", {5, 5, 5});
             std::filesystem::rename("other.bin", "t.bin");
         }},
        {"written in place, longer", true, [] { WriteFile("t.bin", {4, 4, 4, 4}); }},
        {"made where there was none", false, [] { WriteFile("t.bin", {6}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("t.bin");
        if (c.existed) WriteFile("t.bin", {1, 2, 3});
        CReplaceFile out;
        ASSERT_TRUE(out.Open("t.bin"));
        ASSERT_TRUE(out.File().WriteAll(Bytes{9, 9}));
        const Bytes theirs = (c.change(), ReadFile("t.bin"));
        EXPECT_FALSE(out.Commit());
        EXPECT_TRUE(out.TargetChanged());
        EXPECT_EQ(ReadFile("t.bin"), theirs);
    }
    // Unchanged, it is replaced, and nothing is said to have changed.
    CReplaceFile out;
    ASSERT_TRUE(out.Open("t.bin"));
    ASSERT_TRUE(out.File().WriteAll(Bytes{9, 9}));
    EXPECT_TRUE(out.Commit());
    EXPECT_FALSE(out.TargetChanged());
    EXPECT_EQ(ReadFile("t.bin"), (Bytes{9, 9}));
}

// A write that fails says why in the system's words: a full disk at the sync (or the write),
// a read-only one at the open; the target stays.
TEST(ReplaceFile, AFailedWriteSaysWhy) {
    TempDir dir;
    {
        SmallDisk disk(dir.Path() / "full", 64 * 1024);
        SKIP_UNLESS_MOUNTED(disk);
        CReplaceFile out;
        ASSERT_TRUE(out.Open((dir.Path() / "full" / "t.bin").string()));
        const Bytes big(256 * 1024, 7);
        const bool written = out.File().WriteAll(big);
        EXPECT_FALSE(written && out.Commit());
        EXPECT_EQ(out.Why(), "no space left on device");
        EXPECT_FALSE(Exists(dir.Path() / "full" / "t.bin"));
    }
    SmallDisk disk(dir.Path() / "ro", 64 * 1024, {{"t.bin", {1, 2}}});
    SKIP_UNLESS_MOUNTED(disk);
    CReplaceFile out;
    EXPECT_FALSE(out.Open((dir.Path() / "ro" / "t.bin").string()));
    EXPECT_EQ(out.Why(), "read-only file system");
    EXPECT_EQ(ReadFile(dir.Path() / "ro" / "t.bin"), (Bytes{1, 2}));
}

// What killed writers of the same target left goes at the next write: the name an unnamed
// file takes between linkat and rename always, a fallback's named file where the write is
// named itself (a folder that takes unnamed files has none of those), and every marked file
// when asked; other files stay, the marked files of other targets too.
TEST(ReplaceFile, TheNextWriteRemovesWhatKilledWritersLeft) {
    TempDir dir;
    WriteFile("t.bin", {1});
    const std::string link = std::string(".t.bin") + kSaveMark + "link";
    const std::string left = std::string(".t.bin") + kSaveMark + "old111";
    const std::string other = std::string(".u.bin") + kSaveMark + "old222";
    const std::vector<std::string> stay = {other, ".t.bin.abcdef", "t.bin.zeltools-save-x"};
    for (const std::string& name : stay) WriteFile(name, {5, 5});
    WriteFile(link, {5, 5});
    WriteFile(left, {5, 5});
    CReplaceFile out;
    ASSERT_TRUE(out.Open("t.bin"));
    EXPECT_FALSE(Exists(link));
    if (!out.TempName().empty()) {
        EXPECT_FALSE(Exists(left)) << "a named write removes every one left";
    }
    EXPECT_EQ(CReplaceFile::RemoveLeftSaves("t.bin"), out.TempName().empty() ? 1u : 0u);
    EXPECT_FALSE(Exists(left));
    for (const std::string& name : stay) EXPECT_TRUE(Exists(name)) << name;
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(CReplaceFile::RemoveLeftSaves("t.bin"), 0u);
}

#ifndef _WIN32
// A marked file that a running writer holds (its lock) is that writer's: it stays.
TEST(ReplaceFile, AFileAWriterHoldsStays) {
    TempDir dir;
    const std::string held = std::string(".t.bin") + kSaveMark + "held11";
    WriteFile(held, {5});
    const int fd = ::open(held.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(CReplaceFile::RemoveLeftSaves("t.bin"), 0u);
    EXPECT_TRUE(Exists(held));
    ::close(fd);
    EXPECT_EQ(CReplaceFile::RemoveLeftSaves("t.bin"), 1u);
    EXPECT_FALSE(Exists(held));
}
#endif

}  // namespace
}  // namespace tool
