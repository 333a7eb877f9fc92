#pragma once
// The palette panel on Windows: the 256 entries of the palette shown as swatches, 16 to a
// row. The swatch of the index under the pointer in the grid is framed; the pointer over a
// swatch marks its index in the grid.
#include <windows.h>

#include <bitset>
#include <functional>
#include <string>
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

    // The entries chosen (outlined), the core's marks (dimmed, of one colour, reserved) and the
    // words over the entry under the pointer, drawn under the swatches.
    void SetChosen(unsigned lo, unsigned hi);
    void SetMarks(const std::bitset<256>& dim, const std::bitset<256>& same, const std::bitset<256>& reserved);
    void SetWords(const std::string& words);

    std::function<void(std::optional<unsigned>)> onHover;  // the pointer over a swatch, or off them
    // A swatch clicked: left the primary, right (true) the secondary; Shift held (`extend`).
    std::function<void(unsigned, bool, bool)> onChoose;
    std::function<void(unsigned, unsigned)> onDrag;  // the left button down on one entry, up on another
    std::function<void(unsigned)> onOpen;            // a double-click on an entry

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
    unsigned m_chosenLo = 0, m_chosenHi = 0;
    std::bitset<256> m_dim, m_same, m_reserved;
    std::wstring m_words;
    std::optional<unsigned> m_pressed;
};

}  // namespace zelview::win32
