#pragma once
// What both windows' file dialogs offer and where they start, made once: the kinds of file
// each dialog lists (a window writes them as its dialog's filter), the folder a dialog starts
// in (the folder of the file it is about) and the name it offers (BANK.gif beside the bank).
#include <string>
#include <vector>

namespace zelview {

struct FileKind {
    std::string name;                   // "ZEL Banks"
    std::vector<std::string> patterns;  // "*.zel"
};

enum class FileDialog { kOpen, kSaveBank, kInsertImages, kExportSelected, kExportAnimation, kLoadPalette, kSavePng, kSavePcx };
// The kinds a dialog lists, the first chosen at the start ("All Files" last where a dialog
// opens a file).
std::vector<FileKind> KindsOf(FileDialog dialog);
// The extension a file written through `dialog` gets when its name has none ("zel"; empty
// for a dialog that opens).
std::string ExtensionOf(FileDialog dialog);

// Export Palette As: a kind a format, in the order of picture::WrittenPaletteFormats(), so
// that the kind chosen is the format ("RIFF palette (*.pal)").
std::vector<FileKind> PaletteExportKinds();

// A picture dropped or inserted is a PNG file by its name, in any case (".png", ".PNG", ".Png").
bool IsPngName(const std::string& path);

// The path a save dialog offers: `about`'s name with `extension` in its folder
// ("sprites.zel" -> "sprites.gif"; "" -> "untitled.gif"), as a full path.
std::string OfferedName(const std::string& about, const std::string& extension);
// The path Save As offers for a picture drawn on as a copy of `source`: beside it, never it
// ("hero.png" -> "hero-drawn.png").
std::string OfferedCopyName(const std::string& source);
// The folder a dialog about `about` starts in: its folder, as a full path; empty for none,
// where the window's own choice stands.
std::string StartFolder(const std::string& about);

}  // namespace zelview
