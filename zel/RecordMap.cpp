#include "zel/RecordMap.h"

#include "zel/RecordWalk.h"
#include "zel/ZelFormat.h"

namespace zel {

namespace {
struct MapSink {
    static constexpr bool kReadsPixels = true;
    const std::uint8_t* from;
    std::uint8_t* to;
    const std::array<std::uint8_t, 256>& map;
    std::array<bool, 256>& used;
    void Empty() {}
    void Span(std::size_t, const std::uint8_t* pixels, std::size_t length) {
        std::uint8_t* o = to + (pixels - from);
        for (std::size_t i = 0; i < length; ++i) {
            used[pixels[i]] = true;
            o[i] = map[pixels[i]];
        }
    }
};
}  // namespace

bool MapRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                const std::array<std::uint8_t, 256>& map, std::vector<std::uint8_t>& out, std::bitset<256>& used) {
    const ImageReport report = DescribeRecords(records, width, height);
    if (!report.fault.empty()) return false;
    const auto bytes = static_cast<std::size_t>(report.bytes);
    out.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(bytes));
    std::array<bool, 256> seen{};
    MapSink sink{records.data(), out.data(), map, seen};
    if (!detail::WalkRecords(records.first(bytes), width, height, sink)) return false;
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i]) used.set(i);
    return true;
}

}  // namespace zel
