#pragma once
// The viewer's scrolling grid of cells, or one cell large, drawn where the core's view model
// says (its zoom, its scroll, its layout of one image large). It paints only the cells on
// screen, each from the cell cache, nearest neighbour at the zoom: pixels stay sharp.
#include <QAbstractScrollArea>
#include <QVector>
#include <QRgb>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/Palette.h"
#include "zelview/core/CellCache.h"
#include "zelview/core/Document.h"
#include "zelview/core/Grid.h"
#include "zelview/core/Selection.h"
#include "zelview/core/ViewModel.h"

#include "zelview/core/Viewer.h"

namespace zelview {

class CGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The view shows and changes `selection`, and gives `view` its size, scroll and keys;
    // the caller keeps both (the viewer's).
    CGridView(CSelection& selection, CViewModel& view, QWidget* parent = nullptr);

    // Shows `doc` (which the caller keeps alive), at the top, or at `keep` if it has that cell.
    void SetDocument(const CDocument* doc, std::optional<std::uint64_t> keep = std::nullopt);
    // The document changed (an edit): its cells are read again, the selection and the place
    // in the view stay as they are.
    void Refresh();
    void SetPalette(const picture::Palette& palette);
    void SetIndexZeroAsColour(bool on);
    // The pixels of one index marked (the others faded), or none; `colours` shows what is drawn.
    void SetMarkedIndex(std::optional<unsigned> index);
    std::optional<unsigned> MarkedIndex() const { return m_marked; }
    const QList<QRgb>& Colours() const { return m_colours; }
    void SetZoom(int zoom);
    int Zoom() const { return m_view.Zoom(); }
    // The viewport's size given to the view model, and the scroll bar set as it says.
    void UpdateScrollBars();
    // Lines between the pixels, from zoom kPixelGridZoom up.
    void SetPixelGrid(bool on);
    void SetSingle(bool on);
    // The pointer as the viewer says for the tool, the brush and the zoom: the brush's
    // outline, a cross over an image drawn on, else the arrow.
    void UpdatePointer();
    // One image large now: by the user's choice, or a playback's frames.
    bool Single() const { return m_view.Large().has_value(); }
    std::uint64_t Current() const { return m_selection.Current(); }
    using Select = CSelection::Select;
    void SetCurrent(std::uint64_t k, Select how = Select::Only);
    // The selected cells in ascending order (the current one when none is).
    std::vector<std::uint64_t> Selection() const { return m_selection.Selected(); }
    // The selection changed outside the view: it scrolls to the current cell and repaints.
    void SelectionChanged();
    // Selects first ... last (and makes `last` current).
    void SelectRange(std::uint64_t first, std::uint64_t last);
    void SelectAll();
    // The cell under a point of the window (global coordinates), if any.
    std::optional<std::uint64_t> CellUnder(QPoint global) const;
    // Cell k's decoded indices, from the cache (the whole image: for a large one, the
    // sampled reads below).
    const Cell& CellAt(std::uint64_t k) { return m_cache.Get(*m_doc, k); }
    // What breaks cell k (empty: nothing), and the index of its pixel (x, y): a large image is
    // read through its records for them, not decoded whole.
    std::string FaultOf(std::uint64_t k);
    std::optional<unsigned> IndexAt(std::uint64_t k, std::uint32_t x, std::uint32_t y);
    std::uint64_t StoredBytes(std::uint64_t k);
    // The status bar over `point`, by the core's rule, the colour as `shown`.
    std::string WordsAt(const GridPoint& point, const picture::Palette& shown);
    std::size_t CachedCells() const { return m_cache.Size(); }
    const CCellCache& Cache() const { return m_cache; }
    // A playback: cell k one image large, with `onion` faintly under it; the selection (the
    // frames) stays as it is. The arrows then ask for a step and Escape for the end.
    void ShowFrame(std::uint64_t k, std::optional<std::uint64_t> onion);
    void EndFrames();
    // The viewer whose drawing the pointer drives over the image shown large (the caller
    // keeps it); without one the view only shows and selects.
    void SetViewer(CViewer* viewer) { m_viewer = viewer; }

signals:
    // The pointer is over cell `cell` at pixel (x, y) of its image, or over nothing.
    void Hovered(std::optional<GridPoint> point);
    void CurrentChanged(std::uint64_t cell);
    // Selected cells were dragged onto cell `target`.
    void MoveRequested(std::uint64_t target);
    // The right button over an image (`overImage`) or the grid, at `global`.
    void ContextRequested(bool overImage, QPoint global);
    // While frames are shown: Left or Right (-1, 1), and Escape.
    void StepRequested(int by);
    // Space let go without a drag, where Space held moves the image: Play as the key says.
    void PlayRequested();
    void StopRequested();
    // The zoom changed (a command, Ctrl+wheel).
    void ZoomChanged(int zoom);
    // A stroke made a step of the bank; the eyedropper took a colour.
    void Drawn();
    void ColourPicked();
    // A press on a PNG or PCX file's picture with a drawing tool: the window offers a copy.
    void PictureEditOffered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    std::optional<GridPoint> PointAt(QPoint pos) const;
    // What the stroke changed since the last repaint, repainted, and no more.
    void UpdateStroke();

    void ScrollToCurrent();
    void BuildColours();

    const CDocument* m_doc = nullptr;
    CCellCache m_cache;
    picture::Palette m_palette = picture::GrayscalePalette();
    QVector<QRgb> m_colours;
    bool m_indexZeroAsColour = false;
    std::optional<unsigned> m_marked;
    bool m_pixelGrid = false;
    CSelection& m_selection;
    CViewModel& m_view;
    // A press on a selected cell may start a drag of the selection.
    std::optional<std::uint64_t> m_pressedOnSelected;
    QPoint m_pressAt;
    bool m_dragging = false;
    std::optional<QPoint> m_panFrom;  // the middle button's drag moves the image shown large
    bool m_spaceHeld = false, m_spaceDragged = false;  // Space held: the left button's drag moves it too
    // The pointer set last by UpdatePointer: the brush's outline, or whether it is the cross.
    std::optional<CursorImage> m_pointerImage;
    bool m_pointerCross = false, m_pointerSet = false;
    CViewer* m_viewer = nullptr;
};

}  // namespace zelview
