#pragma once
// zeltool recolour: a bank moved to another palette (convert/Recolour.h), worded for a terminal.
#include <cstdio>
#include <optional>
#include <string>

#include "picture/ColourRules.h"

namespace zeltool {

struct RecolourWords {
    std::string bank, from, to;
    std::optional<std::string> output;
    picture::ColourOptions colours;
    bool force = false;  // --force: a read-only target replaced too
};

// An exit status: 0 written, 1 refused (the bank as it was), 2 a palette that can't be read.
int RunRecolour(const RecolourWords& words, std::FILE* out, std::FILE* err);

}  // namespace zeltool
