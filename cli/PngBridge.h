#pragma once
// The trip between a bank and indexed PNG files, exact in both directions: export writes
// each image's indices as they are, with a palette for the eye only; import takes the
// indices a PNG stores and writes the same bank a pack of raw files with those indices
// would write. Both report what they handled as "N ... from M ..." and name every image or
// file they could not handle on `err`.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "picture/Palette.h"

namespace zeltool {

struct ExportJob {
    std::string bank;
    std::string base;                  // NAME<n>.png, unless a sheet is written
    std::optional<std::string> sheet;  // all the images of the range into this one file
    std::uint32_t columns = 16;        // of the sheet
    std::uint32_t from = 0, to = 0;    // as the bank check left them; walked in ascending order
    picture::Palette palette{};
    bool transparentZero = true;       // a tRNS chunk that makes index 0 transparent
};

struct ImportJob {
    std::string output;
    std::string base;
    std::uint32_t from = 0;
    std::optional<std::uint32_t> to;   // default: the last n with every file from `from` to n
    std::optional<std::string> sheet;  // the cells of this one file instead of a series
    std::uint32_t width = 0, height = 0;  // of a sheet's cells
    std::optional<std::uint64_t> count;   // of a sheet's cells, default all of them
    std::optional<picture::Palette> palette;  // to look up the colours of RGB files
};

// What an export or import handled, of how many.
struct Outcome {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool Complete() const { return done == total; }
};

// The largest index of a series that import walks by default, as zelmerge's.
inline constexpr std::uint32_t kImportMaxIndex = 9999;

// Writes the images; prints the result line on `out`.
Outcome ExportPng(const ExportJob& job, std::FILE* out, std::FILE* err);
// Builds the bank only when every PNG was accepted; prints the result line on `out`.
Outcome ImportPng(const ImportJob& job, std::FILE* out, std::FILE* err);

}  // namespace zeltool
