#pragma once
// What the grid shows and where, made once for both windows: the viewport a window gives
// (its size and, on Windows, its scale), the zoom, the scroll, the grid or one image large,
// the frames of a playback, which cells are read whole and which sampled, what a point of the
// viewport is over, and where the keys move. A window draws what it says and passes it its
// size, its scroll bar and its keys; it keeps no place or zoom of its own.
#include <cstdint>
#include <optional>
#include <utility>

#include "zelview/core/CellCache.h"
#include "zelview/core/Document.h"
#include "zelview/core/Grid.h"
#include "zelview/core/Selection.h"
#include "zelview/core/ViewRules.h"

namespace zelview {

class CViewModel {
public:
    // The view shows the current image of `selection`, which the caller keeps.
    explicit CViewModel(const CSelection& selection) : m_selection(selection) {}

    // --- the viewport ---
    // The window's drawing area, in its own pixels.
    void SetViewport(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Every length of the grid so many times its size at 96 DPI (a Win32 window's scale; 1
    // where the toolkit scales).
    void SetScale(int scale);
    int Scale() const { return m_scale; }

    // --- the document ---
    // `doc` shown (the caller keeps it): anew, at the top and as a grid; or (`keepPlace`, an
    // edit or the same file opened again) at the same scroll, one image large while it has
    // images.
    void SetDocument(const CDocument* doc, bool keepPlace);

    // --- the zoom ---
    int Zoom() const { return m_zoom; }
    // The zoom set, within kMinZoom ... kMaxZoom, the current image kept in sight; false when
    // it was so already.
    bool SetZoom(int zoom);
    // Zoom to Fit: the zoom at which the document's images fit the viewport's width.
    int FitZoom() const;

    // --- one image large, and a playback's frames ---
    bool Single() const { return m_single; }
    // One image large (the current image), or the grid again with the current image in sight;
    // never without an image to show.
    void SetSingle(bool on);
    // A playback's frame `k`, with `onion` faintly under it, one image large; EndFrames goes
    // back to the view as it was.
    void ShowFrame(std::uint64_t k, std::optional<std::uint64_t> onion);
    void EndFrames();
    std::optional<std::uint64_t> Frame() const { return m_frame; }
    std::optional<std::uint64_t> Onion() const { return m_onion; }
    // Whether one image shows large now (Single, or a frame): the image, else nothing.
    std::optional<std::uint64_t> Large() const;

    // --- the grid and its scroll ---
    // The cells' geometry at the zoom and the scale.
    CGrid Grid() const;
    std::int64_t ContentHeight() const;
    // The content's row at the viewport's top, and the most it can be.
    std::int64_t Top() const { return m_top; }
    std::int64_t MaxTop() const;
    // Scrolled to `top`, within 0 ... MaxTop(); false when it was there already.
    bool ScrollTo(std::int64_t top);
    // A line of the scroll bar (a row of cells) and a page (the viewport's height).
    std::int64_t LineStep() const { return Grid().BoxHeight(); }
    std::int64_t PageStep() const { return m_height; }
    // Scrolled so that cell k is in sight.
    void ScrollToCell(std::uint64_t k);
    // The cells in sight: [first, end).
    std::pair<std::uint64_t, std::uint64_t> Visible() const;
    struct Rect {
        std::int64_t x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    // Where cell k's image stands in the viewport.
    Rect CellRect(std::uint64_t k) const;
    // How a cell of the grid is read: whole, or (a cell scaled down) sampled to its size.
    std::optional<CellView> GridRead() const;

    // --- one image large: where it stands and how it is read ---
    struct LargeLayout {
        Rect at;                        // centred in the viewport
        int zoom = 0;                   // a whole zoom; 0: sampled to fit
        std::optional<CellView> read;   // whole, or sampled to `at`'s size
    };
    // An image that fits the viewport is shown at the largest whole zoom that fits; one that
    // is larger than the viewport, or too large to read whole (ProbedWhole), all of it,
    // sampled to fit: never only the part in the middle, never decoded whole. At a zoom of
    // its own (LargeZoom), an image read whole is shown at that zoom, centred where it is
    // smaller than the viewport and moved by PanBy where it is larger, never further than
    // to show its edge.
    LargeLayout Layout() const;
    // The large image's own zoom: 0 to fit, or 1 ... kMaxLargeZoom.
    int LargeZoom() const { return m_largeZoom; }
    // Whether the image shown large takes a zoom of its own: it can be read whole (one larger
    // than the viewport, fitted by sampling, too).
    bool LargeZooms() const;
    // Zoomed to `zoom` (0: to fit), the image's point under the viewport's point `around`
    // kept there (else the one in the middle); false when nothing changed or the image can't
    // be read whole.
    bool SetLargeZoom(int zoom, std::optional<std::pair<std::int64_t, std::int64_t>> around = std::nullopt);
    // The image moved by (dx, dy) viewport pixels, as far as it is larger than the viewport;
    // false when it did not move.
    bool PanBy(std::int64_t dx, std::int64_t dy);
    // The zoom the status bar names: the large image's as laid out, else the grid's.
    int ShownZoom() const;

    // --- the pointer and the keys ---
    // The image and pixel under the viewport's point (x, y), if any.
    std::optional<GridPoint> At(std::int64_t x, std::int64_t y) const;
    // The image pixel under the viewport's point when one image is shown large at a whole
    // zoom, inside it or not (a stroke goes on past its edges); nothing otherwise.
    std::optional<std::pair<std::int64_t, std::int64_t>> PixelAt(std::int64_t x, std::int64_t y) const;
    // The image a key makes current, from `current`: through the grid's columns and a page
    // of its rows, or one at a time one image large.
    std::uint64_t MovedBy(GridKey key, std::uint64_t current) const;

private:
    const CSelection& m_selection;
    const CDocument* m_doc = nullptr;
    int m_width = 0, m_height = 0;
    int m_scale = 1;
    int m_zoom = 2;
    std::int64_t m_top = 0;
    bool m_single = false;
    std::optional<std::uint64_t> m_frame, m_onion;
    int m_largeZoom = 0;
    std::int64_t m_panX = 0, m_panY = 0;  // the large image moved from the centre
};

}  // namespace zelview
