#pragma once
// zelview's grid on Windows: the cells of the document the viewer shows, painted with GDI
// (each cell an 8-bit DIB in the palette shown, scaled without smoothing, index 0 over a
// checkerboard unless it is shown as a colour), scrolled, zoomed and clicked. Where the cells
// lie, the zoom, the scroll and one image large are the core's view model, what they hold the
// core's cell cache: this pane only draws, and gives the model its size and its input.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zelview/core/CellCache.h"
#include "zelview/core/Grid.h"
#include "zelview/core/Viewer.h"
#include "zelview/win32/Scoped.h"

namespace zelview::win32 {

class CGridPane {
public:
    explicit CGridPane(CViewer& viewer) : m_viewer(viewer) {}
    bool Create(HWND parent, int id);
    HWND Handle() const { return m_hwnd; }

    // The document shown anew (or changed by a step): the cells are read again.
    void Reset(bool keepScroll);
    int Zoom() const { return m_viewer.View().Zoom(); }
    void SetZoom(int zoom);
    // The window's scale for its DPI: every length is so many times its size at 96 DPI.
    void SetScale(int scale);
    int Scale() const { return m_viewer.View().Scale(); }
    bool PixelGrid() const { return m_pixelGrid; }
    void SetPixelGrid(bool on);
    bool IndexZeroAsColour() const { return m_indexZero; }
    void SetIndexZeroAsColour(bool on);
    void ScrollToCurrent();
    // The view model changed (the zoom): the cells read again at it, the scroll bar set.
    void Redraw();
    // The grid's geometry at the shown zoom and scale.
    CGrid Grid() const { return m_viewer.View().Grid(); }
    int Top() const { return static_cast<int>(m_viewer.View().Top()); }
    const CCellCache& Cache() const { return m_cache; }

    // The pixel under a point of the pane's client area.
    std::optional<GridPoint> At(int x, int y) const;
    // What the status bar says of a point: the core's words for the cell and pixel there.
    std::string TextAt(const GridPoint& point);
    // The index of the pixel at `point` (nothing for a marked cell).
    std::optional<unsigned> IndexAt(const GridPoint& point);
    // An index marked from the palette panel: every other entry shown faded.
    void SetMarkedIndex(std::optional<unsigned> index);
    // Why cell k is marked (empty: it is whole).
    std::string FaultAt(std::uint64_t k);

    // Frames one image large (a playback): image `k`, with `onion` faintly under its
    // background; EndFrames goes back to the grid.
    void ShowFrame(std::uint64_t k, std::optional<std::uint64_t> onion);
    void EndFrames();
    bool ShowsFrames() const { return m_viewer.View().Frame().has_value(); }
    // One image large (Enter, a double-click; Escape goes back): the current image, the keys
    // moving through the images one at a time.
    void SetSingle(bool on);
    bool Single() const { return m_viewer.View().Single(); }

    std::function<void(std::optional<GridPoint>)> onHover;  // the pointer moved over a pixel (or off the cells)
    std::function<void(int)> onStep;                        // Left or Right (-1, 1) while frames show
    std::function<void()> onStop;                           // Escape while frames show
    std::function<void(int)> onZoom;                        // the zoom set (by a key, the wheel, a command)
    std::function<void()> onSelection;                      // a click or a key changed the selection
    std::function<void(std::uint64_t)> onMove;              // the selection dragged onto image k
    std::function<void(bool, POINT)> onContext;             // the right button over an image or not, on screen
    std::function<void()> onDrawn;                          // a stroke made a step of the bank
    std::function<void()> onPictureEdit;                    // a press on a PNG or PCX file's picture: a copy offered
    std::function<void()> onPlay;                           // Space let go without a drag, where it moves the image
    // Space is held (Play's key, which the frame gave here): the left button's drag moves the
    // image shown large until it is let go.
    void HoldSpace();
    std::function<void()> onPicked;                         // the eyedropper took a colour

private:
    // The pointer to the core's drawing: true when it took the message.
    bool Drawing(UINT msg, WPARAM wParam, LPARAM lParam);
    // What the stroke changed since the last repaint, invalidated, and no more.
    void InvalidateStroke();
    template <class T>
    friend LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& client);
    void PaintCell(HDC dc, std::uint64_t k, const RECT& r);
    void PaintFrame(HDC dc, const RECT& client, std::uint64_t k, std::optional<std::uint64_t> onion);
    void PaintMarquee(HDC dc, std::uint64_t k);
    void DrawIndices(HDC dc, const RECT& r, const std::vector<std::uint8_t>& pixels, int iw, int ih, bool zeroAsColour);
    void Tip(const std::string& text);
    void UpdateScrollBar();
    void ScrollTo(int top);
    int ClientWidth() const;
    int ClientHeight() const;
    void Key(WPARAM key);

    CViewer& m_viewer;
    HWND m_hwnd = nullptr;
    CCellCache m_cache;
    bool m_pixelGrid = false;
    bool m_indexZero = false;
    CScopedFont m_font;
    HWND m_tip = nullptr;          // the tooltip that says why a cell is marked
    std::string m_tipText;
    std::optional<unsigned> m_markedIndex;
    // The left button held down on an image, and whether it has become a drag.
    struct Press {
        std::uint64_t cell;
        int x, y;
        bool dragging;
    };
    std::optional<Press> m_press;
    bool m_drawPress = false;  // the button down was the drawing's
    std::optional<POINT> m_panFrom;  // the middle button's drag moves the image shown large
    bool m_spaceHeld = false, m_spaceDragged = false;
    // The brush's outline as a cursor, made again when the viewer's changes.
    std::optional<CursorImage> m_pointerImage;
    CScopedCursor m_pointer;
    // The pointer over the grid as the viewer says for the tool, the brush and the zoom: the
    // brush's outline, a cross over an image drawn on, else the arrow.
    void SetPointer();
};

}  // namespace zelview::win32
