// zelview's tools played in random sequences on random images of a bank, the Select tool's
// rectangle and floating piece among them, with now and then an image operation or a new
// canvas size: each draw stays within its image and says so, and undoing every step gives
// back the bank byte for byte. Byte 0: the width, byte 1: the height (1 to 32 each), then
// the first image's pixels, then strokes of six bytes each: tool and button, brush, x0, y0,
// x1, y1.
#include <cstddef>
#include <cstdint>

#include "bank/EditModel.h"
#include "fuzz/FuzzSupport.h"
#include "zelview/core/Drawing.h"
#include "zelview/core/Marquee.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolder();
    if (size < 2) return 0;
    std::uint32_t w = data[0] % 32 + 1, h = data[1] % 32 + 1;
    std::size_t at = 2;
    bank::Pixels first(std::size_t{w} * h, 0);
    for (std::size_t i = 0; i < first.size() && at < size; ++i) first[i] = data[at++];
    bank::CEditModel model;
    std::string error;
    fuzz::Check(model.New(w, h, error), "a new bank was refused");
    bank::Pixels second = first;
    for (auto& p : second) p = static_cast<std::uint8_t>(p ^ 0x5A);
    fuzz::Check(model.Insert(0, {first, second}), "images of the bank's size were refused");
    fuzz::Check(model.Save("a.zel", error), "the bank could not be saved");
    const auto original = fuzz::ReadBytes("a.zel");
    fuzz::Check(model.Open("a.zel", error), "the saved bank could not be opened");
    zelview::CDrawing drawing;
    zelview::CMarquee marquee;
    std::size_t steps = 0;
    const auto within = [&](const zelview::Area& a) {
        return a.Empty() || (a.left >= 0 && a.top >= 0 && a.right <= w && a.bottom <= h);
    };
    const auto step = [&](std::uint64_t k, zelview::Raster made, const std::string& name) {
        fuzz::Check(made.width == w && made.height == h && made.pixels.size() == std::size_t{w} * h, "a tool changed the image's size");
        std::vector<std::pair<std::uint64_t, bank::Pixels>> changed;
        changed.emplace_back(k, std::move(made.pixels));
        fuzz::Check(model.ReplaceSome(std::move(changed), name), "a tool's image was refused");
        ++steps;
    };
    for (; at + 6 <= size && steps < 64; at += 6) {
        const std::uint8_t how = data[at];
        const auto tool = static_cast<zelview::ToolId>(how % zelview::Tools().size());
        const auto button = (how & 0x80) ? zelview::MouseButton::kRight : zelview::MouseButton::kLeft;
        const zelview::DrawKeys keys{(how & 0x40) != 0, (how & 0x20) != 0};
        drawing.SetTool(tool);
        drawing.SetBrush({data[at + 1] % 8 + 1, (data[at + 1] & 8) ? zelview::BrushShape::kRound : zelview::BrushShape::kSquare});
        drawing.SetColour(button, data[at + 1]);
        drawing.SetShadeRange(data[at + 2], data[at + 3]);
        // Points a little past the edges too, as a drag goes.
        const auto coordinate = [](std::uint8_t v, std::uint32_t side) { return static_cast<std::int64_t>(v % (side + 8)) - 4; };
        const std::int64_t x0 = coordinate(data[at + 2], w), y0 = coordinate(data[at + 3], h);
        const std::int64_t x1 = coordinate(data[at + 4], w), y1 = coordinate(data[at + 5], h);
        const std::uint64_t k = (how >> 3) & 1;
        zelview::Raster image{w, h, {}};
        fuzz::Check(model.ImagePixels(k, image.pixels, error), "a bank image could not be read");
        if (tool == zelview::ToolId::kSelect) {
            // The rectangle: dragged out or its piece dragged, then nudged, put down or back.
            if (marquee.Floating() && marquee.Image() == k) image = marquee.Shown();
            const auto placedOn = marquee.Image();
            const std::string name = marquee.StepName();
            if (auto placed = marquee.Press(k, image, x0, y0); placed && placedOn) step(*placedOn, std::move(*placed), name);
            marquee.Drag(x1, y1);
            marquee.Release(x1, y1);
            if (how & 0x40) marquee.Nudge(static_cast<std::int8_t>(data[at + 1]) % 3, static_cast<std::int8_t>(data[at + 2]) % 3,
                                          marquee.Floating() ? marquee.Shown() : image);
            fuzz::Check(within(marquee.TakeDirty()), "the rectangle says it changed pixels outside its image");
            const zelview::Raster piece = marquee.Piece(marquee.Floating() ? marquee.Shown() : image);
            fuzz::Check(piece.pixels.size() == std::size_t{piece.width} * piece.height, "a piece is not its size");
            if (how & 0x20) marquee.Cancel();
            else if (how & 0x10) {
                const auto on = marquee.Image();
                const std::string placedName = marquee.StepName();
                if (auto placed = marquee.Place(); placed && on) step(*on, std::move(*placed), placedName);
            }
            fuzz::Check(within(marquee.TakeDirty()), "the rectangle says it changed pixels outside its image");
            continue;
        }
        if (marquee.Floating()) {
            // Another tool puts a floating piece down first.
            const auto on = marquee.Image();
            if (auto placed = marquee.Place(); placed && on) step(*on, std::move(*placed), "Move Selection");
            fuzz::Check(model.ImagePixels(k, image.pixels, error), "a bank image could not be read");
        }
        marquee.Clear();
        drawing.Press(k, image, x0, y0, button, keys);
        drawing.Drag((x0 + x1) / 2, (y0 + y1) / 2);
        drawing.Drag(x1, y1);
        fuzz::Check(within(drawing.TakeDirty()), "a stroke says it changed pixels outside its image");
        if ((how & 0x18) == 0x18) {
            drawing.Cancel();
            continue;
        }
        if (auto made = drawing.Release(x1, y1)) step(k, std::move(*made), drawing.StepName());
        // Now and then an image operation on both images.
        if (data[at + 5] % 7 == 0) {
            std::vector<std::pair<std::uint64_t, bank::Pixels>> both;
            for (std::uint64_t j = 0; j < 2; ++j) {
                zelview::Raster r{w, h, {}};
                fuzz::Check(model.ImagePixels(j, r.pixels, error), "a bank image could not be read");
                if (zelview::Apply(r, static_cast<zelview::ImageOp>(data[at + 4] % 10))) both.emplace_back(j, std::move(r.pixels));
            }
            if (!both.empty() && model.ReplaceSome(std::move(both), "operation")) ++steps;
        }
        // Now and then a new canvas for both images, at one of the anchors.
        if (data[at + 4] % 11 == 0) {
            const std::uint32_t nw = data[at + 2] % 32 + 1, nh = data[at + 3] % 32 + 1;
            const zelview::Raster old{w, h, {}};
            const auto anchor = picture::Anchors()[data[at + 5] % 9].anchor;
            const auto change = [&](const bank::Pixels& p) {
                zelview::Raster r = old;
                r.pixels = p;
                return picture::ResizeCanvas(r, nw, nh, anchor).pixels;
            };
            if (marquee.Floating() && marquee.Image()) {
                const auto on = marquee.Image();
                if (auto placed = marquee.Place(); placed && on) step(*on, std::move(*placed), "Move Selection");
            }
            marquee.Clear();
            if (model.ChangeImages(0, 1, nw, nh, change, "Resize Canvas", error)) ++steps;
            w = model.Width();
            h = model.Height();
        }
    }
    while (model.CanUndo()) fuzz::Check(model.Undo(), "an undo failed");
    fuzz::Check(model.Save("b.zel", error), "the bank undone could not be saved");
    fuzz::Check(fuzz::ReadBytes("b.zel") == original, "undoing every step did not give back the bank byte for byte");
    return 0;
}
