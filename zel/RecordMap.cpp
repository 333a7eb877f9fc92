/*
 * Maps or counts the colour indices held in an image's records without unpacking the image. Each
 * operation gives detail::WalkRecords a sink, whose Empty takes a row with nothing stored and
 * whose Span takes a stretch of pixels. CRecordMapper builds its lookup tables once from a map,
 * and each mapping adds to the indices that Used reports. CIndexCounter gathers counts in lanes,
 * which Flush moves into the totals.
 */
#include "zel/RecordMap.h"

#include <cstdint>
#include <cstring>

#include "zel/RecordWalk.h"
#include "zel/ZelLayout.h"

namespace zel {

namespace {
constexpr std::size_t kPairs = 1 << 16;

// The first pixel is the low byte on every machine: bytes 0x12, 0x34 give 0x3412. The table's
// construction and Used split pairs the same way.
std::uint16_t Pair(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// The records are written at the places they are read from: a mapped image has the same
// layout. The walk checks each record; the sink copies its header and maps its pixels.
struct MapSink {
    static constexpr bool kReadsPixels = true;
    const std::uint8_t* from;
    std::uint8_t* to;
    CRecordMapper& mapper;
    std::size_t cursor = 0;  // where the next record begins

    void Empty() {
        // The empty-row marker. Empty is given no position, so it relies on the cursor that Span
        // leaves behind.
        to[cursor] = to[cursor + 1] = 0xFF;
        cursor += kEmptyRowSize;
    }
    void Span(std::size_t, const std::uint8_t* pixels, std::size_t length) {
        const auto at = static_cast<std::size_t>(pixels - from);
        // Mapping changes neither the start nor the length of a stretch, so its header is copied
        // as it is.
        std::memcpy(to + at - kSpanHeaderSize, pixels - kSpanHeaderSize, kSpanHeaderSize);
        std::uint8_t* o = to + at;
        const std::uint16_t* pairs = mapper.m_pairs.get();
        bool* seen = mapper.m_seenPairs.get();
        std::size_t i = 0;
        // Four at a time: two pairs looked up, one store of four bytes.
        for (; i + 4 <= length; i += 4) {
            const std::uint16_t p0 = Pair(pixels + i), p1 = Pair(pixels + i + 2);
            seen[p0] = true;
            seen[p1] = true;
            const std::uint16_t m[2] = {pairs[p0], pairs[p1]};
            std::uint8_t b[4] = {static_cast<std::uint8_t>(m[0]), static_cast<std::uint8_t>(m[0] >> 8),
                                 static_cast<std::uint8_t>(m[1]), static_cast<std::uint8_t>(m[1] >> 8)};
            std::memcpy(o + i, b, 4);
        }
        for (; i + 2 <= length; i += 2) {
            const std::uint16_t p = Pair(pixels + i);
            seen[p] = true;
            const std::uint16_t m = pairs[p];
            o[i] = static_cast<std::uint8_t>(m);
            o[i + 1] = static_cast<std::uint8_t>(m >> 8);
        }
        // The last pixel of an odd length: of 7 pixels, 0 to 3 go in the first loop, 4 and 5 as a
        // pair, 6 here.
        if (i < length) {
            mapper.m_seen[pixels[i]] = true;
            o[i] = mapper.m_map[pixels[i]];
        }
        cursor = at + length;
    }
};

namespace {
struct InPlaceSink {
    static constexpr bool kReadsPixels = true;
    const std::uint8_t* from;
    std::uint8_t* to;
    const std::array<std::uint8_t, 256>& map;
    void Empty() {}
    void Span(std::size_t, const std::uint8_t* pixels, std::size_t length) {
        std::uint8_t* o = to + (pixels - from);
        // Both pointers lead to the same buffer, so o[i] is the pixel itself. Headers stay
        // untouched.
        for (std::size_t i = 0; i < length; ++i) o[i] = map[o[i]];
    }
};
}  // namespace

struct CountSink {
    static constexpr bool kReadsPixels = true;
    CIndexCounter& counter;
    std::uint64_t stored = 0;
    void Empty() {}
    void Span(std::size_t, const std::uint8_t* pixels, std::size_t length) {
        auto& l = counter.m_lanes;
        std::size_t i = 0;
        // Neighbouring pixels go to different lanes, so a run of one colour does not make each
        // increment wait for the one before.
        for (; i + 4 <= length; i += 4) {
            ++l[0][pixels[i]];
            ++l[1][pixels[i + 1]];
            ++l[2][pixels[i + 2]];
            ++l[3][pixels[i + 3]];
        }
        for (; i < length; ++i) ++l[0][pixels[i]];
        stored += length;
    }
};

bool CIndexCounter::Add(std::span<const std::uint8_t> records, std::size_t width, std::size_t height) {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    // An image has at most 65535 x 65535 pixels, fewer than a 32-bit count wraps at.
    if (m_inLanes + pixels > UINT32_MAX) Flush();
    // The whole area is charged, stored or not, so this is an upper bound for any lane's count.
    m_inLanes += pixels;
    CountSink sink{*this};
    // If the walk fails, pixels already counted stay counted, but no background is added. A whole
    // 10 x 4 image with 25 stored pixels adds 15 to index 0.
    const bool whole = detail::WalkRecords(records, width, height, sink);
    // What no stretch holds is the background.
    if (whole) m_counts[0] += pixels - sink.stored;
    return whole;
}

void CIndexCounter::Flush() {
    for (auto& lane : m_lanes)
        for (std::size_t i = 0; i < lane.size(); ++i) {
            m_counts[i] += lane[i];
            lane[i] = 0;
        }
    m_inLanes = 0;
}

std::array<std::uint64_t, 256> CIndexCounter::Counts() {
    Flush();
    return m_counts;
}

// Adds to the caller's counts rather than replacing them, even when the result is false.
bool CountIndices(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                  std::array<std::uint64_t, 256>& counts) {
    CIndexCounter counter;
    const bool whole = counter.Add(records, width, height);
    const auto got = counter.Counts();
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += got[i];
    return whole;
}

// On false, rows mapped before the failure are not put back.
bool MapRecordsInPlace(std::span<std::uint8_t> records, std::size_t width, std::size_t height,
                       const std::array<std::uint8_t, 256>& map) {
    InPlaceSink sink{records.data(), records.data(), map};
    return detail::WalkRecords(std::span<const std::uint8_t>(records), width, height, sink);
}

CRecordMapper::CRecordMapper(const std::array<std::uint8_t, 256>& map)
    : m_map(map), m_pairs(new std::uint16_t[kPairs]), m_seenPairs(new bool[kPairs]()) {
    // With map[1] = 5 and map[2] = 9, entry 0x0201 becomes 0x0905.
    for (std::size_t p = 0; p < kPairs; ++p) m_pairs[p] = static_cast<std::uint16_t>(map[p & 0xFF] | (map[p >> 8] << 8));
}

bool CRecordMapper::Map(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                        std::vector<std::uint8_t>& out) {
    // The output never outgrows the input. `records` must not view `out`, whose storage may move
    // here.
    if (out.size() < records.size()) out.resize(records.size());
    const auto size = MapTo(records, width, height, out.data());
    if (!size) return false;
    out.resize(*size);
    return true;
}

// `to` needs room for records.size() bytes; the result is the number written.
std::optional<std::size_t> CRecordMapper::MapTo(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                                                std::uint8_t* to) {
    MapSink sink{records.data(), to, *this};
    if (!detail::WalkRecords(records, width, height, sink)) return std::nullopt;
    return sink.cursor;
}

// These are indices before mapping, and only stored pixels count: background outside the stretches
// does not mark index 0.
std::array<bool, 256> CRecordMapper::Used() const {
    std::array<bool, 256> used = m_seen;
    for (std::size_t p = 0; p < kPairs; ++p)
        if (m_seenPairs[p]) used[p & 0xFF] = used[p >> 8] = true;
    return used;
}

}  // namespace zel
