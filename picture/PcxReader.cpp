#include "picture/PcxReader.h"

#include <algorithm>
#include <cstring>

#include "picture/Pcx.h"
#include "zel/ByteReader.h"

namespace picture {

namespace {
// A run is two bytes for at most 63 pixels: no picture data decodes to more than this many
// times its bytes.
constexpr std::uint64_t kMaxRunRatio = 32;
}  // namespace

bool ReadPcx8(std::span<const std::uint8_t> file, IndexedImage& image, Palette& palette, std::string& why) {
    if (!IsPcx(file)) {
        why = "not a PCX file";
        return false;
    }
    if (!PcxPalette256(file, why)) return false;  // says what the file is instead
    if (file[kPcxEncodingOffset] != 1) {
        why = "an 8-bit PCX file without run-length encoding";
        return false;
    }
    zel::ByteReader header(file, kPcxWindowOffset);
    const auto xmin = header.ReadU16(), ymin = header.ReadU16(), xmax = header.ReadU16(), ymax = header.ReadU16();
    zel::ByteReader lineField(file, kPcxBytesPerLineOffset);
    const auto bytesPerLine = lineField.ReadU16();
    if (!xmin || !ymin || !xmax || !ymax || !bytesPerLine) {
        why = "the PCX header is cut short";
        return false;
    }
    if (*xmax < *xmin || *ymax < *ymin) {
        why = "its window (" + std::to_string(*xmin) + ", " + std::to_string(*ymin) + ") - (" + std::to_string(*xmax) +
              ", " + std::to_string(*ymax) + ") is empty";
        return false;
    }
    const std::uint32_t width = std::uint32_t{*xmax} - *xmin + 1, height = std::uint32_t{*ymax} - *ymin + 1;
    if (*bytesPerLine < width) {
        why = "its rows of " + std::to_string(width) + " pixels are stored in " + std::to_string(*bytesPerLine) +
              " bytes a line";
        return false;
    }
    // The picture data lies between the header and the palette's marker byte.
    const std::span<const std::uint8_t> data = file.subspan(kPcxHeaderSize, file.size() - kPcxHeaderSize - kPcxPaletteSize - 1);
    const std::uint64_t lineBytes = *bytesPerLine;
    const std::uint64_t total = lineBytes * height;
    if (std::uint64_t{width} * height > kMaxPcxBytes || total > data.size() * kMaxRunRatio) {
        why = "its picture of " + std::to_string(width) + " x " + std::to_string(height) +
              " is larger than its data can hold";
        return false;
    }
    try {
        image.width = width;
        image.height = height;
        image.pixels.resize(std::size_t{width} * height);
    } catch (const std::bad_alloc&) {
        why = "memory is short";
        return false;
    }
    // One line at a time into its row (the bytes past the width, a line's padding, are
    // dropped). A run may go on into the next line, as some writers let it, but never past
    // the picture.
    std::size_t at = 0;         // in data
    std::uint64_t done = 0;     // bytes of the picture decoded
    std::uint8_t* out = image.pixels.data();
    while (done < total) {
        if (at >= data.size()) {
            why = "the picture data ends in row " + std::to_string(done / lineBytes) + " of " + std::to_string(height);
            return false;
        }
        std::uint8_t value = data[at++];
        std::uint64_t count = 1;
        if ((value & kPcxRunMarker) == kPcxRunMarker) {
            count = value & kPcxRunLengthMask;
            if (at >= data.size()) {
                why = "a run at byte " + std::to_string(kPcxHeaderSize + at - 1) + " is cut short";
                return false;
            }
            value = data[at++];
        }
        if (count > total - done) {
            why = "a run of " + std::to_string(count) + " at byte " + std::to_string(kPcxHeaderSize + at - 2) +
                  " runs past the end of the picture";
            return false;
        }
        // Store the part of the run that falls within each row's width.
        for (std::uint64_t left = count; left > 0;) {
            const std::uint64_t x = done % lineBytes;
            const std::uint64_t inLine = std::min<std::uint64_t>(left, lineBytes - x);
            if (x < width) {
                const std::uint64_t n = std::min<std::uint64_t>(inLine, width - x);
                std::memset(out + (done / lineBytes) * width + x, value, static_cast<std::size_t>(n));
            }
            done += inLine;
            left -= inLine;
        }
    }
    palette = *PcxPalette256(file, why);
    return true;
}

}  // namespace picture
