#pragma once
// A bank's row records with every pixel byte put through a table of 256 indices that keeps 0
// at 0 and sends no other index to 0: each row's stretch keeps its place and length, so the
// records keep their layout and only the bytes of the stretches change.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zel {

// One image's records mapped where they are, by the plain table (for a few images; the mapper
// below pays for its table of pairs once over a bank). False when they break the format.
bool MapRecordsInPlace(std::span<std::uint8_t> records, std::size_t width, std::size_t height,
                       const std::array<std::uint8_t, 256>& map);

// How many pixels of an image of width x height use each index, added to `counts`, from its
// records alone (no image is decoded). False when they break the format (`counts` then as
// far as they went).
bool CountIndices(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                  std::array<std::uint64_t, 256>& counts);

// The same over many images: four tables of 32-bit counts, so that neighbouring pixels of one
// index don't wait on each other's increment, added into the 64-bit counts before they could
// wrap.
class CIndexCounter {
public:
    // False when the records break the format (the counts then as far as they went).
    bool Add(std::span<const std::uint8_t> records, std::size_t width, std::size_t height);
    std::array<std::uint64_t, 256> Counts();

private:
    void Flush();
    std::array<std::array<std::uint32_t, 256>, 4> m_lanes{};
    std::array<std::uint64_t, 256> m_counts{};
    std::uint64_t m_inLanes = 0;  // pixels counted in the lanes since they were last added
    friend struct CountSink;
};

class CRecordMapper {
public:
    explicit CRecordMapper(const std::array<std::uint8_t, 256>& map);

    // The records of an image of width x height that begin at records[0], mapped into `out`
    // (exactly as many bytes as the image's records take). False when the records break the
    // format (`out` then means nothing).
    bool Map(std::span<const std::uint8_t> records, std::size_t width, std::size_t height, std::vector<std::uint8_t>& out);
    // The same into `to`, which has room for records.size() bytes: how many bytes the image's
    // records take (none for an image of no rows), or nothing when they break the format.
    std::optional<std::size_t> MapTo(std::span<const std::uint8_t> records, std::size_t width, std::size_t height, std::uint8_t* to);
    // The indices the pixels of every image mapped so far use.
    std::array<bool, 256> Used() const;

private:
    // Two pixels at a time: the table of every pair (the first pixel in the low byte), and
    // which pairs were seen; single pixels (a stretch of odd length) by the plain table.
    std::array<std::uint8_t, 256> m_map;
    std::unique_ptr<std::uint16_t[]> m_pairs;
    std::unique_ptr<bool[]> m_seenPairs;
    std::array<bool, 256> m_seen{};
    friend struct MapSink;
};

}  // namespace zel
