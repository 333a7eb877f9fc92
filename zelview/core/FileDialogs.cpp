/*
 * Answers what a file dialog lists, what it adds to a bare name, and which folder and name it
 * starts with, from fixed tables and path arithmetic alone. The kinds shared by several dialogs
 * are constants, and the palette kinds are built at each call from the formats the picture library
 * writes. The offered names and folders pass through CSettings::FullPath first, then are cut and
 * joined as filesystem paths. Text is UTF-8 on both sides, converted by the Utf8Path helpers.
 * Nothing is kept between calls.
 */
#include "zelview/core/FileDialogs.h"

#include <algorithm>
#include <filesystem>

#include "io/Utf8Path.h"
#include "picture/PaletteFormats.h"
#include "zelview/core/Settings.h"

namespace zelview {

namespace {
const FileKind kBanks{"ZEL Banks", {"*.zel"}};
const FileKind kPcx{"PCX Files", {"*.pcx"}};
const FileKind kPng{"PNG Files", {"*.png"}};
const FileKind kGif{"GIF Files", {"*.gif"}};
const FileKind kPalettes{"Palette Files", {"*.pal", "*.gpl", "*.act", "*.txt", "*.hex", "*.png", "*.pcx"}};
const FileKind kAll{"All Files", {"*"}};

// The name a palette file of each written format usually has.
std::string PatternOf(picture::PaletteFormat format) {
    using F = picture::PaletteFormat;
    switch (format) {
        case F::kGimp: return "*.gpl";
        case F::kAct: return "*.act";
        case F::kPaintNet: return "*.txt";
        case F::kHex: return "*.hex";
        case F::kPng: return "*.png";
        case F::kPcx: return "*.pcx";
        default: return "*.pal";  // RIFF, JASC-PAL and the raw 6-bit palette
    }
}
}  // namespace

std::vector<FileKind> KindsOf(FileDialog dialog) {
    // A case for each dialog and no default; the return after the switch answers a value outside
    // the enumeration.
    switch (dialog) {
        case FileDialog::kOpen: return {{"Banks and Pictures", {"*.zel", "*.pcx", "*.png"}}, kBanks, kPcx, kPng, kAll};
        case FileDialog::kSaveBank: return {kBanks};
        case FileDialog::kInsertImages: return {kPng, kAll};
        case FileDialog::kExportSelected: return {kPng};
        case FileDialog::kExportAnimation: return {kGif};
        case FileDialog::kLoadPalette: return {kPalettes, kAll};
        case FileDialog::kSavePng: return {kPng};
        case FileDialog::kSavePcx: return {kPcx};
    }
    return {kAll};
}

std::vector<FileKind> PaletteExportKinds() {
    std::vector<FileKind> kinds;
    for (const picture::PaletteFormat f : picture::WrittenPaletteFormats()) {
        std::string name = picture::PaletteFormatName(f);
        // Without a space, find gives npos, and npos + 1 wraps to 0, so nothing is erased and the
        // name stays whole.
        name.erase(0, name.find(' ') + 1);  // "a RIFF palette" -> "RIFF palette"
        // Only a to z is raised, by arithmetic rather than by locale: "hex colour list" becomes
        // "Hex colour list".
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        kinds.push_back({name, {PatternOf(f)}});
    }
    return kinds;
}

std::string ExtensionOf(FileDialog dialog) {
    switch (dialog) {
        case FileDialog::kSaveBank: return "zel";
        case FileDialog::kExportSelected: return "png";
        case FileDialog::kExportAnimation: return "gif";
        case FileDialog::kSavePng: return "png";
        case FileDialog::kSavePcx: return "pcx";
        default: return {};
    }
}

bool IsPngName(const std::string& path) {
    // Shorter names leave here because size() - 4 is unsigned and would wrap; ".png" alone, at
    // exactly four, passes.
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    // Only A to Z is folded, so the bytes of other UTF-8 characters pass through unchanged.
    std::transform(end.begin(), end.end(), end.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return end == ".png";
}

std::string OfferedName(const std::string& about, const std::string& extension) {
    std::filesystem::path path = tool::PathFromUtf8(CSettings::FullPath(about.empty() ? std::string("untitled") : about));
    // Only the last extension is exchanged, so "a.b.zel" with "gif" gives "a.b.gif".
    path.replace_extension(tool::PathFromUtf8("." + extension));
    return tool::Utf8FromPath(path);
}

std::string OfferedCopyName(const std::string& source) {
    std::filesystem::path path = tool::PathFromUtf8(CSettings::FullPath(source.empty() ? std::string("untitled.png") : source));
    const std::filesystem::path extension = path.extension();
    path.replace_filename(tool::PathFromUtf8(tool::Utf8FromPath(path.stem()) + "-drawn"));
    path.replace_extension(extension);
    return tool::Utf8FromPath(path);
}

std::string StartFolder(const std::string& about) {
    if (about.empty()) return {};
    // Made full before its parent is taken: a bare "game.pal" has no parent path of its own.
    return tool::Utf8FromPath(tool::PathFromUtf8(CSettings::FullPath(about)).parent_path());
}

}  // namespace zelview
