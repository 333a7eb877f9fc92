// The view's options (the pixel grid, index 0 as a colour, the playback's way, the onion skin,
// the palette panel)
// and their check marks, kept in the viewer and its settings for both windows.
#include "zelview/core/Viewer.h"

namespace zelview {

namespace {
// Commands that are not view flags give nothing, which Toggle reports as false and Checked passes
// on to its other tests.
std::optional<ViewFlag> FlagOf(CommandId id) {
    switch (id) {
        case CommandId::kPixelGrid: return ViewFlag::kPixelGrid;
        case CommandId::kIndexZeroAsColour: return ViewFlag::kIndexZeroAsColour;
        case CommandId::kPlayBackAndForth: return ViewFlag::kPlayBackAndForth;
        case CommandId::kOnionSkin: return ViewFlag::kOnionSkin;
        case CommandId::kPalettePanel: return ViewFlag::kPalettePanel;
        case CommandId::kDimUnused: return ViewFlag::kDimUnused;
        default: return std::nullopt;
    }
}
}  // namespace

void CViewer::UseSettings(CSettings* settings) {
    m_settings = settings;
    // With null, the flags and m_fps stay as they are, and SetFlag then changes the viewer alone.
    if (!settings) return;
    // Written straight into m_flags: SetFlag would store each value back in the settings it was
    // just read from.
    for (const ViewFlag f :
         {ViewFlag::kPixelGrid, ViewFlag::kIndexZeroAsColour, ViewFlag::kPlayBackAndForth, ViewFlag::kOnionSkin, ViewFlag::kPalettePanel, ViewFlag::kDimUnused})
        m_flags[static_cast<std::size_t>(f)] = settings->Flag(f);
    // After the loop, because the playback takes its way from the flag just loaded.
    m_playback.SetBackAndForth(Flag(ViewFlag::kPlayBackAndForth));
    m_fps = settings->Fps();
}

void CViewer::SetFlag(ViewFlag flag, bool on) {
    m_flags[static_cast<std::size_t>(flag)] = on;
    if (flag == ViewFlag::kPlayBackAndForth) m_playback.SetBackAndForth(on);
    if (m_settings) m_settings->SetFlag(flag, on);
}

bool CViewer::Checked(CommandId id) const {
    if (const auto flag = FlagOf(id)) return Flag(*flag);
    // Equal colours are not enough: a palette that has a source stays unchecked even when its
    // colours match the grayscale one.
    if (id == CommandId::kGrayscale) return m_paletteSource.empty() && m_palette == picture::GrayscalePalette();
    if (id == CommandId::kCycleColours) return m_cycling.On();
    if (const auto tool = ToolOfCommand(id)) return m_drawing.Tool() == *tool;
    if (id == CommandId::kRoundBrush) return m_drawing.GetBrush().shape == BrushShape::kRound;
    return false;
}

bool CViewer::Toggle(CommandId id) {
    const auto flag = FlagOf(id);
    // False tells the caller that the command is no view flag and nothing changed.
    if (!flag) return false;
    SetFlag(*flag, !Flag(*flag));
    return true;
}

}  // namespace zelview
