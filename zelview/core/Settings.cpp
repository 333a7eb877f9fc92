/*
 * Turns typed settings into text by key and back, through the store the window gave. Readers check
 * what they get, since the stored text may be missing, malformed or out of bounds, and then fall
 * back to a default or clamp. Lists share one text format, and values remembered by file are a
 * list on top of it, looked up by full path with the latest first. Nothing is cached here, so each
 * read goes to the store.
 */
#include "zelview/core/Settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "convert/ExportJob.h"
#include "io/Utf8Path.h"
#include "picture/ColourRules.h"
#include "picture/Decimal.h"
#include "zelview/core/Playback.h"

namespace zelview {

namespace {

const char* FlagKey(ViewFlag flag) {
    switch (flag) {
        case ViewFlag::kPixelGrid: return "pixelGrid";
        case ViewFlag::kIndexZeroAsColour: return "indexZeroAsColour";
        case ViewFlag::kPlayBackAndForth: return "playBackAndForth";
        case ViewFlag::kOnionSkin: return "onionSkin";
        case ViewFlag::kPalettePanel: return "palettePanel";
        case ViewFlag::kDimUnused: return "dimUnused";
    }
    return "";
}

std::optional<std::uint64_t> Whole(const std::string& text) { return picture::ParseDecimal(text, 9); }

}  // namespace

bool CSettings::Flag(ViewFlag flag) const {
    const std::string v = m_store->Get(FlagKey(flag));
    // An empty text means never set, and only then does the default count: a panel turned off is
    // stored as "false" and stays off.
    if (v.empty()) return flag == ViewFlag::kPalettePanel;
    return v == "true" || v == "1";
}

void CSettings::SetFlag(ViewFlag flag, bool on) { m_store->Set(FlagKey(flag), on ? "true" : "false"); }

int CSettings::PanelWidth() const {
    const auto width = Whole(m_store->Get("palettePanelWidth"));
    // Zero and text that isn't a number both mean the panel's own width, so they must be caught
    // before the clamp, which would turn 0 into 60.
    if (!width || *width == 0) return 0;
    return static_cast<int>(std::clamp<std::uint64_t>(*width, kMinPanelWidth, kMaxPanelWidth));
}

void CSettings::SetPanelWidth(int width) {
    m_store->Set("palettePanelWidth", std::to_string(std::clamp(width, kMinPanelWidth, kMaxPanelWidth)));
}

int CSettings::Fps() const {
    const auto fps = Whole(m_store->Get("fps"));
    if (!fps) return kDefaultFps;
    return static_cast<int>(std::clamp<std::uint64_t>(*fps, kMinFps, kMaxFps));
}

void CSettings::SetFps(int fps) { m_store->Set("fps", std::to_string(std::clamp(fps, kMinFps, kMaxFps))); }

std::uint32_t CSettings::GifScale() const {
    const auto scale = Whole(m_store->Get("gifScale"));
    // A scale out of range falls back to 1 instead of being clamped to the nearest bound, as the
    // frame rate is.
    return scale && *scale >= 1 && *scale <= convert::kMaxScale ? static_cast<std::uint32_t>(*scale) : 1;
}

void CSettings::SetGifScale(std::uint32_t scale) { m_store->Set("gifScale", std::to_string(std::clamp<std::uint32_t>(scale, 1, convert::kMaxScale))); }

std::string CSettings::PaintCommand() const { return m_store->Get("paintCommand"); }
void CSettings::SetPaintCommand(const std::string& command) { m_store->Set("paintCommand", command); }
std::string CSettings::PaintCommandText() const {
    const std::string typed = m_store->Get("paintCommandText");
    // Until a command has been typed, the one in use is offered.
    return typed.empty() ? PaintCommand() : typed;
}
void CSettings::SetPaintCommandText(const std::string& command) { m_store->Set("paintCommandText", command); }

std::string CSettings::Palette() const { return m_store->Get("palette"); }
// An empty path stands for no palette file, so it is stored as it is and not made into a full
// path.
void CSettings::SetPalette(const std::string& path) { m_store->Set("palette", path.empty() ? path : FullPath(path)); }

std::string CSettings::FullPath(const std::string& path) {
    std::error_code ec;
    // The path is completed from the working directory and its "." and ".." are resolved as text
    // alone, so the file needn't exist and symbolic links aren't followed. In /home,
    // "sub/../b.zel" becomes /home/b.zel.
    const auto full = std::filesystem::absolute(tool::PathFromUtf8(path), ec);
    return ec ? path : tool::Utf8FromPath(full.lexically_normal());
}

std::vector<std::string> CSettings::List(const char* key, std::size_t most) const {
    // One value a list, its entries apart by the unit separator, which no file name holds: a
    // store reads and writes it once, however long the list (the ini file's calls each read
    // the file again).
    std::vector<std::string> values;
    const std::string text = m_store->Get(key);
    for (std::size_t at = 0; at < text.size() && values.size() < most;) {
        // The last entry has no separator after it, so a failed search is cut to the text's end.
        // Empty entries are skipped: "a", two separators and "b" give a and b.
        const std::size_t end = std::min(text.find(kListSeparator, at), text.size());
        if (end > at) values.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return values;
}

void CSettings::SetList(const char* key, std::size_t most, const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size() && i < most; ++i) text += (i ? std::string(1, kListSeparator) : std::string()) + values[i];
    // An unchanged list isn't written again, which spares the store a write when the same file is
    // opened twice in a row.
    if (m_store->Get(key) != text) m_store->Set(key, text);
}

std::vector<std::string> CSettings::Recent() const { return List("recentFiles", kMaxRecent); }

void CSettings::AddRecent(const std::string& path) {
    const std::string full = FullPath(path);
    auto files = Recent();
    // The path is taken out before it goes in at the front, so a file opened again moves up and
    // isn't listed twice. The oldest falls off past the bound.
    std::erase(files, full);
    files.insert(files.begin(), full);
    if (files.size() > kMaxRecent) files.resize(kMaxRecent);
    SetList("recentFiles", kMaxRecent, files);
}

std::optional<std::string> CSettings::ValueOf(const char* key, std::size_t most, const std::string& path) const {
    const std::string full = FullPath(path);
    // The first bar ends the value and the rest is the path, so a path may hold bars but a value
    // may not. "3|/x/a|b.zel" is 3 for /x/a|b.zel. An entry may have an empty value, which differs
    // from having no entry.
    for (const std::string& entry : List(key, most))
        if (const std::size_t bar = entry.find('|'); bar != std::string::npos && entry.compare(bar + 1, std::string::npos, full) == 0)
            return entry.substr(0, bar);
    return std::nullopt;
}

void CSettings::RememberValue(const char* key, std::size_t most, const std::string& path, const std::string& value) {
    const std::string full = FullPath(path);
    auto entries = List(key, most);
    // Besides the file's earlier value, entries without a bar are dropped here, since no lookup
    // could find them.
    std::erase_if(entries, [&](const std::string& e) {
        const std::size_t bar = e.find('|');
        return bar == std::string::npos || e.compare(bar + 1, std::string::npos, full) == 0;
    });
    entries.insert(entries.begin(), value + "|" + full);
    if (entries.size() > most) entries.resize(most);
    SetList(key, most, entries);
}

std::optional<int> CSettings::ZoomOf(const std::string& path) const {
    const auto text = ValueOf("fileZooms", kMaxZooms, path);
    const auto zoom = text ? Whole(*text) : std::nullopt;
    // Zero, text that isn't a number and anything above a million count as no zoom remembered; the
    // upper bound also keeps the cast to int in range.
    if (!zoom || *zoom == 0 || *zoom > 1'000'000) return std::nullopt;
    return static_cast<int>(*zoom);
}

void CSettings::RememberZoom(const std::string& path, int zoom) { RememberValue("fileZooms", kMaxZooms, path, std::to_string(zoom)); }

std::vector<picture::CycleRange> CSettings::CyclingOf(const std::string& palette) const {
    if (palette.empty()) return {};
    const auto text = ValueOf("cyclingRanges", kMaxCycling, palette);
    // An empty value is how cleared ranges read back, so it is answered before the parser sees it.
    if (!text || text->empty()) return {};
    std::string why;
    auto ranges = picture::ParseCycleRanges(*text, why);
    // Stored ranges must both parse and pass the cycling rules. One bad range drops them all, and
    // the reason is not reported.
    if (!ranges || !picture::CycleProblem(*ranges).empty()) return {};
    return *ranges;
}

void CSettings::RememberCycling(const std::string& palette, const std::vector<picture::CycleRange>& ranges) {
    if (palette.empty()) return;
    RememberValue("cyclingRanges", kMaxCycling, palette, picture::CycleRangesText(ranges));
}

std::bitset<picture::kPaletteEntries> CSettings::ReservedOf(const std::string& palette) const {
    if (palette.empty()) return {};
    const auto text = ValueOf("reservedIndices", kMaxCycling, palette);
    if (!text || text->empty()) return {};
    std::string why;
    const auto list = picture::ParseIndexList(*text, why);
    return list ? *list : std::bitset<picture::kPaletteEntries>{};
}

void CSettings::RememberReserved(const std::string& palette, const std::bitset<picture::kPaletteEntries>& reserved) {
    if (palette.empty()) return;
    // Reserved indices have their own key but share the bound on palette files with the cycling
    // ranges.
    RememberValue("reservedIndices", kMaxCycling, palette, picture::IndexListText(reserved));
}

// Anything but "0" reads as true, so the picture is kept until the user has chosen otherwise.
bool CSettings::MovesKeepPicture() const { return m_store->Get("movesKeepPicture") != "0"; }

void CSettings::SetMovesKeepPicture(bool keep) { m_store->Set("movesKeepPicture", keep ? "1" : "0"); }

}  // namespace zelview
