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
#include "zelview/core/ViewRules.h"
#include "zelview/core/StatusWords.h"
#include "zelview/win32/WindowProc.h"

namespace zelview::win32 {

namespace {

constexpr const wchar_t* kClass = L"zelview.grid";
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
    const HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

void Frame(HDC dc, RECT r, COLORREF colour, int width) {
    for (int i = 0; i < width; ++i) {
        const HBRUSH brush = ::CreateSolidBrush(colour);
        ::FrameRect(dc, &r, brush);
        ::DeleteObject(brush);
        ::InflateRect(&r, -1, -1);
    }
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

void Checkerboard(HDC dc, const RECT& r, int square) {
    Fill(dc, r, kLight);
    const HBRUSH dark = ::CreateSolidBrush(kDark);
    for (int y = r.top; y < r.bottom; y += square)
        for (int x = r.left + (((y - r.top) / square) % 2) * square; x < r.right; x += 2 * square) {
            const RECT s{x, y, std::min<LONG>(x + square, r.right), std::min<LONG>(y + square, r.bottom)};
            ::FillRect(dc, &s, dark);
        }
    ::DeleteObject(dark);
}

}  // namespace

bool CGridPane::Create(HWND parent, int id) {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &WindowProc<CGridPane>;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return false;
    m_hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, kClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0, 0, 100, 100, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
    if (!m_hwnd) return false;
    // One tool over the whole pane, its text the fault of the cell under the pointer.
    m_tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (m_tip) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = m_hwnd;
        tool.uId = 1;
        tool.rect = RECT{0, 0, 32767, 32767};
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, 480);
        ::SendMessageW(m_tip, TTM_ACTIVATE, FALSE, 0);
    }
    return true;
}

CGrid CGridPane::Grid() const {
    const CDocument* doc = m_viewer.Document();
    return doc ? CGrid(doc->CellWidth(), doc->CellHeight(), m_zoom * m_scale) : CGrid(1, 1, m_zoom * m_scale);
}

int CGridPane::ClientWidth() const {
    RECT r{};
    ::GetClientRect(m_hwnd, &r);
    return r.right - r.left;
}

int CGridPane::ClientHeight() const {
    RECT r{};
    ::GetClientRect(m_hwnd, &r);
    return r.bottom - r.top;
}

void CGridPane::Reset(bool keepScroll) {
    m_cache.Clear();
    if (!keepScroll) m_top = 0;
    // Another document, or none left to show one image large: back to the grid.
    const CDocument* doc = m_viewer.Document();
    if (m_single && (!keepScroll || !doc || doc->Count() == 0)) {
        m_single = false;
        ::ShowScrollBar(m_hwnd, SB_VERT, TRUE);
    }
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::SetZoom(int zoom) {
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (onZoom) onZoom(m_zoom);
    m_cache.Clear();
    UpdateScrollBar();
    ScrollToCurrent();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::SetScale(int scale) {
    m_scale = std::max(scale, 1);
    if (m_font) ::DeleteObject(m_font);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    // The captions' room is CGrid's, at 96 DPI's size: the font is kept within it.
    font.lfHeight = -std::min(CGrid::kCaption - 4, 11 * m_scale);
    m_font = ::CreateFontIndirectW(&font);
    SetZoom(m_zoom);
}

void CGridPane::SetPixelGrid(bool on) {
    m_pixelGrid = on;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::SetIndexZeroAsColour(bool on) {
    m_indexZero = on;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::UpdateScrollBar() {
    const CDocument* doc = m_viewer.Document();
    const std::int64_t content = doc ? Grid().ContentHeight(doc->Count(), ClientWidth()) : 0;
    const int page = ClientHeight();
    const int most = static_cast<int>(std::clamp<std::int64_t>(content - 1, 0, INT32_MAX));
    m_top = std::clamp(m_top, 0, std::max(0, most + 1 - page));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = most;
    si.nPage = static_cast<UINT>(std::max(page, 0));
    si.nPos = m_top;
    ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
}

void CGridPane::ScrollTo(int top) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    ::GetScrollInfo(m_hwnd, SB_VERT, &si);
    const int most = std::max(0, si.nMax + 1 - static_cast<int>(si.nPage));
    top = std::clamp(top, 0, most);
    if (top == m_top) return;
    m_top = top;
    ::SetScrollPos(m_hwnd, SB_VERT, m_top, TRUE);
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::ScrollToCurrent() {
    if (!m_viewer.Document()) return;
    const CGrid grid = Grid();
    const auto y = static_cast<int>(grid.Origin(m_viewer.Selection().Current(), ClientWidth()).second);
    const auto box = static_cast<int>(grid.BoxHeight());
    if (y < m_top) ScrollTo(y);
    else if (y + box > m_top + ClientHeight()) ScrollTo(y + box - ClientHeight());
}

std::optional<GridPoint> CGridPane::At(int x, int y) const {
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Count() == 0) return std::nullopt;
    if (m_single) {
        // One image large: the pixel of the current image there.
        RECT client{};
        ::GetClientRect(m_hwnd, &client);
        int z = 0;
        const RECT r = FrameRect(client, z);
        if (x < r.left || y < r.top || x >= r.right || y >= r.bottom) return std::nullopt;
        const auto px = static_cast<std::uint64_t>(x - r.left) * doc->CellWidth() / static_cast<std::uint64_t>(r.right - r.left);
        const auto py = static_cast<std::uint64_t>(y - r.top) * doc->CellHeight() / static_cast<std::uint64_t>(r.bottom - r.top);
        return GridPoint{m_viewer.Selection().Current(), static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py)};
    }
    return Grid().At(x, std::int64_t{y} + m_top, doc->Count(), ClientWidth());
}

void CGridPane::SetSingle(bool on) {
    const CDocument* doc = m_viewer.Document();
    on = on && doc && doc->Count() > 0;
    if (on == m_single) return;
    m_single = on;
    ::ShowScrollBar(m_hwnd, SB_VERT, !on);
    if (!on) {
        UpdateScrollBar();
        ScrollToCurrent();
    }
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// What is under the pointer goes by the core's rule (PointProbe.h): a large image is never
// read whole for it.
std::string CGridPane::FaultAt(std::uint64_t k) { return Probe(m_cache, *m_viewer.Document(), k).fault; }

std::optional<unsigned> CGridPane::IndexAt(const GridPoint& point) {
    return zelview::IndexAt(m_cache, *m_viewer.Document(), point.cell, point.x, point.y);
}

std::string CGridPane::TextAt(const GridPoint& point) { return PointWords(m_cache, *m_viewer.Document(), point, m_viewer.ShownPalette()); }

void CGridPane::SetMarkedIndex(std::optional<unsigned> index) {
    if (index == m_markedIndex) return;
    m_markedIndex = index;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::PaintCell(HDC dc, std::uint64_t k, const RECT& r) {
    const CDocument& doc = *m_viewer.Document();
    const CGrid grid = Grid();
    const std::optional<CellView> view =
        grid.Scaled() ? std::optional<CellView>(CellView{0, 0, doc.CellWidth(), doc.CellHeight(), static_cast<std::uint32_t>(grid.ShownWidth()),
                                                         static_cast<std::uint32_t>(grid.ShownHeight())})
                      : std::nullopt;
    const Cell& cell = m_cache.Get(doc, k, view);
    if (!cell.fault.empty()) {
        Fill(dc, r, kFaultFill);
        Frame(dc, r, kFaultLine, 2);
        const HPEN pen = ::CreatePen(PS_SOLID, 2, kFaultLine);
        const HGDIOBJ old = ::SelectObject(dc, pen);
        Line(dc, r.left, r.top, r.right, r.bottom);
        Line(dc, r.right, r.top, r.left, r.bottom);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
        return;
    }
    const int iw = static_cast<int>(view ? view->shownWidth : doc.CellWidth());
    const int ih = static_cast<int>(view ? view->shownHeight : doc.CellHeight());
    if (iw <= 0 || ih <= 0 || cell.pixels.size() < std::size_t(iw) * std::size_t(ih)) return;
    if (!m_indexZero) Checkerboard(dc, r, 8 * m_scale);
    DrawIndices(dc, r, cell.pixels, iw, ih, m_indexZero);
    const int z = m_zoom * m_scale;
    if (m_pixelGrid && !grid.Scaled() && z >= kPixelGridZoom) {
        const HPEN pen = ::CreatePen(PS_SOLID, 1, kGridLine);
        const HGDIOBJ old = ::SelectObject(dc, pen);
        for (int x = r.left + z; x < r.right; x += z) Line(dc, x, r.top, x, r.bottom);
        for (int y = r.top + z; y < r.bottom; y += z) Line(dc, r.left, y, r.right, y);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
}

// `pixels` (iw x ih indices) over r, scaled without smoothing, in the palette shown: index 0
// as its colour, or (over whatever r holds) not drawn, by a mask (white at 0, black elsewhere)
// ANDed in and the colours (black at 0) ORed in.
void CGridPane::DrawIndices(HDC dc, const RECT& r, const std::vector<std::uint8_t>& pixels, int iw, int ih, bool zeroAsColour) {
    // DIB rows are whole numbers of four bytes.
    const std::size_t stride = (static_cast<std::size_t>(iw) + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> rows;
    const std::uint8_t* bits = pixels.data();
    if (stride != static_cast<std::size_t>(iw)) {
        rows.assign(stride * static_cast<std::size_t>(ih), 0);
        for (int y = 0; y < ih; ++y)
            std::copy_n(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(iw)], iw, &rows[static_cast<std::size_t>(y) * stride]);
        bits = rows.data();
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

RECT CGridPane::FrameRect(const RECT& client, int& zoom) const {
    const CDocument& doc = *m_viewer.Document();
    const int w = static_cast<int>(std::max<std::uint32_t>(doc.CellWidth(), 1)), h = static_cast<int>(std::max<std::uint32_t>(doc.CellHeight(), 1));
    const int cw = static_cast<int>(client.right), ch = static_cast<int>(client.bottom);
    if (!ProbedWhole(doc)) {
        // An image too large to read whole: all of it, sampled to fit the view.
        zoom = 0;
        const double fit = std::min(static_cast<double>(std::max(cw - 16, 1)) / w, static_cast<double>(std::max(ch - 16, 1)) / h);
        const int sw = std::max(1, static_cast<int>(w * std::min(fit, 1.0))), sh = std::max(1, static_cast<int>(h * std::min(fit, 1.0)));
        return {(cw - sw) / 2, (ch - sh) / 2, (cw - sw) / 2 + sw, (ch - sh) / 2 + sh};
    }
    // One image large: the largest whole zoom at which it fits.
    zoom = FrameZoom(doc.CellWidth(), doc.CellHeight(), cw, ch);
    return {(cw - w * zoom) / 2, (ch - h * zoom) / 2, (cw - w * zoom) / 2 + w * zoom, (ch - h * zoom) / 2 + h * zoom};
}

void CGridPane::PaintFrame(HDC dc, const RECT& client, std::uint64_t k, std::optional<std::uint64_t> onion) {
    const CDocument& doc = *m_viewer.Document();
    int z = 0;
    const RECT r = FrameRect(client, z);
    if (z == 0) {
        const std::uint32_t sw = static_cast<std::uint32_t>(r.right - r.left), sh = static_cast<std::uint32_t>(r.bottom - r.top);
        const Cell sampled = m_cache.Get(doc, k, CellView{0, 0, doc.CellWidth(), doc.CellHeight(), sw, sh});
        if (!sampled.fault.empty()) {
            Fill(dc, r, kFaultFill);
            Frame(dc, r, kFaultLine, 2);
            return;
        }
        if (!m_indexZero) Checkerboard(dc, r, 8 * m_scale);
        DrawIndices(dc, r, sampled.pixels, static_cast<int>(sw), static_cast<int>(sh), m_indexZero);
        return;
    }
    const int w = static_cast<int>(std::max<std::uint32_t>(doc.CellWidth(), 1)), h = static_cast<int>(std::max<std::uint32_t>(doc.CellHeight(), 1));
    // Copies: asking the cache for one cell may let the other go.
    const Cell cell = m_cache.Get(doc, k);
    if (!cell.fault.empty()) {
        Fill(dc, r, kFaultFill);
        Frame(dc, r, kFaultLine, 2);
        return;
    }
    if (!m_indexZero) Checkerboard(dc, r, 8 * m_scale);
    if (onion && !m_indexZero) {
        const Cell under = m_cache.Get(doc, *onion);
        if (under.fault.empty() && under.pixels.size() == cell.pixels.size()) {
            // The frame before, where this one is background: its colours at 0.3 over the
            // checkerboard, premultiplied for AlphaBlend.
            const picture::Palette shown = m_viewer.ShownPalette();
            BITMAPINFO info{};
            info.bmiHeader = TopDown(w, h, 32);
            void* bits = nullptr;
            const HBITMAP layer = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            const std::vector<std::uint8_t> faint = OnionLayer(cell.pixels, under.pixels, shown);
            if (layer && bits && !faint.empty()) {
                // The core's layer, premultiplied and in the DIB's order (blue, green, red).
                auto* px = static_cast<std::uint8_t*>(bits);
                for (std::size_t i = 0; i < cell.pixels.size(); ++i) {
                    const unsigned a = faint[4 * i + 3];
                    px[4 * i + 0] = static_cast<std::uint8_t>(faint[4 * i + 2] * a / 255);
                    px[4 * i + 1] = static_cast<std::uint8_t>(faint[4 * i + 1] * a / 255);
                    px[4 * i + 2] = static_cast<std::uint8_t>(faint[4 * i] * a / 255);
                    px[4 * i + 3] = static_cast<std::uint8_t>(a);
                }
                const HDC layerDc = ::CreateCompatibleDC(dc);
                const HGDIOBJ old = ::SelectObject(layerDc, layer);
                const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                ::GdiAlphaBlend(dc, r.left, r.top, w * z, h * z, layerDc, 0, 0, w, h, blend);
                ::SelectObject(layerDc, old);
                ::DeleteDC(layerDc);
            }
            if (layer) ::DeleteObject(layer);
        }
    }
    DrawIndices(dc, r, cell.pixels, w, h, m_indexZero);
}

void CGridPane::ShowFrame(std::uint64_t k, std::optional<std::uint64_t> onion) {
    m_frame = k;
    m_onion = onion;
    ::ShowScrollBar(m_hwnd, SB_VERT, FALSE);
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::EndFrames() {
    m_frame.reset();
    m_onion.reset();
    ::ShowScrollBar(m_hwnd, SB_VERT, TRUE);
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::Tip(const std::string& text) {
    if (!m_tip || text == m_tipText) return;
    m_tipText = text;
    std::wstring wide = platform::win32::Widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hwnd;
    tool.uId = 1;
    tool.lpszText = wide.data();
    ::SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_tip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

void CGridPane::Paint(HDC dc, const RECT& client) {
    Fill(dc, client, kBackground);
    const CDocument* doc = m_viewer.Document();
    if (!doc) {
        // An empty window says how to begin.
        const HGDIOBJ oldFont = ::SelectObject(dc, m_font ? m_font : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        const std::wstring text = platform::win32::Widen(EmptyWindowText());
        RECT box = client;
        ::InflateRect(&box, -24 * m_scale, -24 * m_scale);
        RECT measured = box;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        const LONG h = measured.bottom - measured.top;
        box.top = std::max(box.top, (client.bottom - h) / 2);
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        ::SelectObject(dc, oldFont);
        return;
    }
    if (doc->Count() == 0) return;
    if (m_frame && *m_frame < doc->Count()) return PaintFrame(dc, client, *m_frame, m_onion);
    if (m_single) return PaintFrame(dc, client, m_viewer.Selection().Current(), std::nullopt);
    const CGrid grid = Grid();
    const int width = client.right - client.left;
    const auto [first, end] = grid.Visible(doc->Count(), width, m_top, client.bottom - client.top);
    const HGDIOBJ oldFont = ::SelectObject(dc, m_font ? m_font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    for (std::uint64_t k = first; k < end; ++k) {
        const auto [ox, oy] = grid.Origin(k, width);
        const RECT r{static_cast<LONG>(ox), static_cast<LONG>(oy - m_top), static_cast<LONG>(ox + grid.ShownWidth()),
                     static_cast<LONG>(oy - m_top + grid.ShownHeight())};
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
    ::SelectObject(dc, oldFont);
}

void CGridPane::Key(WPARAM key) {
    if (m_frame) {
        if ((key == VK_LEFT || key == VK_RIGHT) && onStep) onStep(key == VK_LEFT ? -1 : 1);
        if (key == VK_ESCAPE && onStop) onStop();
        return;
    }
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Count() == 0) return;
    if (key == VK_RETURN) return SetSingle(!m_single);
    if (key == VK_ESCAPE) return SetSingle(false);
    GridKey move;
    switch (key) {
        case VK_LEFT: move = GridKey::kLeft; break;
        case VK_RIGHT: move = GridKey::kRight; break;
        case VK_UP: move = GridKey::kUp; break;
        case VK_DOWN: move = GridKey::kDown; break;
        case VK_HOME: move = GridKey::kHome; break;
        case VK_END: move = GridKey::kEnd; break;
        case VK_PRIOR: move = GridKey::kPageUp; break;
        case VK_NEXT: move = GridKey::kPageDown; break;
        default: return;
    }
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    const CGrid grid = Grid();
    const std::uint64_t rows = static_cast<std::uint64_t>(std::max<std::int64_t>(1, client.bottom / grid.BoxHeight()));
    const std::uint64_t next =
        MovedBy(move, m_viewer.Selection().Current(), doc->Count(), m_single ? 1 : grid.Columns(ClientWidth()), m_single ? 1 : rows);
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    m_viewer.Selection().SetCurrent(next, shift ? CSelection::Select::Extend : CSelection::Select::Only);
    ScrollToCurrent();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
    if (onSelection) onSelection();
}

LRESULT CGridPane::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;  // the paint covers all of it
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = ::BeginPaint(m_hwnd, &ps);
            RECT client{};
            ::GetClientRect(m_hwnd, &client);
            // Drawn aside, then shown at once: no flicker.
            const HDC memory = ::CreateCompatibleDC(dc);
            const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
            const HGDIOBJ old = ::SelectObject(memory, bitmap);
            Paint(memory, client);
            ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            ::SelectObject(memory, old);
            ::DeleteObject(bitmap);
            ::DeleteDC(memory);
            ::EndPaint(m_hwnd, &ps);
            return 0;
        }
        case WM_SIZE:
            UpdateScrollBar();
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case WM_VSCROLL: {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            ::GetScrollInfo(m_hwnd, SB_VERT, &si);
            const int line = static_cast<int>(Grid().BoxHeight());
            int top = m_top;
            switch (LOWORD(wParam)) {
                case SB_LINEUP: top -= line; break;
                case SB_LINEDOWN: top += line; break;
                case SB_PAGEUP: top -= static_cast<int>(si.nPage); break;
                case SB_PAGEDOWN: top += static_cast<int>(si.nPage); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: top = si.nTrackPos; break;
                case SB_TOP: top = 0; break;
                case SB_BOTTOM: top = si.nMax; break;
                default: break;
            }
            ScrollTo(top);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) SetZoom(m_zoom + notches);
            else ScrollTo(m_top - notches * static_cast<int>(Grid().BoxHeight()));
            return 0;
        }
        case WM_LBUTTONDOWN: {
            ::SetFocus(m_hwnd);
            const auto point = At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (!point || m_single || m_frame) return 0;
            // A press on a selected image may begin a drag of the selection; it is left as it
            // is until the button comes up without one.
            if (m_viewer.Selection().IsSelected(point->cell) && !(wParam & (MK_SHIFT | MK_CONTROL))) {
                m_press = Press{point->cell, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false};
                ::SetCapture(m_hwnd);
                return 0;
            }
            const auto how = (wParam & MK_SHIFT) ? CSelection::Select::Extend
                             : (wParam & MK_CONTROL) ? CSelection::Select::Toggle
                                                     : CSelection::Select::Only;
            m_viewer.Selection().SetCurrent(point->cell, how);
            m_press = Press{point->cell, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false};
            ::SetCapture(m_hwnd);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            if (onSelection) onSelection();
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!m_press) return 0;
            const Press press = *m_press;
            m_press.reset();
            ::ReleaseCapture();
            const auto point = At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (press.dragging) {
                // Dropped on another image: the selection goes there (the core's move).
                if (point && !m_viewer.Selection().IsSelected(point->cell) && onMove) onMove(point->cell);
                return 0;
            }
            if (m_viewer.Selection().IsSelected(press.cell) && m_viewer.Selection().Current() != press.cell) {
                m_viewer.Selection().SetCurrent(press.cell);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                if (onSelection) onSelection();
            }
            return 0;
        }
        case WM_RBUTTONDOWN: {
            // An image not selected is chosen for the menu; a selected one keeps the selection.
            ::SetFocus(m_hwnd);
            const auto point = At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (point && !m_single && !m_frame && !m_viewer.Selection().IsSelected(point->cell)) {
                m_viewer.Selection().SetCurrent(point->cell);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                if (onSelection) onSelection();
            }
            return 0;
        }
        case WM_CONTEXTMENU: {
            if (m_frame || !onContext) return 0;
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            POINT local = screen;
            if (screen.x == -1 && screen.y == -1) {  // the keyboard's menu key: at the current image
                local = POINT{8, 8};
                screen = local;
                ::ClientToScreen(m_hwnd, &screen);
            } else {
                ::ScreenToClient(m_hwnd, &local);
            }
            onContext(m_single || At(local.x, local.y).has_value(), screen);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            const auto point = At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (m_frame) return 0;
            if (m_single) {
                SetSingle(false);
                return 0;
            }
            if (!point) return 0;
            m_viewer.Selection().SetCurrent(point->cell);
            SetSingle(true);
            if (onSelection) onSelection();
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (m_press && (wParam & MK_LBUTTON) && !m_press->dragging &&
                (std::abs(GET_X_LPARAM(lParam) - m_press->x) > ::GetSystemMetrics(SM_CXDRAG) ||
                 std::abs(GET_Y_LPARAM(lParam) - m_press->y) > ::GetSystemMetrics(SM_CYDRAG)))
                m_press->dragging = m_viewer.Selection().Contiguous();
            const auto point = m_frame ? std::nullopt : At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            Tip(point ? FaultAt(point->cell) : std::string());
            if (onHover) onHover(point);
            return 0;
        }
        case WM_GETDLGCODE: return DLGC_WANTARROWS | (m_frame ? DLGC_WANTALLKEYS : 0);
        case WM_KEYDOWN: Key(wParam); return 0;
        case WM_DESTROY:
            if (m_font) ::DeleteObject(m_font);
            m_font = nullptr;
            return 0;
        default: return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

}  // namespace zelview::win32
