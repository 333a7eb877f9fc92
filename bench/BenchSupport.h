#pragma once
// What the benchmarks share. Every figure is a ratio against a floor measured in the same
// run, iteration by iteration: these machines are shared and noisy, and a ratio of two
// timings taken side by side stays put where either timing alone does not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "io/AlignUp.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Runs floor() and op() once each per iteration; the benchmark's time is op's, and the
// counter `name` is op time / floor time (or floor / op with invert: a throughput ratio).
template <class Floor, class Op>
void Paired(benchmark::State& state, Floor floor, Op op, const char* name, bool invert = false) {
    double floorNs = 0, opNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        floor();
        const auto t1 = Clock::now();
        op();
        const auto t2 = Clock::now();
        floorNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        opNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters[name] = invert ? floorNs / opNs : opNs / floorNs;
    state.counters["floor_ms"] = floorNs / 1e6 / static_cast<double>(state.iterations());
}

// A buffer that starts `offset` bytes into a page of memory. An output buffer reused for
// every row lies across a page boundary or not by the chance of where the heap put it, and
// a store across two pages costs many times a plain one: left to chance, whole repetitions
// of a row benchmark fell on one side or the other (sprite rows of 1024: 0.46 or 0.8). The
// pack places its record buffer the same way.
class PagePlaced {
public:
    PagePlaced(std::size_t size, std::size_t offset)
        : m_block(size + offset + tool::kPageSize), m_size(size), m_data(tool::AlignUp(m_block.data(), tool::kPageSize) + offset) {}
    std::uint8_t* data() { return m_data; }
    std::span<std::uint8_t> span() { return {m_data, m_size}; }

private:
    std::vector<std::uint8_t> m_block;
    std::size_t m_size;
    std::uint8_t* m_data;
};

// A scratch folder for file workloads: in $ZEL_BENCH_DIR if set, else in /dev/shm (a tmpfs:
// a disk's writeback stalls vary by seconds from run to run and would drown both timings),
// else in the temporary folder.
inline std::filesystem::path ScratchFolder(const std::string& name) {
    const char* env = std::getenv("ZEL_BENCH_DIR");
    std::error_code ec;
    const std::filesystem::path base = env                                          ? std::filesystem::path(env)
                                       : std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                      : std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / ("zelbench-" + name);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A row of `width` pixels: background with one central span (sprite), all non-zero (dense),
// or all background (empty).
enum Shape { kSprite = 0, kDense = 1, kEmpty = 2 };
inline std::vector<std::uint8_t> MakeRow(std::size_t width, int shape, unsigned seed) {
    std::vector<std::uint8_t> row(width, 0);
    for (std::size_t x = 0; x < width; ++x) {
        const auto v = static_cast<std::uint8_t>(1 + (x * 31 + seed * 17) % 255);
        if (shape == kDense || (shape == kSprite && x >= width / 3 && x < width - width / 3)) row[x] = v;
    }
    return row;
}

}  // namespace bench
