#pragma once
// zelview's settings, kept between runs, behind one interface of the core with one set of
// defaults: a window gives the store it keeps them in (QSettings on Linux, the ini file on
// Windows), and both read and write them here, so that the two windows remember the same
// things in the same way. Files are kept by their full path, so that a name given relative
// to where zelview started is found again from anywhere.
#include <cstddef>
#include <cstdint>
#include <map>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "picture/ColourCycle.h"
#include "picture/Palette.h"

namespace zelview {

// Where the settings are kept: text by key, "" for a key never set.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual std::string Get(const std::string& key) const = 0;
    virtual void Set(const std::string& key, const std::string& value) = 0;
};

// The settings in memory alone (tests; a window with nowhere to keep them).
class CMemorySettings final : public ISettingsStore {
public:
    std::string Get(const std::string& key) const override {
        const auto it = m_values.find(key);
        return it == m_values.end() ? std::string() : it->second;
    }
    void Set(const std::string& key, const std::string& value) override { m_values[key] = value; }

private:
    std::map<std::string, std::string> m_values;
};

// The views a window shows or not, each remembered.
// The palette panel is on until it is turned off; the others are off until turned on.
enum class ViewFlag { kPixelGrid, kIndexZeroAsColour, kPlayBackAndForth, kOnionSkin, kPalettePanel, kDimUnused };

class CSettings {
public:
    // `store` outlives this.
    explicit CSettings(ISettingsStore& store) : m_store(&store) {}

    static constexpr std::size_t kMaxRecent = 8;   // files in File > Open Recent
    static constexpr std::size_t kMaxZooms = 64;   // files whose zoom is remembered
    static constexpr std::size_t kMaxCycling = 64; // palette files whose cycling is remembered

    bool Flag(ViewFlag flag) const;
    void SetFlag(ViewFlag flag, bool on);
    // The rate of Play and Export Animation (CViewer's default and bounds).
    // The palette panel's width where the user dragged it, in pixels at 100 %; 0: its own.
    static constexpr int kMinPanelWidth = 60, kMaxPanelWidth = 1200;
    int PanelWidth() const;
    void SetPanelWidth(int width);
    int Fps() const;
    void SetFps(int fps);
    // Export Animation's scale, 1 to convert's largest.
    std::uint32_t GifScale() const;
    void SetGifScale(std::uint32_t scale);
    // The paint program's command line (%f: the picture); empty: the desktop's own program.
    std::string PaintCommand() const;
    void SetPaintCommand(const std::string& command);
    // The command typed last in Preferences, kept while the desktop's program is chosen.
    std::string PaintCommandText() const;
    void SetPaintCommandText(const std::string& command);

    // The palette file shown last (its full path; empty: the grayscale ramp).
    std::string Palette() const;
    void SetPalette(const std::string& path);
    // The files opened or written last, the most recent first, by their full paths.
    std::vector<std::string> Recent() const;
    void AddRecent(const std::string& path);
    // The zoom a file was last seen at.
    std::optional<int> ZoomOf(const std::string& path) const;
    void RememberZoom(const std::string& path, int zoom);
    // The ranges a palette file cycles, as they were last set for it (none that
    // picture::CycleProblem finds fault with).
    std::vector<picture::CycleRange> CyclingOf(const std::string& palette) const;
    void RememberCycling(const std::string& palette, const std::vector<picture::CycleRange>& ranges);
    // The indices a palette file reserves (a sort or a ramp leaves them where they are), as
    // they were last set for it.
    std::bitset<picture::kPaletteEntries> ReservedOf(const std::string& palette) const;
    void RememberReserved(const std::string& palette, const std::bitset<picture::kPaletteEntries>& reserved);
    // How entries moved in the palette panel were last moved: with the picture kept (the
    // bank's indices follow their colours), or with the indices kept.
    bool MovesKeepPicture() const;
    void SetMovesKeepPicture(bool keep);

    // `path` made full, as the settings keep it.
    static std::string FullPath(const std::string& path);

private:
    // A list of text kept as one value of `key`, the first the most recent.
    static constexpr char kListSeparator = '\x1f';
    std::vector<std::string> List(const char* key, std::size_t most) const;
    void SetList(const char* key, std::size_t most, const std::vector<std::string>& values);
    // A value by file, kept as a list of "VALUE|PATH": its value for `path`.
    std::optional<std::string> ValueOf(const char* key, std::size_t most, const std::string& path) const;
    void RememberValue(const char* key, std::size_t most, const std::string& path, const std::string& value);

    ISettingsStore* m_store;
};

}  // namespace zelview
