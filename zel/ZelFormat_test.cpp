#include "zel/ZelFormat.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zel/Avx2Kernels.h"
#include "zel/Avx512Kernels.h"
#include "zel/RecordMap.h"
#include "zel/RecordWalk.h"
#include "zel/RowScan.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zel {
namespace {

using testing_support::Bytes;
using testing_support::MakeBank;

Bytes Encode(const Bytes& row) {
    Bytes out(row.size() + kSpanHeaderSize);
    out.resize(EncodeRow(row, out));
    return out;
}

TEST(EncodeRow, RecordsForTheRowShapes) {
    struct Case { Bytes row; Bytes record; };
    const Case cases[] = {
        {{0, 0, 0}, {0xFF, 0xFF}},                                   // all background
        {{}, {0xFF, 0xFF}},                                          // width 0
        {{0, 0, 5, 0, 7, 0}, {2, 0, 3, 0, 5, 0, 7}},                 // zero inside the span stays
        {{1, 2, 3, 4}, {0, 0, 4, 0, 1, 2, 3, 4}},                    // no zeros at all
        {{0, 9}, {1, 0, 1, 0, 9}},
        {{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 9}},     // long trail past a word
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.row), c.record);
}

TEST(Bank, SmallestExampleIsByteExact) {
    const Bytes bank = MakeBank(2, 1, {{0, 9}});
    EXPECT_EQ(bank, (Bytes{21, 0, 0, 0, 2, 0, 1, 0, 1, 0, 0, 0, 16, 0, 0, 0, 1, 0, 1, 0, 9}));
    const auto header = ReadHeader(bank);
    ASSERT_TRUE(header);
    Bytes out(2, 0xAA);
    EXPECT_TRUE(DecodeImage(bank, *header, 0, out));
    EXPECT_EQ(out, (Bytes{0, 9}));
}

TEST(Bank, RoundTripOfRandomImagesOfManySizes) {
    std::mt19937 rng(7);
    for (std::uint16_t width : std::initializer_list<std::uint16_t>{0, 1, 2, 7, 8, 9, 15, 16, 17, 33, 64, 127, 128, 129, 300}) {
        for (std::uint16_t height : std::initializer_list<std::uint16_t>{0, 1, 3}) {
            std::vector<Bytes> images;
            for (int shape = 0; shape < 5; ++shape) {
                Bytes img(std::size_t{width} * height, 0);
                for (std::size_t i = 0; i < img.size(); ++i) {
                    const auto x = i % (width ? width : 1);
                    switch (shape) {
                        case 0: break;                                            // all background
                        case 1: img[i] = static_cast<std::uint8_t>(1 + rng() % 255); break;  // dense
                        case 2: img[i] = (x > 0 && x + 1 < width) ? 0 : 3; break;  // zero only inside
                        case 3: img[i] = (x >= width / 3 && x < 2 * width / 3) ? 5 : 0; break;  // sprite
                        default: img[i] = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0);
                    }
                }
                images.push_back(img);
            }
            const Bytes bank = MakeBank(width, height, images);
            const auto header = ReadHeader(bank);
            ASSERT_TRUE(header);
            for (std::uint32_t k = 0; k < images.size(); ++k) {
                Bytes out(images[k].size(), 0xEE);
                ASSERT_TRUE(DecodeImage(bank, *header, k, out)) << width << "x" << height << " #" << k;
                EXPECT_EQ(out, images[k]) << width << "x" << height << " #" << k;
            }
        }
    }
}

// Each defect makes image 1 unreadable while image 0 stays good.
TEST(DecodeImage, MalformedImagesAreRefusedWithoutReadingOutside) {
    const Bytes good = MakeBank(4, 2, {{0, 1, 2, 0, 0, 0, 0, 3}, {4, 4, 4, 4, 0, 5, 0, 0}});
    const std::size_t image1 = good[16];  // table entry of image 1 (small bank: low byte only)
    struct Case { const char* name; Bytes file; std::uint32_t count; };
    std::vector<Case> cases;
    {
        Bytes f = good; f[16] = 0xF0; f[17] = 0xFF; cases.push_back({"table entry past the end", f, 2});
    }
    {
        Bytes f = good; f[image1] = 2; f[image1 + 1] = 0; f[image1 + 2] = 3;  // x 2 + length 3 > 4
        cases.push_back({"span past width", f, 2});
    }
    {
        Bytes f = good; f[image1 + 2] = 0; f[image1 + 3] = 0; cases.push_back({"span of length 0", f, 2});
    }
    {
        Bytes f = good; f.resize(f.size() - 2); cases.push_back({"row records cut short", f, 2});
    }
    {
        Bytes f(good.begin(), good.begin() + 16); cases.push_back({"imageCount larger than the table", f, 2});
    }
    const char* faults[] = {"the table entry 65520 lies past the end of the file (44 bytes)",
                            "row 0: the span 2 + 3 runs past the width 4", "row 0: a span of length 0",
                            "row 1 runs past the end of the file",
                            "its table entry lies past the end of the file (16 bytes)"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ZelHeader h{static_cast<std::uint32_t>(c.file.size()), 4, 2, c.count};
        Bytes out(8, 0xAA);
        EXPECT_FALSE(DecodeImage(c.file, h, 1, out)) << c.name;
        // The report says which row and which field, in the words a viewer shows.
        EXPECT_EQ(DescribeImage(c.file, h, 1).fault, faults[i]) << c.name;
        if (c.file.size() > 20) {
            EXPECT_TRUE(DecodeImage(c.file, h, 0, out)) << c.name;
            EXPECT_EQ(out, (Bytes{0, 1, 2, 0, 0, 0, 0, 3})) << c.name;
        }
    }
    const ImageReport ok = DescribeImage(good, {0, 4, 2, 2}, 1);
    EXPECT_EQ(ok.fault, "");
    EXPECT_EQ(ok.start, image1);
    EXPECT_EQ(ok.bytes, (4u + 4) + (4 + 1)) << "x 0 length 4, then x 1 length 1";
    Bytes out(8);
    EXPECT_FALSE(DecodeImage(good, {0, 4, 2, 2}, 2, out)) << "index not below imageCount";
    Bytes wrongSize(7);
    EXPECT_FALSE(DecodeImage(good, {0, 4, 2, 2}, 0, wrongSize)) << "buffer of the wrong size";
}

// The record by the plain byte loop: the first and last non-zero pixel.
Bytes ReferenceRecord(const Bytes& row) {
    std::size_t lead = 0, end = row.size();
    while (lead < end && row[lead] == 0) ++lead;
    while (end > lead && row[end - 1] == 0) --end;
    if (lead == end) return {0xFF, 0xFF};
    Bytes r{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(lead >> 8), static_cast<std::uint8_t>(end - lead),
            static_cast<std::uint8_t>((end - lead) >> 8)};
    r.insert(r.end(), row.begin() + static_cast<std::ptrdiff_t>(lead), row.begin() + static_cast<std::ptrdiff_t>(end));
    return r;
}

// Every build of the row kernels (the baseline one, and the AVX2 and AVX-512 ones, each a case
// of its own, skipped and reported so where this processor lacks its instructions) gives the
// byte loop's records; the decoders decode every image, whole or cut, alike; so do the pieces
// of a gathering write.
class KernelBuild : public ::testing::TestWithParam<std::string> {};

TEST_P(KernelBuild, MatchesTheByteLoop) {
    const std::string build = GetParam();
    if (build == "AVX2" && !detail::g_avx2Kernels) GTEST_SKIP() << "this processor has no AVX2";
    if (build == "AVX-512" && !detail::g_avx512Kernels) GTEST_SKIP() << "this processor has no AVX-512 (F, BW, VL)";
    std::mt19937 rng(7);
    const std::size_t widths[] = {1, 2, 7, 8, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 100, 127, 128, 129, 191, 192, 255, 256, 257, 511, 1000, 4096};
    for (const std::size_t width : widths) {
        Bytes image;
        std::size_t height = 0;
        // Spans at every kind of place: none, one pixel at either end, the whole row, and
        // random stretches with zeros inside.
        for (int shape = 0; shape < 40; ++shape, ++height) {
            Bytes row(width, 0);
            std::size_t a = rng() % width, b = rng() % width;
            if (a > b) std::swap(a, b);
            if (shape == 1) a = b = 0;
            if (shape == 2) a = b = width - 1;
            if (shape == 3) a = 0, b = width - 1;
            if (shape != 0)
                for (std::size_t x = a; x <= b; ++x) row[x] = (x == a || x == b || rng() % 4) ? static_cast<std::uint8_t>(1 + rng() % 255) : 0;
            const Bytes want = ReferenceRecord(row);
            // The scans align their windows to lines of memory: the row is also taken at
            // every offset within a line, one per shape.
            Bytes shifted(width + 64);
            const std::size_t offset = (static_cast<std::size_t>(shape) * 13 + width) % 64;
            std::copy(row.begin(), row.end(), shifted.begin() + static_cast<std::ptrdiff_t>(offset));
            using Build = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*);
            const std::pair<const char*, Build> builds[] = {
                {"baseline", detail::EncodeRowWith<detail::BaselineKernels>},
                {"AVX2", detail::g_avx2Kernels ? detail::EncodeRowAvx2 : nullptr},
                {"AVX-512", detail::g_avx512Kernels ? detail::EncodeRowAvx512 : nullptr}};
            for (const auto& [name, encode] : builds) {
                if (!encode || name != build) continue;
                for (const std::uint8_t* from : {row.data(), shifted.data() + offset}) {
                    // Past the record, the buffer must stay as it was: no copy may touch
                    // anything outside the span.
                    Bytes got(width + kSpanHeaderSize + 64, 0xEE);
                    const std::size_t n = encode(from, width, got.data());
                    ASSERT_LE(n, width + kSpanHeaderSize) << name;
                    ASSERT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(n), got.end(), [](std::uint8_t byte) { return byte == 0xEE; }))
                        << name << " wrote past its record, width " << width << " shape " << shape;
                    got.resize(n);
                    ASSERT_EQ(got, want) << name << ", width " << width << " shape " << shape << " offset " << (from == row.data() ? 0 : offset);
                }
            }
            image.insert(image.end(), row.begin(), row.end());
        }
        Bytes records;
        for (std::size_t y = 0; y < height; ++y) {
            const Bytes r = ReferenceRecord(Bytes(image.begin() + static_cast<std::ptrdiff_t>(y * width),
                                                  image.begin() + static_cast<std::ptrdiff_t>((y + 1) * width)));
            records.insert(records.end(), r.begin(), r.end());
        }
        // Whole, then cut at a spread of places (the checked walk over the last rows), then
        // with row 1's span broken and all else well formed: a length past the row, a span
        // that ends one pixel past the row, and a length of 0 with no pixel after it. (Row 0
        // is empty, FF FF; row 1 is one pixel at x = 0.)
        std::vector<Bytes> inputs{records};
        for (std::size_t cut = records.size() - 1; cut > 2 * height; cut -= 1 + cut / 7) inputs.emplace_back(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(cut));
        for (const auto& [x, length] : {std::pair<std::size_t, std::size_t>{0, width + 1}, {width, 1}, {0, 0}}) {
            Bytes bad = records;
            PutU16(bad.data() + 2, static_cast<std::uint16_t>(x));
            PutU16(bad.data() + 4, static_cast<std::uint16_t>(length));
            if (length == 0) bad.erase(bad.begin() + 6);
            inputs.push_back(bad);
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            Bytes base(width * height, 0xAA);
            const bool ok = detail::DecodeRecordsWith<detail::BaselineKernels>(inputs[i], width, height, base);
            EXPECT_EQ(ok, i == 0) << "baseline, width " << width << " input " << i;
            if (i == 0) {
                EXPECT_EQ(base, image) << "width " << width;
            }
            // The pieces of a gathering write: the same checks, the same bytes.
            std::vector<std::span<const std::uint8_t>> pieces;
            EXPECT_EQ(ImagePieces(inputs[i], width, height, pieces), ok) << "pieces, width " << width << " input " << i;
            if (ok) {
                Bytes gathered;
                for (const auto& piece : pieces) gathered.insert(gathered.end(), piece.begin(), piece.end());
                EXPECT_EQ(gathered, base) << "pieces, width " << width;
            }
            using Decoder = bool (*)(std::span<const std::uint8_t>, std::size_t, std::size_t, std::span<std::uint8_t>);
            const std::pair<const char*, Decoder> decoders[] = {{"AVX2", detail::g_avx2Kernels ? detail::DecodeRecordsAvx2 : nullptr},
                                                                {"AVX-512", detail::g_avx512Kernels ? detail::DecodeRecordsAvx512 : nullptr}};
            for (const auto& [name, decode] : decoders) {
                if (!decode || name != build) continue;
                Bytes other(width * height, 0xAA);
                EXPECT_EQ(decode(inputs[i], width, height, other), ok) << name << ", width " << width << " input " << i;
                if (ok) {
                    EXPECT_EQ(other, base) << name << ", width " << width;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelBuild, ::testing::Values("baseline", "AVX2", "AVX-512"),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             return p.param == "AVX-512" ? std::string("AVX512") : p.param;
                         });

TEST(Kernels, LongBackgroundIsSeveralPiecesOfTheZeroBlock) {
    // 100 empty rows of 4096 pixels: 400 KiB of background, longer than the block of zeros.
    Bytes records;
    for (int y = 0; y < 100; ++y) records.insert(records.end(), {0xFF, 0xFF});
    std::vector<std::span<const std::uint8_t>> pieces;
    ASSERT_TRUE(ImagePieces(records, 4096, 100, pieces));
    std::size_t total = 0;
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece.data(), kZeroBlock);
        EXPECT_LE(piece.size(), kZeroBlockSize);
        total += piece.size();
    }
    EXPECT_EQ(total, 4096u * 100u);
    EXPECT_EQ(pieces.size(), (total + kZeroBlockSize - 1) / kZeroBlockSize);
}

TEST(ReadHeader, NeedsTwelveBytes) {
    const Bytes eleven(11, 0);
    EXPECT_FALSE(ReadHeader(eleven));
    const Bytes h{0x78, 0x56, 0x34, 0x12, 0x02, 0x01, 0x04, 0x03, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto header = ReadHeader(h);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->fileSize, 0x12345678u);
    EXPECT_EQ(header->width, 0x0102);
    EXPECT_EQ(header->height, 0x0304);
    EXPECT_EQ(header->imageCount, 0xFFFFFFFFu);
}

// The records of images of every shape put through a table: the same as decoding, mapping
// each pixel and encoding again, the indices used counted; broken records are refused.
TEST(RecordMapper, MapsTheStoredRecordsAsTheirPixels) {
    std::mt19937 rng(9);
    std::array<std::uint8_t, 256> map{};
    for (std::size_t i = 1; i < 256; ++i) map[i] = static_cast<std::uint8_t>(1 + (i * 7) % 255);
    CRecordMapper mapper(map);
    std::array<bool, 256> used{};
    std::vector<std::uint8_t> out;
    for (std::uint16_t width : std::initializer_list<std::uint16_t>{1, 2, 3, 5, 8, 33}) {
        std::vector<Bytes> images, mapped;
        for (int shape = 0; shape < 4; ++shape) {
            Bytes img(std::size_t{width} * 3, 0);
            for (std::size_t i = 0; i < img.size(); ++i)
                if (shape == 1 || (shape == 2 && i % width >= width / 2) || (shape == 3 && rng() % 3 == 0))
                    img[i] = static_cast<std::uint8_t>(rng() % 64);
            images.push_back(img);
            Bytes m = img;
            for (auto& p : m) {
                used[p] = true;
                p = map[p];
            }
            mapped.push_back(m);
        }
        const Bytes bank = MakeBank(width, 3, images), want = MakeBank(width, 3, mapped);
        const auto header = ReadHeader(bank);
        ASSERT_TRUE(header);
        for (std::uint32_t k = 0; k < images.size(); ++k) {
            std::uint32_t at;
            std::memcpy(&at, &bank[kHeaderSize + 4 * k], 4);
            std::uint32_t wantAt;
            std::memcpy(&wantAt, &want[kHeaderSize + 4 * k], 4);
            ASSERT_TRUE(mapper.Map(std::span(bank).subspan(at), width, 3, out)) << width << " #" << k;
            EXPECT_TRUE(std::equal(out.begin(), out.end(), want.begin() + wantAt)) << width << " #" << k;
            std::uint32_t wantEnd = static_cast<std::uint32_t>(want.size());
            if (k + 1 < images.size()) std::memcpy(&wantEnd, &want[kHeaderSize + 4 * (k + 1)], 4);
            EXPECT_EQ(out.size(), wantEnd - wantAt) << width << " #" << k;
        }
    }
    // The background counts only where a stretch holds it: leave index 0 out.
    auto got = mapper.Used();
    got[0] = used[0] = false;
    EXPECT_EQ(got, used);
    // A span past the width is refused.
    const Bytes bad = {0, 0, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(mapper.Map(bad, 4, 1, out));
}

// Each index's pixels counted from the records: the same as counting the decoded image's.
TEST(RecordMapper, CountsEachIndexsPixelsFromTheRecords) {
    std::mt19937 rng(21);
    for (std::uint16_t width : std::initializer_list<std::uint16_t>{1, 2, 7, 40}) {
        std::vector<Bytes> images;
        std::array<std::uint64_t, 256> want{};
        for (int shape = 0; shape < 4; ++shape) {
            Bytes img(std::size_t{width} * 5, 0);
            for (std::size_t i = 0; i < img.size(); ++i)
                if (shape == 1 || (shape == 3 && rng() % 2 == 0)) img[i] = static_cast<std::uint8_t>(rng() % 8);
            for (const std::uint8_t p : img) ++want[p];
            images.push_back(img);
        }
        const Bytes bank = MakeBank(width, 5, images);
        std::array<std::uint64_t, 256> got{};
        for (std::uint32_t k = 0; k < images.size(); ++k) {
            std::uint32_t at;
            std::memcpy(&at, &bank[kHeaderSize + 4 * k], 4);
            ASSERT_TRUE(CountIndices(std::span(bank).subspan(at), width, 5, got)) << width << " #" << k;
        }
        EXPECT_EQ(got, want) << width;
    }
    std::array<std::uint64_t, 256> counts{};
    const Bytes bad = {0, 0, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(CountIndices(bad, 4, 1, counts));
}

}  // namespace
}  // namespace zel
