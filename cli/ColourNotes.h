#pragma once
// What import tells of the colour rules, shared by the PNG and GIF imports: the rules that
// --palette names, and the notes of the files (or frames) matched by colour or remapped.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/DialogDriver.h"
#include "cli/PngBridge.h"
#include "tool/Series.h"
#include "picture/ColourRules.h"

namespace zeltool {

// The rules against --palette, when it is given.
inline std::optional<picture::CColourRules> PaletteRules(const ImportJob& job) {
    if (!job.palette) return std::nullopt;
    return picture::CColourRules(*job.palette, picture::kPaletteEntries, job.paletteName, false, job.colours);
}

// The notes of the files (or a GIF's frames) that were matched by colour or remapped: every
// line of the first ten, then one line that counts the rest.
class CNotes {
public:
    explicit CNotes(std::string what = "files") : m_what(std::move(what)) {}
    static constexpr std::size_t kNamed = 10;
    void Add(std::FILE* err, const std::string& name, const std::vector<std::string>& notes) {
        if (notes.empty()) return;
        if (++m_files > kNamed) return;
        for (const auto& note : notes) PutLine(err, "zeltool: " + name + ": " + note);
    }
    void Finish(std::FILE* err) const {
        if (m_files > kNamed)
            PutLine(err, "zeltool: " + tool::Num(m_files - kNamed) + " more " + m_what + " were matched by colour or remapped");
    }

private:
    std::string m_what;
    std::uint64_t m_files = 0;
};

}  // namespace zeltool
