// Writes the program icon as PNG files for the desktop's icon theme: make_icons DIR writes
// DIR/16.png, DIR/32.png and DIR/48.png, drawn by the same code as the window icon.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/Resources.h"

namespace {

// True only if the file opens, libpng finishes without an error and the close succeeds; a failure
// after the open leaves a partial file behind.
bool WritePng(const std::string& path, const platform::IconImage& icon) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<png_byte> rgba(static_cast<std::size_t>(icon.size * icon.size * 4));
    // Each pixel is a word with alpha in the top byte, while PNG wants the bytes in the order R,
    // G, B, A: 0x80FF4020 becomes FF 40 20 80.
    for (std::size_t i = 0; i < icon.argb.size(); ++i) {
        const std::uint32_t p = icon.argb[i];
        rgba[4 * i] = static_cast<png_byte>(p >> 16);
        rgba[4 * i + 1] = static_cast<png_byte>(p >> 8);
        rgba[4 * i + 2] = static_cast<png_byte>(p);
        rgba[4 * i + 3] = static_cast<png_byte>(p >> 24);
    }
    // The row pointers point into rgba, so it must not be resized before the write ends. Both
    // vectors are built before setjmp, so a jump out of libpng skips no destructor.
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
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the file is closed even when ok is false; it also flushes
    // buffered data, so a full disk may show only here.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icons DIR\n", stderr);
        return 2;
    }
    // The first failure ends the run, leaving the smaller sizes already written in place.
    for (int size : {16, 32, 48}) {
        const std::string path = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
        if (!WritePng(path, tool::DrawToolIcon(size))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
