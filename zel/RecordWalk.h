#pragma once
// The walk over one image's row records, in terms of a set of kernels (RowScan.h), so
// that the baseline build and the AVX2 build share one text; and in terms of what is done
// with each row, so that decoding into a buffer and listing an image's pieces for a
// gathering write (ImagePieces) check the records by the same code.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zel/ByteReader.h"
#include "zel/RowScan.h"
#include "zel/ZelLayout.h"

namespace zel::detail {

// How far ahead of the record being read the walk asks for the cache lines it will need.
inline constexpr std::size_t kPrefetchAhead = 256;
// The same for a sink that never reads the pixels (Sink::kReadsPixels false): its walk
// touches only the record headers, one cache line in several on wide rows, and the
// hardware does not see that as a stream to fetch ahead. Such a walk asks for every line.
inline constexpr std::size_t kStreamAhead = 2048;
inline constexpr std::size_t kCacheLine = 64;

// Walks the records of an image of `height` rows of `width` pixels, checking each as it
// goes, and hands each row to the sink in order: sink.Empty() or sink.Span(x, pixels, length)
// with 0 < length and x + length <= width. False at the first record that breaks the format
// or runs past the records; the sink has then seen only the rows before it.
template <class Sink>
inline bool WalkRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height, Sink& sink) {
    const std::uint8_t* p = records.data();
    const std::uint8_t* const end = p + records.size();
    // Where the next record begins depends on this one's length: the walk is a chain of
    // loads, and each new cache line would cost a wait for the next level of the cache.
    // Asking for the lines a few records ahead halves it. The hint never faults, so its
    // address is plain arithmetic: it may lie past the records.
    const auto hint = [](std::uintptr_t at) { __builtin_prefetch(reinterpret_cast<const void*>(at)); };
    std::uintptr_t asked = reinterpret_cast<std::uintptr_t>(p);  // every line before this has been asked for
    const auto prefetch = [&] {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        if constexpr (Sink::kReadsPixels) {
            hint(at + kPrefetchAhead);
        } else {
            for (; asked < at + kStreamAhead; asked += kCacheLine) hint(asked);
        }
    };
    std::size_t left = height;  // rows still to walk
    // No record is longer than `full`, a header and a whole row, and 2^shift is at least
    // that: a run of (bytes left) >> shift rows can be walked with no test of the bytes
    // left, each row then costing one test, for the end of its run. Every instruction
    // counts on rows of 64 pixels: where the core's issue slots are shared with another
    // thread (on these machines, in phases that come and go), a row costs its instructions
    // more than its chain of loads.
    std::size_t full = kSpanHeaderSize + width;
    const auto shift = static_cast<unsigned>(std::bit_width(full - 1));
    // A row whose span fills it moves the walk on by the full record size, a number known
    // before the length is loaded: taken as a predicted branch, the next record's loads
    // need not wait for this one's (images of opaque tiles are all such rows). `full` is
    // kept from the compiler, which would otherwise add the loaded length in both cases,
    // and the empty statement in that branch keeps it from becoming a conditional move,
    // which would wait for the length all the same.
    __asm__("" : "+r"(full));
    // The chain itself: each record's two fields are loaded while the row before is handed
    // on, from that row's address plus its length, an address the load unit adds up itself
    // (the length loaded, then the next load: no add between them; on sprite rows of 64
    // pixels the decoder went from about 0.61 of memcpy to 0.60-0.87). The walk's pointer
    // moves on by a step kept from the compiler, which would otherwise add it first and
    // load from the sum. A run keeps 4 bytes in hand: the fields after its last row are
    // loaded too.
    for (;;) {
        const auto bytesLeft = static_cast<std::size_t>(end - p);
        std::size_t run = bytesLeft < kSpanHeaderSize ? 0 : std::min(left, (bytesLeft - kSpanHeaderSize) >> shift);
        if (run == 0) break;
        left -= run;
        // One 16-bit load each, not two byte loads joined: the length is on the chain.
        std::size_t x = LoadU16(p), length = LoadU16(p + 2);
        for (; run != 0; --run) {
            prefetch();
            std::size_t step;
            if (x == kEmptyRow) {
                sink.Empty();
                step = kEmptyRowSize;
                x = LoadU16(p + kEmptyRowSize);
                length = LoadU16(p + kEmptyRowSize + 2);
            } else {
                if ((length == 0) | (x + length > width)) return false;
                sink.Span(x, p + kSpanHeaderSize, length);
                if (length == width) {
                    __asm__ volatile("");  // a branch, never a conditional move: see above
                    step = full;
                    x = LoadU16(p + full);
                    length = LoadU16(p + full + 2);
                } else {
                    step = kSpanHeaderSize + length;
                    x = LoadU16(p + length + kSpanHeaderSize);
                    length = LoadU16(p + length + kSpanHeaderSize + 2);
                }
            }
            __asm__("" : "+r"(step));
            p += step;
        }
    }
    // The last rows, each read checked against the bytes left.
    for (; left != 0; --left) {
        if (end - p < static_cast<std::ptrdiff_t>(kEmptyRowSize)) return false;
        const std::size_t x = LoadU16(p);
        if (x == kEmptyRow) {
            sink.Empty();
            p += kEmptyRowSize;
            continue;
        }
        if (end - p < static_cast<std::ptrdiff_t>(kSpanHeaderSize)) return false;
        const std::size_t length = LoadU16(p + 2);
        p += kSpanHeaderSize;
        if ((length == 0) | (x + length > width) | (static_cast<std::size_t>(end - p) < length)) return false;
        sink.Span(x, p, length);
        p += length;
    }
    return true;
}

// Rows into a buffer. Narrow rows (most sprites): the whole row is cleared with a few
// stores whose pattern depends on the width alone, then the span is stored over it; three
// variable-length pieces a row would cost more in branches than the bytes they move. Wide
// rows: each byte is written once, the background left of the span, the span, the
// background right of it.
template <class K, bool narrow>
struct DecodeSink {
    static constexpr bool kReadsPixels = true;
    std::uint8_t* row;
    std::size_t width;

    void Empty() {
        K::Zero(row, width);
        row += width;
    }
    void Span(std::size_t x, const std::uint8_t* pixels, std::size_t length) {
        if constexpr (narrow) {
            if (length != width) K::Zero(row, width);
        } else {
            K::Zero(row, x);
            K::Zero(row + x + length, width - x - length);
        }
        K::Copy(row + x, pixels, length);
        row += width;
    }
};

// DecodeRecords once its sizes are checked: out holds width * height bytes and the records
// at least 2 bytes a row.
template <class K>
inline bool DecodeRecordsWith(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                              std::span<std::uint8_t> out) {
    if (width >= 16 && width <= K::kNarrowRow) {
        DecodeSink<K, true> sink{out.data(), width};
        return WalkRecords(records, width, height, sink);
    }
    DecodeSink<K, false> sink{out.data(), width};
    return WalkRecords(records, width, height, sink);
}

}  // namespace zel::detail
