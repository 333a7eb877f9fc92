/*
 * Reads palette files for the command line, and either tells what one holds or edits it and writes
 * it in another format. A palette goes from ReadPaletteOption through ApplyEdits to
 * WritePaletteFile, and the bytes then replace OUT. The indices of --set, --swap and --ramp all
 * pass through IndexWord, which holds them to the 256 entries. The format given to
 * SetInputPaletteFormat stays for the whole process, so it has to be set before the first palette
 * is read. Refused option words end with kExitUsage, a failed read or write with kExitShort.
 */
#include "cli/PaletteCommand.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cli/DialogDriver.h"
#include "cli/ExitStatus.h"
#include "cli/Replacing.h"
#include "io/FileIo.h"
#include "picture/ColourRules.h"
#include "picture/PaletteEdit.h"
#include "tool/UnsignedParse.h"
#include "tool/Series.h"

namespace zeltool {

namespace {


std::string HexColour(const picture::PaletteColours& p, std::size_t i) {
    // Exactly "#rrggbb" and the closing zero: 1 + 6 + 1 = 8 characters.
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
    // These three keep the alpha of each entry, so nothing is lost.
    if (format == PaletteFormat::kJasc || format == PaletteFormat::kPaintNet || format == PaletteFormat::kPng) return lost;
    bool transparentKept = false;
    for (std::size_t i = 0; i < p.count; ++i) {
        if (p.alpha[i] == 0xFF) continue;
        // The first fully clear entry becomes the colour table's transparent index. With alpha 0
        // at entries 2 and 5 and alpha 128 at 3, entry 2 is kept and 3 and 5 are lost: a
        // half-clear entry never takes the place.
        if (format == PaletteFormat::kAct && p.alpha[i] == 0 && !transparentKept) {
            transparentKept = true;
            continue;
        }
        lost.push_back(i);
    }
    return lost;
}

// The file's name without its folder and last extension: "art/hero.v2.pal" gives "hero.v2". Both
// kinds of slash end a folder. A name whose only dot comes first, such as ".pal", stays whole, so
// the stem is not empty.
std::string FileStem(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::optional<std::size_t> IndexWord(const std::string& text) {
    const auto n = tool::ParseUnsigned(text);
    // The callers use the result as an offset into 256 entries without a further check.
    if (!n || *n > 255) return std::nullopt;
    return std::size_t{*n};
}

// The entries past the count an edit reaches are taken in.
void Reach(picture::PaletteColours& p, std::size_t i) { p.count = std::max(p.count, i + 1); }

// --set, then --swap, then --ramp, each read whole before any is made; false with the
// refusal on err.
bool ApplyEdits(picture::PaletteColours& p, const PaletteEditWords& edits, std::FILE* err) {
    picture::Reserved reserved;
    if (!ReserveOption(edits.reserve, reserved, err)) return false;
    std::vector<std::pair<std::size_t, std::array<std::uint8_t, 3>>> sets;
    if (edits.set) {
        std::size_t from = 0;
        // The bound is inclusive so that a comma at the end is followed by one more, empty item,
        // which is refused; an empty list is refused the same way. The loop ends once the last
        // item has set `from` to size + 1.
        while (from <= edits.set->size()) {
            // Without a further comma, find returns npos and min turns it into the end of the
            // text.
            const std::size_t comma = std::min(edits.set->find(',', from), edits.set->size());
            const std::string item = edits.set->substr(from, comma - from);
            const std::size_t eq = item.find('=');
            const auto index = eq == std::string::npos ? std::nullopt : IndexWord(item.substr(0, eq));
            const auto rgb = eq == std::string::npos ? std::nullopt : picture::ParseHexColour(item.substr(eq + 1));
            if (!index || !rgb) {
                PutLine(err, Naming("--set", *edits.set) + "\"" + item + "\" is not an index from 0 to 255, = and a colour #RRGGBB.");
                return false;
            }
            // An index named twice is kept twice, and the later colour wins when the list is
            // applied in order.
            sets.push_back({*index, *rgb});
            from = comma + 1;
        }
    }
    std::optional<std::pair<std::size_t, std::size_t>> swap;
    if (edits.swap) {
        const std::size_t comma = edits.swap->find(',');
        const auto a = comma == std::string::npos ? std::nullopt : IndexWord(edits.swap->substr(0, comma));
        const auto b = comma == std::string::npos ? std::nullopt : IndexWord(edits.swap->substr(comma + 1));
        if (!a || !b) {
            PutLine(err, Naming("--swap", *edits.swap) + "Please name two indices from 0 to 255 (3,7).");
            return false;
        }
        swap = {*a, *b};
    }
    std::optional<std::pair<std::size_t, std::size_t>> ramp;
    picture::RampSpace space = picture::RampSpace::kOklab;
    if (edits.ramp) {
        // A copy is cut at the colon, so that a refusal can still show the option as typed.
        // "16-31:srgb" gives the word "srgb" and the range "16-31"; without a colon the space
        // stays Oklab.
        std::string range = *edits.ramp;
        const std::size_t colon = range.find(':');
        if (colon != std::string::npos) {
            const std::string word = range.substr(colon + 1);
            if (word == "srgb") space = picture::RampSpace::kSrgb;
            else if (word != "oklab") {
                PutLine(err, Naming("--ramp", *edits.ramp) + "Please name oklab or srgb after the range (16-31:oklab).");
                return false;
            }
            range.resize(colon);
        }
        std::size_t lo = 0, hi = 0;
        std::string why;
        // ParseIndexRange fills `why` when it refuses. A range such as 16-16 passes there and
        // leaves `why` empty, which is how the message below tells the two cases apart.
        if (!ParseIndexRange(range, lo, hi, why) || lo == hi) {
            PutLine(err, Naming("--ramp", *edits.ramp) + (why.empty() ? "A ramp needs two entries or more (16-31)." : why));
            return false;
        }
        ramp = {lo, hi};
    }
    for (const auto& [i, rgb] : sets) {
        for (std::size_t c = 0; c < 3; ++c) p.colours[3 * i + c] = rgb[c];
        // A colour that is set is opaque, whatever alpha the entry had before.
        p.alpha[i] = 0xFF;
        Reach(p, i);
    }
    if (swap) {
        // The swap sees the colours --set has just put in, and the ramp after it sees the swapped
        // ones, so changing the order of these steps changes the result.
        p = picture::Reordered(p, picture::SwapOrder(swap->first, swap->second));
        // A swap may name an entry past the count: with 16 colours, --swap 3,40 raises the count
        // to 41, so that both entries belong to the palette.
        Reach(p, std::max(swap->first, swap->second));
    }
    if (ramp) {
        // Ramp is handed the colours alone, so the alpha of the entries stays as it was; the count
        // is raised separately below.
        picture::Ramp(p.colours, ramp->first, ramp->second, space, reserved);
        Reach(p, ramp->second);
    }
    return true;
}

}  // namespace

// `reserved` is assigned only once the whole list has been read, so a refusal leaves it unchanged
// too.
bool ReserveOption(const std::optional<std::string>& list, std::bitset<picture::kPaletteEntries>& reserved, std::FILE* err) {
    if (!list) return true;
    std::string why;
    const auto read = picture::ParseIndexList(*list, why);
    if (!read) {
        PutLine(err, Naming("--reserve", *list) + why + ".");
        return false;
    }
    reserved = *read;
    return true;
}

// Splits at the first dash, and both sides must be whole indices: "16-31" gives 16 and 31, while
// "16", "16-" and "31-16" are refused. Equal ends are accepted here; a caller that needs two
// entries checks for that itself. `lo` and `hi` are written only on success.
bool ParseIndexRange(const std::string& text, std::size_t& lo, std::size_t& hi, std::string& why) {
    const std::size_t dash = text.find('-');
    const auto a = dash == std::string::npos ? std::nullopt : IndexWord(text.substr(0, dash));
    const auto b = dash == std::string::npos ? std::nullopt : IndexWord(text.substr(dash + 1));
    if (!a || !b || *a > *b) {
        why = "\"" + text + "\" is not a range of indices from 0 to 255 (16-31).";
        return false;
    }
    lo = *a;
    hi = *b;
    return true;
}

namespace {
std::optional<picture::PaletteFormat> g_inputFormat;  // one command a process
}  // namespace

void SetInputPaletteFormat(std::optional<picture::PaletteFormat> format) { g_inputFormat = format; }

std::optional<picture::PaletteColours> ReadPaletteOption(const std::string& name, std::FILE* err) {
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        const std::string why = tool::WhyNotReadable(name);
        PutLine(err, "zeltool: " + name + ": " +
                         (why == "file not found" ? "File not found" : "cannot be read" + (why.empty() ? "" : ": " + why)));
        return std::nullopt;
    }
    // A format that was set overrides detection by content, for every palette read through here.
    auto read = g_inputFormat ? picture::ReadPaletteFileAs(file->Bytes(), *g_inputFormat) : picture::ReadPaletteFile(file->Bytes());
    if (!read.palette) {
        PutLine(err, "zeltool: " + name + ": " + read.error);
        return std::nullopt;
    }
    // 768 bytes of values up to 63 may be a dark colour table as well: the option that says so.
    const bool told = !g_inputFormat && read.palette->format == picture::PaletteFormat::kRaw;
    // A note does not refuse the file. The hint about --palette-format is added only when content
    // alone made the reader choose the raw format.
    if (!read.palette->note.empty())
        PutLine(err, "zeltool: " + name + ": " + read.palette->note + (told ? " (--palette-format act takes them as 8-bit values)" : ""));
    // The palette is a member of `read`, so it would be copied without the explicit move.
    return std::move(read.palette);
}

bool LoadPalette(const std::string& name, picture::Palette& palette, std::FILE* err, std::size_t* entries) {
    const auto read = ReadPaletteOption(name, err);
    if (!read) return false;
    // On a refusal neither `palette` nor `entries` has been touched.
    palette = read->colours;
    if (entries) *entries = read->count;
    return true;
}

int RunPalette(const std::string& in, const std::optional<std::string>& outName, const std::optional<std::string>& format,
               const PaletteEditWords& edits, std::FILE* out, std::FILE* err) {
    std::optional<picture::PaletteFormat> target;
    if (format) {
        // The target is settled before the input is opened, so an unknown format is told as a
        // usage error even when IN is missing too.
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
                // Compares the three colour bytes and leaves alpha out, so an opaque and a clear
                // entry of one colour count as the same. For a colour at 10 and 200, i = 10
                // collects both and prints them; i = 200 meets the earlier 10, clears `first` and
                // prints nothing.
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
    if (!ApplyEdits(*palette, edits, err)) return kExitUsage;
    // A name the input brought is kept; otherwise the output's stem stands in.
    if (palette->name.empty()) palette->name = FileStem(*outName);
    // The bytes are complete before OUT is taken or opened, so a palette that can't be encoded
    // leaves the old file alone.
    const auto bytes = picture::WritePaletteFile(*palette, *target);
    if (!bytes) {
        PutLine(err, "zeltool: " + *outName + ": not written");
        return kExitShort;
    }
    // Held in a local until the function returns, so it spans the whole replacement below.
    const auto lock = TakeForWriting(*outName, edits.force, err);
    if (!lock) return kExitShort;
    tool::CReplaceFile file;
    // The order matters: the data is synced before Commit puts it in place of OUT, and the first
    // step that fails stops the rest, so Commit is never reached after a short write.
    if (!file.Open(*outName) || !file.File().WriteAll(*bytes) || !file.Sync() || !file.Commit()) {
        const std::string why = file.Why();
        PutLine(err, "zeltool: " + *outName +
                         (file.TargetChanged() ? " was changed by another program; nothing was written"
                                               : ": cannot be written" + (why.empty() ? "" : ": " + why)));
        return kExitShort;
    }
    // Told only after the file is in place, as a note: the lost alpha does not change the exit
    // status.
    const auto lost = AlphaLost(*palette, *target);
    if (!lost.empty())
        PutLine(err, "zeltool: " + *outName + ": " + picture::PaletteFormatName(*target) +
                         (*target == picture::PaletteFormat::kAct ? " holds one transparent index" : " holds no alpha") +
                         ": the alpha of " + (lost.size() == 1 ? "entry " : "entries ") + picture::NumberList(lost) + " is left out");
    PutLine(out, *outName + ": " + picture::PaletteFormatName(*target) + " of " + Colours(palette->count) + " written");
    return kExitOk;
}

}  // namespace zeltool
