#include "cli/PaletteCommand.h"

#include <vector>

#include "cli/DialogDriver.h"
#include "cli/ExitStatus.h"
#include "io/FileIo.h"
#include "picture/ColourRules.h"

namespace zeltool {

namespace {


std::string HexColour(const picture::PaletteColours& p, std::size_t i) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned{p.colours[3 * i]}, unsigned{p.colours[3 * i + 1]},
                  unsigned{p.colours[3 * i + 2]});
    return text;
}

std::string Colours(std::size_t n) { return std::to_string(n) + (n == 1 ? " colour" : " colours"); }

// The entries whose alpha `format` does not keep (a colour table keeps one transparent index).
std::vector<std::size_t> AlphaLost(const picture::PaletteColours& p, picture::PaletteFormat format) {
    using picture::PaletteFormat;
    std::vector<std::size_t> lost;
    if (format == PaletteFormat::kJasc || format == PaletteFormat::kPaintNet || format == PaletteFormat::kPng) return lost;
    bool transparentKept = false;
    for (std::size_t i = 0; i < p.count; ++i) {
        if (p.alpha[i] == 0xFF) continue;
        if (format == PaletteFormat::kAct && p.alpha[i] == 0 && !transparentKept) {
            transparentKept = true;
            continue;
        }
        lost.push_back(i);
    }
    return lost;
}

std::string FileStem(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::optional<picture::PaletteColours> ReadPaletteOption(const std::string& name, std::FILE* err) {
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        PutLine(err, "zeltool: " + name + ": " + (tool::PathExists(name) ? "cannot be read" : "File not found"));
        return std::nullopt;
    }
    auto read = picture::ReadPaletteFile(file->Bytes());
    if (!read.palette) {
        PutLine(err, "zeltool: " + name + ": " + read.error);
        return std::nullopt;
    }
    if (!read.palette->note.empty()) PutLine(err, "zeltool: " + name + ": " + read.palette->note);
    return std::move(read.palette);
}

bool LoadPalette(const std::string& name, picture::Palette& palette, std::FILE* err, std::size_t* entries) {
    const auto read = ReadPaletteOption(name, err);
    if (!read) return false;
    palette = read->colours;
    if (entries) *entries = read->count;
    return true;
}

int RunPalette(const std::string& in, const std::optional<std::string>& outName, const std::optional<std::string>& format,
               std::FILE* out, std::FILE* err) {
    std::optional<picture::PaletteFormat> target;
    if (format) {
        target = picture::PaletteFormatOfWord(*format);
        if (!target) {
            PutLine(err, Naming("--format", *format) + "Please name riff, jasc, gpl, act, txt, hex or png.");
            return kExitUsage;
        }
    } else if (outName) {
        target = picture::PaletteFormatOfName(*outName);
        if (!target) {
            PutLine(err, "zeltool: " + *outName + ": its extension names no palette format: name one with --format "
                         "riff|jasc|gpl|act|txt|hex|png");
            return kExitUsage;
        }
    }
    auto palette = ReadPaletteOption(in, err);
    if (!palette) return kExitShort;
    if (!outName) {
        PutLine(out, in + ": " + picture::PaletteFormatName(palette->format) + " of " + Colours(palette->count));
        // Every colour at more than one index, at its first.
        for (std::size_t i = 0; i < palette->count; ++i) {
            std::vector<std::size_t> at;
            bool first = true;
            for (std::size_t j = 0; j < palette->count; ++j) {
                if (std::equal(&palette->colours[3 * i], &palette->colours[3 * i] + 3, &palette->colours[3 * j])) {
                    if (j < i) first = false;
                    at.push_back(j);
                }
            }
            if (first && at.size() > 1) PutLine(out, HexColour(*palette, i) + " stands at indices " + picture::NumberList(at));
        }
        std::size_t clear = 0;
        for (std::size_t i = 0; i < palette->count; ++i)
            if (palette->alpha[i] != 0xFF) ++clear;
        if (clear > 0) PutLine(out, std::to_string(clear) + (clear == 1 ? " entry has" : " entries have") + " alpha below opaque");
        return kExitOk;
    }
    if (palette->name.empty()) palette->name = FileStem(*outName);
    const auto bytes = picture::WritePaletteFile(*palette, *target);
    if (!bytes) {
        PutLine(err, "zeltool: " + *outName + ": not written");
        return kExitShort;
    }
    tool::CReplaceFile file;
    if (!file.Open(*outName) || !file.File().WriteAll(*bytes) || !file.Sync() || !file.Commit()) {
        PutLine(err, "zeltool: " + *outName + ": cannot be written");
        return kExitShort;
    }
    const auto lost = AlphaLost(*palette, *target);
    if (!lost.empty())
        PutLine(err, "zeltool: " + *outName + ": " + picture::PaletteFormatName(*target) +
                         (*target == picture::PaletteFormat::kAct ? " holds one transparent index" : " holds no alpha") +
                         ": the alpha of " + (lost.size() == 1 ? "entry " : "entries ") + picture::NumberList(lost) + " is left out");
    PutLine(out, *outName + ": " + picture::PaletteFormatName(*target) + " of " + Colours(palette->count) + " written");
    return kExitOk;
}

}  // namespace zeltool
