/*
 * Turns images of a bank into PNGs for other programs and takes a paint program's saves back in. A
 * copy pastes the picked cells into one sheet and encodes it in memory. The paint round trip has
 * an order: PaintOut writes a file and registers its bytes with the viewer's paint loop, and
 * PaintSaveOf later asks that same loop whether the file now holds a new save, and for which
 * image. Failures come back as an empty optional, in some cases with a text in `error`.
 */
#include "zelview/core/Outside.h"

#include <algorithm>
#include <tuple>

#include "convert/ImageSource.h"
#include "convert/PngFile.h"
#include "convert/Sheet.h"
#include "io/FileIo.h"
#include "io/Utf8Path.h"
#include "zelview/core/ExportReport.h"

namespace zelview {

std::optional<std::vector<std::uint8_t>> SelectionPng(const CDocument& doc, const std::vector<std::uint64_t>& picks,
                                                      const picture::Palette& palette,
                                                      const std::function<const Cell&(std::uint64_t)>& cellOf, std::string& error) {
    // An empty selection gives nothing and leaves `error` untouched.
    if (picks.empty()) return std::nullopt;
    const std::uint32_t w = doc.CellWidth(), h = doc.CellHeight();
    // The clipboard holds its picture whole: a picture too large to hold is refused before
    // anything is decoded (Export Selected writes it row by row instead).
    if (const auto refused = ClipboardRefusal(picks.front(), picks.size(), w, h)) {
        error = *refused;
        return std::nullopt;
    }
    const convert::CSheet layout(picks.size(), w, h);
    // One byte a pixel, the cells side by side: 3 picks of 16 x 8 make a sheet 48 wide and 8 high,
    // 384 bytes.
    std::vector<std::uint8_t> sheet(std::size_t{w} * picks.size() * h);
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const Cell& cell = cellOf(picks[i]);
        // One broken cell ends the whole copy, so no sheet with a gap goes out. The text names the
        // image by its number in the bank, not by its place in the selection.
        if (!cell.fault.empty()) {
            error = "image " + std::to_string(picks[i]) + ": " + cell.fault;
            return std::nullopt;
        }
        layout.Paste(sheet, i, cell.pixels);
    }
    std::vector<std::uint8_t> png;
    const auto width = static_cast<std::uint32_t>(std::size_t{w} * picks.size());
    if (!picture::WriteIndexedPng(sheet, width, h, palette, true, png)) {
        error = "Copy: memory is short";
        return std::nullopt;
    }
    return png;
}

// Sorts by the text before the number, the count of its digits, then the digits: spr2 gives
// ("spr", 1, "2") and spr10 ("spr", 2, "10"), so 2 comes first. Folder and extension take no part.
void SortByNumber(std::vector<std::string>& paths) {
    const auto key = [](const std::string& path) {
        const std::string stem = tool::Utf8FromPath(tool::PathFromUtf8(path).stem());
        std::size_t digits = stem.size();
        while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
        // The number's digits, past leading zeros, compared by length and then as text: no
        // overflow however long.
        std::string number = stem.substr(digits);
        // With zeros alone, or no digits, the search finds nothing and the bound to the size
        // erases the lot: spr, spr0 and spr00 share one key.
        number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
        return std::tuple(stem.substr(0, digits), number.size(), number);
    };
    // Equal keys, such as spr7 and spr007, keep the order they came in.
    std::stable_sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
}

std::optional<std::string> PaintOut(CViewer& viewer, const std::string& folder, std::uint64_t k, std::string& error) {
    const CEditDocument* doc = viewer.EditDoc();
    if (!doc || k >= doc->Count()) return std::nullopt;
    // An image too large to hold goes out row by row, from its records, never decoded whole.
    const bool large = std::uint64_t{doc->CellWidth()} * doc->CellHeight() > kClipboardMost;
    std::unique_ptr<convert::IRowCursor> rows;
    Cell cell;
    std::string why;
    if (large) {
        convert::CEditModelSource source(doc->Model());
        rows = source.Rows(k, why);
    } else {
        cell = doc->Read(k);
        why = cell.fault;
    }
    // The two ways fail differently: a large image by having no row cursor, a small one by the
    // fault text of its cell.
    if ((large && !rows) || (!large && !why.empty())) {
        error = "image " + std::to_string(k) + ": " + why;
        return std::nullopt;
    }
    const std::string stem = doc->Path().empty() ? std::string("untitled") : tool::Utf8FromPath(tool::PathFromUtf8(doc->Path()).stem());
    const std::string name = stem + "-" + std::to_string(k) + ".png";
    const std::string path = tool::Utf8FromPath(tool::PathFromUtf8(folder) / tool::PathFromUtf8(name));
    std::vector<std::uint8_t> png;
    const bool written =
        large ? convert::StreamPng(path, true, doc->CellWidth(), doc->CellHeight(), viewer.Palette(), true,
                                   [&rows](std::span<std::uint8_t> row) { return rows->Next(row); })
              : convert::ReplaceWithPng(path, cell.pixels, doc->CellWidth(), doc->CellHeight(), viewer.Palette(), true, png);
    if (!written) {
        error = name + ": cannot be written";
        return std::nullopt;
    }
    // What was written, to tell the paint program's saves from it.
    if (large)
        if (const auto file = tool::ReadWholeFile(path)) png.assign(file->Bytes().begin(), file->Bytes().end());
    viewer.PaintLoop().Track(path, k, std::move(png));
    return path;
}

std::optional<PaintSave> PaintSaveOf(CViewer& viewer, const std::string& path) {
    const auto file = tool::ReadWholeFile(path);
    if (!file) return std::nullopt;
    // The loop decides from the path and the bytes whether this is a save to take; otherwise the
    // change is passed over.
    const auto k = viewer.PaintLoop().NewSave(path, file->Bytes());
    if (!k) return std::nullopt;
    PaintSave save;
    save.image = *k;
    std::string why;
    if (!picture::ReadPng(file->Bytes(), {}, save.picture, why)) return std::nullopt;
    // Marked as taken only once the PNG has decoded. Marking it earlier would make a half-written
    // file count as a save already dealt with.
    viewer.PaintLoop().Taken(path, file->Bytes());
    return save;
}

}  // namespace zelview
