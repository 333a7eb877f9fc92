#pragma once
// zeltool sort: a bank's palette sorted with the picture kept (convert/SortBank.h), worded for
// a terminal.
#include <cstdio>
#include <optional>
#include <string>

namespace zeltool {

struct SortWords {
    std::string bank, palette, by, paletteOut;
    std::optional<std::string> range, reserve, format, output;
    bool force = false;  // --force: read-only targets replaced too
};

// An exit status: 0 written, 1 refused (both files as they were), 2 a word or a palette that
// can't be read.
int RunSort(const SortWords& words, std::FILE* out, std::FILE* err);

}  // namespace zeltool
