// Writes the program icon as PNG files for the desktop's icon theme: make_icons DIR writes
// DIR/16.png, DIR/32.png and DIR/48.png, drawn by the same code as the window icon, and
// DIR/zeltools.ico with the same three pictures for the Windows programs' icon resource.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tool/Resources.h"

namespace {

// Returns true only if libpng reported no error and the file closed properly. A file that could be
// opened but not completed stays on disk.
bool WritePng(const std::string& path, const platform::IconImage& icon) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<png_byte> rgba(static_cast<std::size_t>(icon.size * icon.size * 4));
    // Reorders each 0xAARRGGBB value into the bytes R, G, B, A: 0xFF000080 becomes 00 00 80 FF.
    for (std::size_t i = 0; i < icon.argb.size(); ++i) {
        const std::uint32_t p = icon.argb[i];
        rgba[4 * i] = static_cast<png_byte>(p >> 16);
        rgba[4 * i + 1] = static_cast<png_byte>(p >> 8);
        rgba[4 * i + 2] = static_cast<png_byte>(p);
        rgba[4 * i + 3] = static_cast<png_byte>(p >> 24);
    }
    // The rows point into rgba, which must not be resized from here on. Both vectors are built
    // before setjmp, so a jump back skips none of their destructors.
    std::vector<png_bytep> rows;
    for (int y = 0; y < icon.size; ++y) rows.push_back(rgba.data() + static_cast<std::size_t>(y * icon.size * 4));
    // libpng reports errors by jumping back here.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(icon.size), static_cast<png_uint_32>(icon.size), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    } else {
        ok = false;
    }
    // Reached after success and after a jump back alike, so the libpng structures are released
    // either way.
    png_destroy_write_struct(&png, &info);
    // fclose writes out the buffered rest, so a full disk may show up only here. It stands first
    // in the condition so that the file is closed even when ok is false.
    return std::fclose(file) == 0 && ok;
}

// Low byte first, as icon files need it: 0x1234 is stored as 34 12. Bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, unsigned v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

// One picture of an icon file: a 32-bit bitmap header (its height counts the colour and
// the mask rows), the colours bottom-up as BGRA, then the 1-bit mask (set: transparent).
std::vector<std::uint8_t> IconEntry(const platform::IconImage& icon) {
    const auto size = static_cast<unsigned>(icon.size);
    // Mask rows are padded to whole 4-byte units: 16 and 32 pixels take 4 bytes, 48 pixels take 8.
    const unsigned maskStride = (size + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, size);
    Put32(out, 2 * size);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // Bytes of colours and mask together: for size 16, 1024 + 64 = 1088.
    Put32(out, size * size * 4 + maskStride * size);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    // Testing before the decrement lets the unsigned y run from size - 1 down to 0 and stop there.
    // Put32 stores the low byte first, which turns 0xAARRGGBB into B, G, R, A.
    for (unsigned y = size; y-- > 0;)
        for (unsigned x = 0; x < size; ++x) Put32(out, icon.argb[y * size + x]);
    for (unsigned y = size; y-- > 0;) {
        std::vector<std::uint8_t> row(maskStride, 0);
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
        for (unsigned x = 0; x < size; ++x)
            if ((icon.argb[y * size + x] >> 24) == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Lays the file out as a 6-byte header, one 16-byte directory record per picture, then the
// pictures themselves.
bool WriteIco(const std::string& path, const std::vector<platform::IconImage>& icons) {
    std::vector<std::uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);  // an icon, not a cursor
    Put16(file, static_cast<unsigned>(icons.size()));
    std::vector<std::vector<std::uint8_t>> entries;
    for (const auto& icon : icons) entries.push_back(IconEntry(icon));
    // Three pictures put the first at 6 + 48 = 54; the 16-pixel entry takes 40 + 1088 = 1128
    // bytes, so the second starts at 1182.
    auto offset = static_cast<unsigned>(6 + 16 * icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // Width and height have one byte each, which is enough for 16, 32 and 48.
        file.push_back(static_cast<std::uint8_t>(icons[i].size));
        file.push_back(static_cast<std::uint8_t>(icons[i].size));
        file.push_back(0);  // no palette
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, static_cast<unsigned>(entries[i].size()));
        Put32(file, offset);
        offset += static_cast<unsigned>(entries[i].size());
    }
    // Must follow the order of the directory records, since their offsets were added up that way.
    for (const auto& e : entries) file.insert(file.end(), e.begin(), e.end());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

// Exits with 2 for wrong usage and 1 at the first file that fails, leaving the earlier ones in
// place. DIR must already exist, because fopen creates no directories.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icons DIR\n", stderr);
        return 2;
    }
    std::vector<platform::IconImage> icons;
    for (int size : {16, 32, 48}) {
        // Each picture is kept after its PNG is written, so the icon file gets the same pixels.
        icons.push_back(tool::DrawToolIcon(size));
        const std::string path = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
        if (!WritePng(path, icons.back())) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string ico = std::string(argv[1]) + "/zeltools.ico";
    if (!WriteIco(ico, icons)) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", ico.c_str());
        return 1;
    }
    return 0;
}
