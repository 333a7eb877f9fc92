#pragma once
// The palette panel on Windows: the 256 entries of the palette shown as swatches, 16 to a
// row. The swatch of the index under the pointer in the grid is framed; the pointer over a
// swatch marks its index in the grid.
#include <windows.h>

#include <functional>
#include <optional>

#include "picture/Palette.h"

namespace zelview::win32 {

class CSwatchPane {
public:
    bool Create(HWND parent, int id);
    HWND Handle() const { return m_hwnd; }
    void SetPalette(const picture::Palette& shown);
    void SetMarked(std::optional<unsigned> index);
    void SetScale(int scale);
    // The panel's width at the scale: 16 swatches and a margin.
    int Width() const;
    // The entry under a point of the panel's client area.
    std::optional<unsigned> IndexAt(int x, int y) const;

    // The drawing's primary and secondary colours, marked in their swatches' corners.
    void SetDrawColours(unsigned primary, unsigned secondary);

    std::function<void(std::optional<unsigned>)> onHover;  // the pointer over a swatch, or off them
    std::function<void(unsigned, bool)> onChoose;          // a swatch clicked: left the primary, right (true) the secondary

private:
    template <class T>
    friend LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    int Side() const { return 12 * m_scale; }
    int Margin() const { return 6 * m_scale; }

    HWND m_hwnd = nullptr;
    picture::Palette m_palette = picture::GrayscalePalette();
    std::optional<unsigned> m_marked;
    std::optional<unsigned> m_under;
    int m_scale = 1;
    unsigned m_primary = 1, m_secondary = 0;
};

}  // namespace zelview::win32
