/*
 * Converts the bank header to and from bytes and turns an image's row records into pixels, a fault
 * report or a list of pieces. DecodeImage and DescribeImage look up where the image starts in the
 * offset table, then pass the rest of the file to DecodeRecords and DescribeRecords, which need no
 * header or table. Decoding and piece listing go on to the row kernels, while DescribeRecords
 * walks the records itself so that it can name the faulty row.
 */
#include "zel/ZelFormat.h"

#include "zel/ByteReader.h"

namespace zel {

std::optional<ZelHeader> ReadHeader(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    const auto fileSize = r.ReadU32();
    const auto width = r.ReadU16();
    const auto height = r.ReadU16();
    const auto count = r.ReadU32();
    // Only a missing field is refused: a width, height or imageCount of 0 is returned as read, and
    // fileSize is not compared with bytes.size().
    if (!fileSize || !width || !height || !count) return std::nullopt;
    return ZelHeader{*fileSize, *width, *height, *count};
}

void WriteHeader(const ZelHeader& header, std::span<std::uint8_t, kHeaderSize> out) {
    PutU32(out.data() + kFileSizeOffset, header.fileSize);
    PutU16(out.data() + kWidthOffset, header.width);
    PutU16(out.data() + kHeightOffset, header.height);
    PutU32(out.data() + kImageCountOffset, header.imageCount);
}

bool DecodeImage(std::span<const std::uint8_t> file, const ZelHeader& header, std::uint32_t k,
                 std::span<std::uint8_t> out) {
    if (k >= header.imageCount) return false;
    ByteReader table(file, kHeaderSize + std::size_t{k} * kTableEntrySize);
    const auto start = table.ReadU32();
    // A start equal to file.size() passes and leaves no records, which is enough only for an image
    // of height 0. A larger one must stop here, since subspan needs an offset within the file.
    if (!start || *start > file.size()) return false;
    return DecodeRecords(file.subspan(*start), header.width, header.height, out);
}

bool DecodeRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                   std::span<std::uint8_t> out) {
    if (out.size() != width * height) return false;
    // Each row needs at least its 2-byte record: refuse an image that cannot fit before
    // touching the (possibly large) output.
    if (records.size() / kEmptyRowSize < height) return false;
    return detail::DecodeRows(records, width, height, out);
}

ImageReport DescribeImage(std::span<const std::uint8_t> file, const ZelHeader& header, std::uint32_t k) {
    ImageReport report;
    if (k >= header.imageCount) {
        report.fault = "image " + std::to_string(k) + " is past the last of " + std::to_string(header.imageCount);
        return report;
    }
    ByteReader table(file, kHeaderSize + std::size_t{k} * kTableEntrySize);
    const auto start = table.ReadU32();
    if (!start) {
        report.fault = "its table entry lies past the end of the file (" + std::to_string(file.size()) + " bytes)";
        return report;
    }
    // Stored before the range check, so a report on a bad entry still carries the offset.
    report.start = *start;
    if (*start > file.size()) {
        report.fault = "the table entry " + std::to_string(*start) + " lies past the end of the file (" +
                       std::to_string(file.size()) + " bytes)";
        return report;
    }
    const ImageReport records = DescribeRecords(file.subspan(*start), header.width, header.height);
    report.bytes = records.bytes;
    report.fault = records.fault;
    return report;
}

ImageReport DescribeRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height) {
    ImageReport report;
    ByteReader r(records);
    for (std::size_t row = 0; row < height; ++row) {
        const auto x = r.ReadU16();
        if (!x) {
            report.fault = "row " + std::to_string(row) + " runs past the end of the file";
            break;
        }
        // An empty row has no length field; reading one would consume the next row's x.
        if (*x == kEmptyRow) continue;
        const auto length = r.ReadU16();
        // The pixels are read before the span is checked, so one both cut short and too wide is
        // reported as cut short.
        if (!length || !r.ReadBytes(*length)) {
            report.fault = "row " + std::to_string(row) + " runs past the end of the file";
            break;
        }
        if (*length == 0) {
            report.fault = "row " + std::to_string(row) + ": a span of length 0";
            break;
        }
        // A span may end exactly at the width: with width 4, 2 + 2 passes and 2 + 3 is a fault.
        if (std::size_t{*x} + *length > width) {
            report.fault = "row " + std::to_string(row) + ": the span " + std::to_string(*x) + " + " +
                           std::to_string(*length) + " runs past the width " + std::to_string(width);
            break;
        }
    }
    report.bytes = r.Offset();
    return report;
}

// Never written, so every page of it is the system's one page of zeros: runs of background
// are copied from memory that stays in the cache.
const std::uint8_t kZeroBlock[kZeroBlockSize] = {};

bool ImagePieces(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                 std::vector<std::span<const std::uint8_t>>& pieces) {
    pieces.clear();
    if (records.size() / kEmptyRowSize < height) return false;
    return detail::ListPieces(records, width, height, kZeroBlock, kZeroBlockSize, pieces);
}

}  // namespace zel
