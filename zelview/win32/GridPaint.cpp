// zelview's grid on Windows, painted: the cells, one image large, the onion skin, the pixel
// grid and the captions, each cell an 8-bit DIB in the palette shown.
#include "zelview/win32/GridPane.h"


#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <vector>

#include "platform/win32/Utf16.h"
#include "zelview/core/Marking.h"
#include "zelview/core/PointProbe.h"
#include "zelview/win32/Scoped.h"
#include "zelview/core/ViewRules.h"
#include "zelview/core/StatusWords.h"
#include "zelview/win32/WindowProc.h"

namespace zelview::win32 {

namespace {

constexpr COLORREF kBackground = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLight = RGB(0xCC, 0xCC, 0xCC), kDark = RGB(0x99, 0x99, 0x99);  // the checkerboard under index 0
constexpr COLORREF kFaultFill = RGB(0xFF, 0xE0, 0xE0), kFaultLine = RGB(0xC0, 0x20, 0x20);
constexpr COLORREF kSelected = RGB(0x30, 0x60, 0xD0), kGridLine = RGB(0x80, 0x80, 0x80);

// An 8-bit top-down DIB's header with its colour table.
struct Bitmap8 {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// The header of a top-down DIB of w x h at `bits` a pixel.
BITMAPINFOHEADER TopDown(int w, int h, WORD bits) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = -h;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = BI_RGB;
    return header;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    const CScopedBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &r, brush);
}

void Frame(HDC dc, RECT r, COLORREF colour, int width) {
    const CScopedBrush brush(::CreateSolidBrush(colour));
    for (int i = 0; i < width; ++i) {
        ::FrameRect(dc, &r, brush);
        ::InflateRect(&r, -1, -1);
    }
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

void Checkerboard(HDC dc, const RECT& r, int square) {
    // Only where the DC draws: an image zoomed far past the window is mostly outside it.
    RECT clip{}, area{};
    if (::GetClipBox(dc, &clip) == ERROR || !::IntersectRect(&area, &r, &clip)) return;
    Fill(dc, area, kLight);
    const CScopedBrush dark(::CreateSolidBrush(kDark));
    const LONG row0 = (area.top - r.top) / square, col0 = (area.left - r.left) / square;
    for (LONG row = row0, y = r.top + row0 * square; y < area.bottom; ++row, y += square)
        for (LONG col = col0 + ((col0 + row) % 2 ? 1 : 0), x = r.left + col * square; x < area.right; col += 2, x += 2 * square) {
            const RECT s{std::max(x, area.left), std::max(y, area.top), std::min<LONG>(x + square, area.right), std::min<LONG>(y + square, area.bottom)};
            ::FillRect(dc, &s, dark);
        }
}

}  // namespace

void CGridPane::PaintCell(HDC dc, std::uint64_t k, const RECT& r) {
    const CDocument& doc = *m_viewer.Document();
    const CGrid grid = Grid();
    // A cell scaled down is read sampled: its image is never decoded whole.
    const std::optional<CellView> view = m_viewer.View().GridRead();
    const Cell& cell = m_cache.Get(doc, k, view);
    if (!cell.fault.empty()) {
        Fill(dc, r, kFaultFill);
        Frame(dc, r, kFaultLine, 2);
        const CScopedPen pen(::CreatePen(PS_SOLID, 2, kFaultLine));
        const CSelected selected(dc, pen);
        Line(dc, r.left, r.top, r.right, r.bottom);
        Line(dc, r.right, r.top, r.left, r.bottom);
        return;
    }
    const int iw = static_cast<int>(view ? view->shownWidth : doc.CellWidth());
    const int ih = static_cast<int>(view ? view->shownHeight : doc.CellHeight());
    if (iw <= 0 || ih <= 0 || cell.pixels.size() < std::size_t(iw) * std::size_t(ih)) return;
    if (!m_indexZero) Checkerboard(dc, r, 8 * Scale());
    DrawIndices(dc, r, cell.pixels, iw, ih, m_indexZero);
    const int z = Zoom() * Scale();
    if (m_pixelGrid && !grid.Scaled() && z >= kPixelGridZoom) {
        const CScopedPen pen(::CreatePen(PS_SOLID, 1, kGridLine));
        const CSelected selected(dc, pen);
        for (int x = r.left + z; x < r.right; x += z) Line(dc, x, r.top, x, r.bottom);
        for (int y = r.top + z; y < r.bottom; y += z) Line(dc, r.left, y, r.right, y);
    }
}

// `pixels` (iw x ih indices) over r, scaled without smoothing, in the palette shown: index 0
// as its colour, or (over whatever r holds) not drawn, by a mask (white at 0, black elsewhere)
// ANDed in and the colours (black at 0) ORed in.
void CGridPane::DrawIndices(HDC dc, const RECT& whole, const std::vector<std::uint8_t>& all, int allW, int allH, bool zeroAsColour) {
    // At a whole zoom, only the pixels where the DC draws: an image zoomed far past the
    // window, or a stroke's few pixels repainted, costs what shows.
    RECT r = whole;
    int iw = allW, ih = allH, x0 = 0, y0 = 0;
    RECT clip{}, part{};
    const int zw = allW > 0 ? (whole.right - whole.left) / allW : 0, zh = allH > 0 ? (whole.bottom - whole.top) / allH : 0;
    if (zw > 0 && zw == zh && (whole.right - whole.left) == zw * allW && (whole.bottom - whole.top) == zh * allH &&
        ::GetClipBox(dc, &clip) != ERROR) {
        if (!::IntersectRect(&part, &whole, &clip)) return;
        x0 = static_cast<int>((part.left - whole.left) / zw);
        y0 = static_cast<int>((part.top - whole.top) / zw);
        const int x1 = std::min(allW, static_cast<int>((part.right - whole.left + zw - 1) / zw));
        const int y1 = std::min(allH, static_cast<int>((part.bottom - whole.top + zw - 1) / zw));
        iw = x1 - x0;
        ih = y1 - y0;
        r = RECT{whole.left + x0 * zw, whole.top + y0 * zw, whole.left + x1 * zw, whole.top + y1 * zw};
    }
    if (iw <= 0 || ih <= 0) return;
    // DIB rows are whole numbers of four bytes.
    const std::size_t stride = (static_cast<std::size_t>(iw) + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> rows;
    const std::uint8_t* bits = all.data();
    if (stride != static_cast<std::size_t>(iw) || iw != allW) {
        rows.assign(stride * static_cast<std::size_t>(ih), 0);
        for (int y = 0; y < ih; ++y)
            std::copy_n(&all[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(allW) + static_cast<std::size_t>(x0)], iw,
                        &rows[static_cast<std::size_t>(y) * stride]);
        bits = rows.data();
    } else if (y0 > 0) {
        bits += static_cast<std::size_t>(y0) * static_cast<std::size_t>(allW);
    }
    Bitmap8 bmp{};
    bmp.header = TopDown(iw, ih, 8);
    bmp.header.biClrUsed = 256;
    const picture::Palette shown = m_markedIndex ? MarkedPalette(m_viewer.ShownPalette(), *m_markedIndex) : m_viewer.ShownPalette();
    const auto colours = [&](bool zeroBlack) {
        for (std::size_t i = 0; i < 256; ++i) bmp.colours[i] = RGBQUAD{shown[3 * i + 2], shown[3 * i + 1], shown[3 * i], 0};
        if (zeroBlack) bmp.colours[0] = RGBQUAD{0, 0, 0, 0};
    };
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::SetStretchBltMode(dc, COLORONCOLOR);  // no smoothing: each pixel a square of the zoom
    auto* info = reinterpret_cast<BITMAPINFO*>(&bmp);
    if (zeroAsColour) {
        colours(false);
        ::StretchDIBits(dc, r.left, r.top, w, h, 0, 0, iw, ih, bits, info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    for (std::size_t i = 0; i < 256; ++i) bmp.colours[i] = i == 0 ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 0, 0, 0};
    ::StretchDIBits(dc, r.left, r.top, w, h, 0, 0, iw, ih, bits, info, DIB_RGB_COLORS, SRCAND);
    colours(true);
    ::StretchDIBits(dc, r.left, r.top, w, h, 0, 0, iw, ih, bits, info, DIB_RGB_COLORS, SRCPAINT);
}

// How strongly the frame before shows under the current one.

void CGridPane::PaintFrame(HDC dc, const RECT& client, std::uint64_t k, std::optional<std::uint64_t> onion) {
    const CDocument& doc = *m_viewer.Document();
    (void)client;
    // As the view model lays one image large out: whole at a zoom, or sampled to fit.
    const CViewModel::LargeLayout layout = m_viewer.View().Layout();
    const RECT r{static_cast<LONG>(layout.at.x), static_cast<LONG>(layout.at.y), static_cast<LONG>(layout.at.x + layout.at.width),
                 static_cast<LONG>(layout.at.y + layout.at.height)};
    const int z = layout.zoom;
    if (layout.read) {
        const std::uint32_t sw = static_cast<std::uint32_t>(r.right - r.left), sh = static_cast<std::uint32_t>(r.bottom - r.top);
        const Cell sampled = m_cache.Get(doc, k, layout.read);
        if (!sampled.fault.empty()) {
            Fill(dc, r, kFaultFill);
            Frame(dc, r, kFaultLine, 2);
            return;
        }
        if (!m_indexZero) Checkerboard(dc, r, 8 * Scale());
        DrawIndices(dc, r, sampled.pixels, static_cast<int>(sw), static_cast<int>(sh), m_indexZero);
        return;
    }
    const int w = static_cast<int>(std::max<std::uint32_t>(doc.CellWidth(), 1)), h = static_cast<int>(std::max<std::uint32_t>(doc.CellHeight(), 1));
    // The image a stroke is drawing on shows as the stroke has it, and one under a floating
    // piece with the piece.
    const Raster* over = m_viewer.ShownOver(k);
    if (over && over->pixels.size() == std::size_t(w) * std::size_t(h)) {
        if (!m_indexZero) Checkerboard(dc, r, 8 * Scale());
        DrawIndices(dc, r, over->pixels, w, h, m_indexZero);
        return;
    }
    // Copies: asking the cache for one cell may let the other go.
    const Cell cell = m_cache.Get(doc, k);
    if (!cell.fault.empty()) {
        Fill(dc, r, kFaultFill);
        Frame(dc, r, kFaultLine, 2);
        return;
    }
    if (!m_indexZero) Checkerboard(dc, r, 8 * Scale());
    if (onion && !m_indexZero) {
        const Cell under = m_cache.Get(doc, *onion);
        if (under.fault.empty() && under.pixels.size() == cell.pixels.size()) {
            // The frame before, where this one is background: its colours at 0.3 over the
            // checkerboard, premultiplied for AlphaBlend.
            const picture::Palette shown = m_viewer.ShownPalette();
            BITMAPINFO info{};
            info.bmiHeader = TopDown(w, h, 32);
            void* bits = nullptr;
            const CScopedBitmap layer(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
            const std::vector<std::uint8_t> faint = OnionLayer(cell.pixels, under.pixels, shown);
            if (layer.Valid() && bits && !faint.empty()) {
                // The core's layer, premultiplied and in the DIB's order (blue, green, red).
                auto* px = static_cast<std::uint8_t*>(bits);
                for (std::size_t i = 0; i < cell.pixels.size(); ++i) {
                    const unsigned a = faint[4 * i + 3];
                    px[4 * i + 0] = static_cast<std::uint8_t>(faint[4 * i + 2] * a / 255);
                    px[4 * i + 1] = static_cast<std::uint8_t>(faint[4 * i + 1] * a / 255);
                    px[4 * i + 2] = static_cast<std::uint8_t>(faint[4 * i] * a / 255);
                    px[4 * i + 3] = static_cast<std::uint8_t>(a);
                }
                const CScopedMemoryDc layerDc(::CreateCompatibleDC(dc));
                const CSelected selected(layerDc, layer);
                const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                ::GdiAlphaBlend(dc, r.left, r.top, w * z, h * z, layerDc, 0, 0, w, h, blend);
            }
        }
    }
    DrawIndices(dc, r, cell.pixels, w, h, m_indexZero);
}

// The Select tool's rectangle: a dotted line just inside its pixels' edges, black over white so
// that it shows on any colour.
void CGridPane::PaintMarquee(HDC dc, std::uint64_t k) {
    const auto a = m_viewer.MarqueeOn(k);
    const CViewModel::LargeLayout layout = m_viewer.View().Layout();
    if (!a || layout.zoom <= 0) return;
    const int z = static_cast<int>(layout.zoom);
    const int x0 = static_cast<int>(layout.at.x + a->left * z), y0 = static_cast<int>(layout.at.y + a->top * z);
    const int x1 = static_cast<int>(layout.at.x + a->right * z) - 1, y1 = static_cast<int>(layout.at.y + a->bottom * z) - 1;
    for (const int style : {PS_SOLID, PS_DOT}) {
        const CScopedPen pen(::CreatePen(style, 1, style == PS_SOLID ? RGB(255, 255, 255) : RGB(0, 0, 0)));
        const CSelected selected(dc, pen);
        ::SetBkMode(dc, TRANSPARENT);
        Line(dc, x0, y0, x1, y0);
        Line(dc, x1, y0, x1, y1);
        Line(dc, x1, y1, x0, y1);
        Line(dc, x0, y1, x0, y0);
    }
}

void CGridPane::Paint(HDC dc, const RECT& client) {
    Fill(dc, client, kBackground);
    const CDocument* doc = m_viewer.Document();
    if (!doc) {
        // An empty window says how to begin.
        const CSelected font(dc, m_font.Valid() ? static_cast<HGDIOBJ>(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        const std::wstring text = platform::win32::Widen(EmptyWindowText());
        RECT box = client;
        ::InflateRect(&box, -24 * Scale(), -24 * Scale());
        RECT measured = box;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        const LONG h = measured.bottom - measured.top;
        box.top = std::max(box.top, (client.bottom - h) / 2);
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        return;
    }
    if (doc->Count() == 0) return;
    const CViewModel& view = m_viewer.View();
    if (const auto large = view.Large()) {
        PaintFrame(dc, client, *large, view.Frame() ? view.Onion() : std::nullopt);
        return PaintMarquee(dc, *large);
    }
    const auto [first, end] = view.Visible();
    const CSelected font(dc, m_font.Valid() ? static_cast<HGDIOBJ>(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    for (std::uint64_t k = first; k < end; ++k) {
        const CViewModel::Rect at = view.CellRect(k);
        const RECT r{static_cast<LONG>(at.x), static_cast<LONG>(at.y), static_cast<LONG>(at.x + at.width), static_cast<LONG>(at.y + at.height)};
        PaintCell(dc, k, r);
        if (m_viewer.Selection().IsSelected(k) || k == m_viewer.Selection().Current()) {
            RECT around = r;
            ::InflateRect(&around, 3, 3);
            Frame(dc, around, kSelected, m_viewer.Selection().IsSelected(k) ? 2 : 1);
        }
        RECT caption{r.left - CGrid::kGap / 2, r.bottom, r.right + CGrid::kGap / 2, r.bottom + CGrid::kCaption};
        const std::wstring label = platform::win32::Widen(std::to_string(doc->Label(k)));
        ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &caption, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

}  // namespace zelview::win32
