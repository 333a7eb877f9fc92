#pragma once
// One indexed PNG into a file that replaces its target only once it is whole: a sheet, an
// image zelview exports on its own.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "io/FileIo.h"
#include "picture/Palette.h"
#include "picture/Png.h"

namespace convert {

// False, with the target as it was, when the PNG cannot be encoded or the file written.
// `png` keeps the file's bytes.
inline bool ReplaceWithPng(const std::string& name, std::span<const std::uint8_t> pixels, std::uint32_t width,
                           std::uint32_t height, const picture::Palette& palette, bool transparentZero,
                           std::vector<std::uint8_t>& png, picture::PngCompression compression = picture::PngCompression::kDefault) {
    tool::CReplaceFile file;
    return picture::WriteIndexedPng(pixels, width, height, palette, transparentZero, png, compression) && file.Open(name) &&
           file.File().WriteAll(png) && file.Commit();
}
inline bool ReplaceWithPng(const std::string& name, std::span<const std::uint8_t> pixels, std::uint32_t width,
                           std::uint32_t height, const picture::Palette& palette, bool transparentZero,
                           picture::PngCompression compression = picture::PngCompression::kDefault) {
    std::vector<std::uint8_t> png;
    return ReplaceWithPng(name, pixels, width, height, palette, transparentZero, png, compression);
}

// The rows `next` gives, one after another, as an indexed PNG of width x height into `name`,
// for an image too large to hold, put in place only once it is whole: synced, or where it is
// one of a series (`synced` false) left for the caller to sync its folder after the last.
bool StreamPng(const std::string& name, bool synced, std::uint32_t width, std::uint32_t height,
               const picture::Palette& palette, bool transparentZero,
               const std::function<bool(std::span<std::uint8_t> row)>& next,
               picture::PngCompression compression = picture::PngCompression::kDefault, std::string* why = nullptr);

}  // namespace convert
