// A private file holds what is written to it and leaves no name behind; a stamp tells a
// file changed in place, and another file put in its place, from the same file untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/FileIo.h"
#include "testing/TestSupport.h"

namespace tool {
namespace {

using namespace testing_support;

std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// The system's temporary folder, for as long as it lives: one of the test's own.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& folder) {
        for (const char* name : kNames) {
            const char* was = std::getenv(name);
            m_was.push_back(was ? std::optional<std::string>(was) : std::nullopt);
            Set(name, folder);
        }
    }
    ~TemporaryFolder() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], m_was[i].value_or(""));
    }

private:
    static void Set(const char* name, const std::string& value) {
#ifdef _WIN32
        _putenv_s(name, value.c_str());
#else
        if (value.empty()) ::unsetenv(name);
        else ::setenv(name, value.c_str(), 1);
#endif
    }
    static constexpr const char* kNames[] = {"TMPDIR", "TMP", "TEMP"};
    std::vector<std::optional<std::string>> m_was;
};

TEST(PrivateFile, HoldsItsBytesAndLeavesNoNameBehind) {
    TempDir dir;
    std::filesystem::create_directory("temp");
    const std::filesystem::path temp = std::filesystem::absolute("temp");
    TemporaryFolder folder(temp.string());
    {
        auto file = CFile::CreatePrivate();
        ASSERT_TRUE(file);
        const Bytes bytes = {1, 2, 3, 4, 5};
        ASSERT_TRUE(file->WriteAll(bytes));
        Bytes back(5);
        EXPECT_EQ(file->ReadAt(0, back), 5u);
        EXPECT_EQ(back, bytes);
        // A second handle reads the same file.
        auto copy = file->Duplicate();
        ASSERT_TRUE(copy);
        Bytes again(2);
        EXPECT_EQ(copy->ReadAt(3, again), 2u);
        EXPECT_EQ(again, (Bytes{4, 5}));
    }
    EXPECT_EQ(EntriesIn(temp), 0u) << "the private file is gone with its handles";
}

TEST(FileStamp, TellsAChangeInPlaceAndAnotherFileInItsPlace) {
    TempDir dir;
    WriteFile("s.bin", {1, 2, 3});
    const auto first = StampOf("s.bin");
    ASSERT_TRUE(first);
    EXPECT_EQ(StampOf("s.bin"), first) << "untouched, the same";
    EXPECT_FALSE(StampOf("none.bin"));
    // Another file of the same bytes and time, renamed over it.
    WriteFile("t.bin", {1, 2, 3});
    std::filesystem::last_write_time("t.bin", std::filesystem::last_write_time("s.bin"));
    std::filesystem::rename("t.bin", "s.bin");
    const auto renamed = StampOf("s.bin");
    ASSERT_TRUE(renamed);
    EXPECT_NE(renamed, first) << "another file";
    EXPECT_EQ(renamed->length, first->length);
    // The same file, written in place to another length.
    {
        auto file = CFile::OpenUpdate("s.bin");
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->SeekFromEnd(0));
        ASSERT_TRUE(file->WriteAll(Bytes{4}));
    }
    const auto grown = StampOf("s.bin");
    ASSERT_TRUE(grown);
    EXPECT_NE(grown, renamed);
    EXPECT_EQ(grown->node, renamed->node);
    EXPECT_EQ(grown->length, 4u);
}

}  // namespace
}  // namespace tool
