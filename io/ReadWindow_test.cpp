#include "io/ReadWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "testing/TestSupport.h"

namespace tool {
namespace {

using namespace testing_support;

// Each test runs with the reading ahead in a second thread and with all reading in the
// caller's thread (as where there is one processor): the bytes must be the same.
struct ReadWindow : ::testing::TestWithParam<bool> {
    TempDir dir;
    Bytes content;
    std::optional<CFile> file;

    void Make(std::size_t size) {
        content.resize(size);
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        WriteFile("f.bin", content);
        file = CFile::OpenRead("f.bin");
        ASSERT_TRUE(file);
    }
    Bytes Expected(std::size_t offset, std::size_t n) const {
        return {content.begin() + static_cast<std::ptrdiff_t>(offset), content.begin() + static_cast<std::ptrdiff_t>(offset + n)};
    }
};

TEST_P(ReadWindow, ForwardWalkReadsTheFileOnce) {
    Make(100000);
    CReadWindow w(*file, content.size(), 4096, GetParam());
    // Requests that overlap, skip ahead, reach past the window and past the end.
    std::size_t offset = 0;
    for (std::size_t step : {1000u, 3000u, 500u, 5000u, 9000u, 7u}) {
        for (int k = 0; k < 6 && offset < content.size(); ++k, offset += step) {
            const std::size_t want = step * 2;
            const std::size_t n = std::min(want, content.size() - offset);
            const auto got = w.Bytes(offset, want);
            ASSERT_EQ(Bytes(got.begin(), got.end()), Expected(offset, n)) << offset << " " << want;
        }
    }
    EXPECT_LE(w.BytesRead(), content.size());
    EXPECT_TRUE(w.Bytes(content.size(), 10).empty());
    EXPECT_TRUE(w.Bytes(content.size() + 5, 10).empty());
}

TEST_P(ReadWindow, BackAndForthReadsAheadAtMostOneFileLength) {
    Make(1 << 20);
    CReadWindow w(*file, content.size(), 64 * 1024, GetParam());
    std::uint64_t asked = 0;
    for (std::size_t k = 0; k < 2000; ++k) {
        // Each request lies just past what the last one read ahead, then the walk jumps back.
        const std::size_t offset = (k % 2) ? (k * 4099) % (content.size() - 64) : 17;
        const auto got = w.Bytes(offset, 64);
        ASSERT_EQ(Bytes(got.begin(), got.end()), Expected(offset, 64));
        asked += 64;
    }
    EXPECT_LE(w.BytesRead(), asked + content.size());
}

TEST_P(ReadWindow, RequestLargerThanTheBufferAndAShortenedFile) {
    Make(10000);
    CReadWindow w(*file, content.size(), 100, GetParam());
    auto got = w.Bytes(10, 5000);
    EXPECT_EQ(Bytes(got.begin(), got.end()), Expected(10, 5000));
    std::filesystem::resize_file("f.bin", 6000);
    // Past what is held: the file now ends at 6000, and only that much arrives.
    got = w.Bytes(4000, 4000);
    EXPECT_EQ(Bytes(got.begin(), got.end()), Expected(4000, 2000));
    EXPECT_TRUE(w.Bytes(7000, 100).empty());
}

std::string Mode(const ::testing::TestParamInfo<bool>& mode) { return mode.param ? "Ahead" : "InTheCaller"; }
INSTANTIATE_TEST_SUITE_P(Reading, ReadWindow, ::testing::Values(true, false), Mode);

}  // namespace
}  // namespace tool
