// EncodeRow and DecodeImage against memcpy of the same bytes: sprite, dense and empty rows,
// widths 8 ... 4096. The counter x_memcpy is the throughput as a share of memcpy's.
#include <cstring>

#include "bench/BenchSupport.h"
#include "zel/ByteReader.h"
#include "zel/ZelFormat.h"

namespace {

constexpr std::size_t kRows = 256;  // rows per iteration, so that each timing is well above the clock's grain

void BM_EncodeRow(benchmark::State& state) {
    const auto width = static_cast<std::size_t>(state.range(0));
    const int shape = static_cast<int>(state.range(1));
    std::vector<std::vector<std::uint8_t>> rows;
    for (unsigned i = 0; i < kRows; ++i) rows.push_back(bench::MakeRow(width, shape, i));
    // Both outputs as the pack has its record buffer: the encoder's span, and memcpy's copy,
    // start on a cache line within a page.
    bench::PagePlaced out(width + zel::kSpanHeaderSize, 64 - zel::kSpanHeaderSize), copy(width, 64);
    std::size_t sink = 0;
    bench::Paired(
        state,
        [&] {
            for (const auto& row : rows) {
                std::memcpy(copy.data(), row.data(), width);
                benchmark::DoNotOptimize(copy.data());
                benchmark::ClobberMemory();
            }
        },
        [&] {
            for (const auto& row : rows) {
                sink += zel::EncodeRow(row, out.span());
                benchmark::DoNotOptimize(out.data());
                benchmark::ClobberMemory();
            }
        },
        "x_memcpy", true);
    benchmark::DoNotOptimize(sink);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kRows * width));
}

void BM_DecodeImage(benchmark::State& state) {
    const auto width = static_cast<std::size_t>(state.range(0));
    const int shape = static_cast<int>(state.range(1));
    const std::size_t height = std::max<std::size_t>(1, (256 * 1024) / width);
    // A bank of one image made of such rows.
    std::vector<std::uint8_t> file(zel::kHeaderSize + zel::kTableEntrySize);
    zel::PutU32(file.data() + zel::kHeaderSize, static_cast<std::uint32_t>(file.size()));
    std::vector<std::uint8_t> record(width + zel::kSpanHeaderSize);
    for (std::size_t r = 0; r < height; ++r) {
        const auto row = bench::MakeRow(width, shape, static_cast<unsigned>(r));
        const std::size_t n = zel::EncodeRow(row, record);
        file.insert(file.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const zel::ZelHeader header{static_cast<std::uint32_t>(file.size()), static_cast<std::uint16_t>(width),
                                static_cast<std::uint16_t>(height), 1};
    // The image on a cache line, as the dump's batches of images are; memcpy's copy too.
    bench::PagePlaced image(width * height, 0), copy(width * height, 0);
    std::vector<std::uint8_t> source(width * height, 1);
    bench::Paired(
        state,
        [&] {
            std::memcpy(copy.data(), source.data(), source.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        },
        [&] {
            benchmark::DoNotOptimize(zel::DecodeImage(file, header, 0, image.span()));
            benchmark::ClobberMemory();
        },
        "x_memcpy", true);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(width * height));
}

void RowArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"width", "shape"});
    for (int shape : {bench::kSprite, bench::kDense, bench::kEmpty})
        for (int width : {8, 64, 256, 1024, 4096}) b->Args({width, shape});
    b->UseManualTime();
}

}  // namespace

BENCHMARK(BM_EncodeRow)->Apply(RowArgs);
BENCHMARK(BM_DecodeImage)->Apply(RowArgs);
BENCHMARK_MAIN();
