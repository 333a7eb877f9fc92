#pragma once
// The Select tool's rectangle on one image, and the piece of it that floats: dragged out from a
// press, moved by a drag inside it or by the arrow keys (its pixels taken up, a hole of index 0
// left), put back where it came from by Escape, and put down by Place. A pasted piece floats the
// same way. Nothing here changes the bank: a piece put down is the image as it then is, which
// the viewer makes one step.
#include <cstdint>
#include <optional>
#include <string>

#include "zelview/core/Paint.h"

namespace zelview {

class CMarquee {
public:
    // The image the rectangle is on, and where it is now (it may hang over the image's edges
    // while it floats); nothing when there is none.
    std::optional<std::uint64_t> Image() const { return m_image; }
    const Area& Bounds() const { return m_bounds; }
    bool Floating() const { return m_floating; }
    // A press, until its release.
    bool Dragging() const { return m_drag != Grab::kNone; }
    // The image as it shows with the floating piece over it (while Floating()).
    const Raster& Shown() const { return m_shown; }

    // A press at (x, y) of image `k`, whose indices are `image`: inside the rectangle its pixels
    // are taken up to move; elsewhere a new rectangle begins. A piece floating until then is
    // put down first, and that image is given back (to be made a step).
    std::optional<Raster> Press(std::uint64_t k, const Raster& image, std::int64_t x, std::int64_t y);
    void Drag(std::int64_t x, std::int64_t y);
    // The press ends: a rectangle of the pixels from the press to here, both in and within the
    // image; a click that did not move leaves none.
    void Release(std::int64_t x, std::int64_t y);
    // The arrow keys: the piece moved by (dx, dy), taken up first from `image`.
    bool Nudge(std::int64_t dx, std::int64_t dy, const Raster& image);
    // The floating piece put down: the image as it is now, when it differs from the one the
    // piece was taken from (or pasted on). The rectangle stays, within the image.
    std::optional<Raster> Place();
    // Escape: a piece taken up goes back where it was, a pasted one is dropped, else the
    // rectangle goes. False when there was nothing.
    bool Cancel();
    // The rectangle and any piece forgotten (another document, an undo: the window draws all
    // of it again).
    void Clear();
    // The pixels within the rectangle: the floating piece, or those of `image`.
    Raster Piece(const Raster& image) const;
    // A pasted piece floats on image k at (x, y), whose indices are `image`.
    void Float(std::uint64_t k, const Raster& image, Raster piece, std::int64_t x, std::int64_t y);
    // The step a piece put down makes.
    std::string StepName() const { return m_pasted ? "Paste" : "Move Selection"; }
    // What changed on the screen since the last call, in image pixels.
    Area TakeDirty();

private:
    enum class Grab { kNone, kNew, kMove };
    void Lift(const Raster& image);
    void MoveTo(std::int64_t left, std::int64_t top);
    void Compose();

    std::optional<std::uint64_t> m_image;
    Area m_bounds;
    bool m_floating = false, m_pasted = false;
    Raster m_before;  // the image before the piece was taken up or pasted
    Raster m_base;    // the image under the piece: with its hole where it was taken up
    Raster m_piece, m_shown;
    Area m_origin;    // where a piece taken up came from
    Grab m_drag = Grab::kNone;
    std::int64_t m_pressX = 0, m_pressY = 0, m_startLeft = 0, m_startTop = 0;
    Area m_dirty;
};

}  // namespace zelview
