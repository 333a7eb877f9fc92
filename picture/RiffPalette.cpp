/*
 * Recognises a 256-colour RIFF palette by its first 24 bytes and its length and copies out the
 * colours behind them, where PaletteFromRiff looks at the size alone, so a caller that needs the
 * header to be right runs a header check first.
 */
#include "picture/RiffPalette.h"

#include <cstring>

#include "zel/ByteReader.h"

namespace picture {

namespace {
bool Tag(std::span<const std::uint8_t> bytes, const char (&tag)[5]) {
    return bytes.size() == 4 && std::memcmp(bytes.data(), tag, 4) == 0;
}
}  // namespace

bool IsPaletteHeader(std::span<const std::uint8_t> header, std::uint64_t length) {
    zel::ByteReader r(header);
    const auto riff = r.ReadBytes(4);
    const auto riffSize = r.ReadU32();
    const auto form = r.ReadBytes(4);
    const auto data = r.ReadBytes(4);
    const auto chunkSize = r.ReadU32();
    const auto version = r.ReadU16();
    const auto entries = r.ReadU16();
    if (!riff || !riffSize || !form || !data || !chunkSize || !version || !entries) return false;
    // The sum is taken in 64 bits, so a size field of 0xFFFFFFFF gives 4294967303 and can't wrap
    // round to match a length of 7.
    return Tag(*riff, "RIFF") && std::uint64_t{*riffSize} + 8 == length && length <= 0xFFFFFFFFu &&
           Tag(*form, "PAL ") && Tag(*data, "data") && *chunkSize == kDataChunkSize &&
           *version == kPaletteVersion && *entries == kPaletteEntries;
}

PaletteVerdict CheckPaletteHeader(std::span<const std::uint8_t> header, std::uint64_t length) {
    if (header.size() < kPaletteHeaderSize) return {false, "Invalid file length"};
    if (!IsPaletteHeader(header, length)) return {false, "Not supported file format"};
    // A 1000-byte file whose size field says 992 passes the header check, so its missing entries
    // are caught here.
    if (length < kPaletteFileSize) return {false, "Invalid file length"};
    return {true, "256 colors"};
}

std::optional<Palette> PaletteFromRiff(std::span<const std::uint8_t> file) {
    if (file.size() < kPaletteFileSize) return std::nullopt;
    Palette palette{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i) {
        const std::size_t at = kPaletteHeaderSize + kPaletteEntrySize * i;
        palette[3 * i] = file[at];
        palette[3 * i + 1] = file[at + 1];
        palette[3 * i + 2] = file[at + 2];
    }
    return palette;
}

}  // namespace picture
