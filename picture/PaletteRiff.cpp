// The RIFF palette in any length from 1 to 256 entries (the palette check of the dialogs,
// RiffPalette.h, takes 256 alone).
#include <cstring>

#include "picture/PaletteCodec.h"
#include "picture/RiffPalette.h"
#include "zel/ByteReader.h"

namespace picture {

namespace {

constexpr std::size_t kFormOffset = 8;
// The layout in bytes: "RIFF" at 0, its size at 4, "PAL " at 8, "data" at 12, the chunk size at
// 16, the version at 20, the entry count at 22, the entries from 24.
constexpr std::size_t kDataOffset = 12;
constexpr std::size_t kRiffHeaderBytes = 8;  // "RIFF" and the size, outside the size

// The array of 5 is four letters and the closing null, which is not compared. A file too short for
// the tag gives false.
bool Tag(std::span<const std::uint8_t> file, std::size_t at, const char (&tag)[5]) {
    return file.size() >= at + 4 && std::memcmp(file.data() + at, tag, 4) == 0;
}

bool IsRiff(std::span<const std::uint8_t> file) { return Tag(file, 0, "RIFF") && Tag(file, kFormOffset, "PAL "); }

bool ReadRiff(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    // Always returns false, so a check can set the message and leave in one statement.
    const auto cut = [&](std::size_t needed) {
        error = "cut short: " + GroupedCount(file.size()) + " of " + GroupedCount(needed) + " bytes";
        return false;
    };
    // With the whole header known to be present, the reads below can be dereferenced without a
    // test.
    if (file.size() < kPaletteHeaderSize) return cut(kPaletteHeaderSize);
    zel::ByteReader r(file, 4);
    const std::uint32_t size = *r.ReadU32();
    if (!Tag(file, kDataOffset, "data")) {
        error = "no \"data\" chunk at byte 12";
        return false;
    }
    r = zel::ByteReader(file, kDataOffset + 4);
    const std::uint32_t chunk = *r.ReadU32();
    const std::uint16_t version = *r.ReadU16();
    const std::uint16_t entries = *r.ReadU16();
    if (version != kPaletteVersion) {
        // The high byte is the major version and the low byte the minor one, so 0x0300 prints as
        // 3.0.
        error = "version " + std::to_string(version >> 8) + "." + std::to_string(version & 0xFF) + ", not 3.0";
        return false;
    }
    if (entries < 1 || entries > kPaletteEntries) {
        error = std::to_string(entries) + " entries: a palette has 1 to 256";
        return false;
    }
    // 16 entries need 24 + 4 * 16 = 88 bytes. The chunk size leaves out the 20 bytes up to and
    // including itself, so it must be 68.
    const std::size_t needed = kPaletteHeaderSize + kPaletteEntrySize * entries;
    if (chunk != needed - (kDataOffset + 8)) {
        error = "its data chunk says " + GroupedCount(chunk) + " bytes; " + std::to_string(entries) + " entries take " +
                GroupedCount(needed - (kDataOffset + 8));
        return false;
    }
    // Comes before the check of the RIFF size, so a file that lacks entries is called cut short
    // even when its RIFF size matches its length.
    if (file.size() < needed) return cut(needed);
    // The sum is made in 64 bits because a size near the 32-bit maximum would wrap. The test for
    // equality also refuses bytes appended after the entries.
    if (std::uint64_t{size} + kRiffHeaderBytes != file.size()) {
        error = "its header says " + GroupedCount(std::uint64_t{size} + kRiffHeaderBytes) + " bytes, the file has " +
                GroupedCount(file.size());
        return false;
    }
    out.count = entries;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = file.data() + kPaletteHeaderSize + kPaletteEntrySize * i;
        // The fourth byte of an entry, its flags, is not read; the alpha is left to SetEntry's
        // default.
        SetEntry(out, i, e[0], e[1], e[2]);
    }
    return true;
}

void PutU16(std::vector<std::uint8_t>& out, std::size_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first, which makes the four bytes little-endian. Bits above the 32nd are dropped.
void PutU32(std::vector<std::uint8_t>& out, std::size_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

std::vector<std::uint8_t> WriteRiff(const PaletteColours& palette) {
    const std::size_t length = kPaletteHeaderSize + kPaletteEntrySize * palette.count;
    std::vector<std::uint8_t> out;
    out.reserve(length);
    const auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // For 256 entries the length is 1048, so this size is 1040 and the data chunk's below is 1028,
    // the same sums ReadRiff checks.
    PutU32(out, length - kRiffHeaderBytes);
    tag("PAL ");
    tag("data");
    PutU32(out, length - (kDataOffset + 8));
    PutU16(out, kPaletteVersion);
    PutU16(out, palette.count);
    for (std::size_t i = 0; i < palette.count; ++i) {
        // Only red, green and blue are written, so a palette's alpha does not survive this format.
        out.insert(out.end(), &palette.colours[3 * i], &palette.colours[3 * i] + 3);
        out.push_back(0);  // flags
    }
    return out;
}

}  // namespace

const PaletteCodec kRiffCodec{PaletteFormat::kRiff, "riff", "a RIFF palette", IsRiff, ReadRiff, WriteRiff};

}  // namespace picture
