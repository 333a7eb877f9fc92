// The registry of palette formats: the order in which a file's content is held against them,
// and their names.
#include "picture/PaletteFormats.h"

#include <algorithm>
#include <cctype>

#include "picture/PaletteCodec.h"

namespace picture {

namespace {

// Formats with a signature first; then text by its first line; then the binary layouts that
// have nothing but their size (a 768- or 772-byte file can't be an 8-bit PCX file, which is
// at least its header and its 769-byte palette area).
const PaletteCodec* const kCodecs[] = {&kRiffCodec,     &kPngCodec, &kJascCodec, &kGimpCodec, &kPaintNetCodec,
                                       &kHexCodec,      &kActCodec, &kRawCodec,  &kPcxCodec};

const PaletteCodec& CodecOf(PaletteFormat format) {
    for (const PaletteCodec* codec : kCodecs)
        if (codec->format == format) return *codec;
    return kRiffCodec;
}

}  // namespace

PaletteRead ReadPaletteFile(std::span<const std::uint8_t> file) {
    if (file.empty()) return {std::nullopt, "an empty file: no palette"};
    for (const PaletteCodec* codec : kCodecs) {
        if (!codec->is(file)) continue;
        PaletteColours palette;
        std::string error;
        if (!codec->read(file, palette, error)) {
            // A PCX file's refusals name it already; "cut short" follows the name without a colon.
            if (codec->format == PaletteFormat::kPcx) return {std::nullopt, error};
            return {std::nullopt, std::string(codec->name) + (error.starts_with("cut short") ? " " : ": ") + error};
        }
        palette.format = codec->format;
        return {std::move(palette), {}};
    }
    return {std::nullopt, "not a palette: no RIFF, PNG, PCX, JASC-PAL or GIMP header, no lines of hex colours; " +
                              GroupedCount(file.size()) + (file.size() == 1 ? " byte" : " bytes") +
                              " is no raw palette size (768 or 772)"};
}

PaletteRead ReadPaletteFileAs(std::span<const std::uint8_t> file, PaletteFormat as) {
    const PaletteCodec& codec = CodecOf(as);
    // The two tables of 768 bytes are told apart by content alone; named, either is taken.
    const bool table = file.size() == kRgbTableSize && (as == PaletteFormat::kAct || as == PaletteFormat::kRaw);
    if (!table && !codec.is(file)) return {std::nullopt, "not " + std::string(codec.name)};
    PaletteColours palette;
    std::string error;
    if (!codec.read(file, palette, error)) return {std::nullopt, std::string(codec.name) + ": " + error};
    palette.format = codec.format;
    return {std::move(palette), {}};
}

std::optional<PaletteFormat> PaletteFormatOfInputWord(std::string_view word) {
    if (word == "vga") return PaletteFormat::kRaw;
    for (const PaletteCodec* codec : kCodecs)
        if (codec->format != PaletteFormat::kRaw && word == codec->word) return codec->format;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> WritePaletteFile(const PaletteColours& palette, PaletteFormat format) {
    const PaletteCodec& codec = CodecOf(format);
    if (!codec.write || palette.count < 1 || palette.count > kPaletteEntries) return std::nullopt;
    return codec.write(palette);
}

const char* PaletteFormatName(PaletteFormat format) { return CodecOf(format).name; }
const char* PaletteFormatWord(PaletteFormat format) { return CodecOf(format).word; }

std::optional<PaletteFormat> PaletteFormatOfWord(std::string_view word) {
    for (const PaletteCodec* codec : kCodecs)
        if (codec->write && word == codec->word) return codec->format;
    return std::nullopt;
}

std::optional<PaletteFormat> PaletteFormatOfName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find_first_of("/\\", dot) != std::string_view::npos) return std::nullopt;
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const struct {
        const char* ext;
        PaletteFormat format;
    } kExtensions[] = {{"pal", PaletteFormat::kRiff}, {"gpl", PaletteFormat::kGimp}, {"act", PaletteFormat::kAct},
                       {"txt", PaletteFormat::kPaintNet}, {"hex", PaletteFormat::kHex}, {"png", PaletteFormat::kPng}};
    for (const auto& e : kExtensions)
        if (ext == e.ext) return e.format;
    return std::nullopt;
}

std::vector<PaletteFormat> WrittenPaletteFormats() {
    return {PaletteFormat::kRiff, PaletteFormat::kJasc,     PaletteFormat::kGimp, PaletteFormat::kAct,
            PaletteFormat::kPaintNet, PaletteFormat::kHex, PaletteFormat::kPng};
}

}  // namespace picture
