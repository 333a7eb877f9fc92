#pragma once
// A bounded little-endian reader over file bytes. Every read checks the bytes that remain
// and says so when they run out; nothing is ever read past the end of the span.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace zel {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
        : m_bytes(bytes), m_offset(offset) {}

    std::size_t Offset() const { return m_offset; }
    std::size_t Remaining() const { return m_offset <= m_bytes.size() ? m_bytes.size() - m_offset : 0; }

    std::optional<std::uint16_t> ReadU16() {
        if (Remaining() < 2) return std::nullopt;
        const auto v = static_cast<std::uint16_t>(m_bytes[m_offset] | (m_bytes[m_offset + 1] << 8));
        m_offset += 2;
        return v;
    }

    std::optional<std::uint32_t> ReadU32() {
        if (Remaining() < 4) return std::nullopt;
        const std::uint32_t v = static_cast<std::uint32_t>(m_bytes[m_offset]) |
                                (static_cast<std::uint32_t>(m_bytes[m_offset + 1]) << 8) |
                                (static_cast<std::uint32_t>(m_bytes[m_offset + 2]) << 16) |
                                (static_cast<std::uint32_t>(m_bytes[m_offset + 3]) << 24);
        m_offset += 4;
        return v;
    }

    // The next n bytes, or nothing when fewer remain.
    std::optional<std::span<const std::uint8_t>> ReadBytes(std::size_t n) {
        if (Remaining() < n) return std::nullopt;
        auto s = m_bytes.subspan(m_offset, n);
        m_offset += n;
        return s;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset;
};

// The little-endian u16 at p, in one load. The caller has checked the two bytes are there.
inline std::uint16_t LoadU16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
    return v;
}

// Little-endian stores, each in one store on a little-endian machine.
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
    if constexpr (std::endian::native == std::endian::big) v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
    std::memcpy(p, &v, sizeof v);
}

inline void PutU32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, sizeof v);
}

}  // namespace zel
