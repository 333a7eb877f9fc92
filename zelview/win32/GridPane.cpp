/*
 * Runs the child window that shows a document's images as a scrolling grid, or one image large,
 * and turns mouse and keyboard input into view changes, selection, panning and drawing. Create
 * must succeed first, since the other methods act on its window. Messages arrive in Handle, whose
 * first switch serves painting, scrolling, panning and, through Drawing, strokes; what that leaves
 * goes to a second switch for selection, dragging and menus. Layout, selection and drawing state
 * live in m_viewer and read cells in m_cache. Methods change these, match the scroll bar and
 * invalidate, and the next WM_PAINT calls Paint. Results go out through the on... callbacks, each
 * tested before use.
 */
#include "zelview/win32/GridPane.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

}  // namespace

// Makes the pane and its tooltip. It fails only when the class or the pane's own window can't be
// made: without a tooltip it still returns true, and Tip then does nothing.
bool CGridPane::Create(HWND parent, int id) {
    // The static's initialiser runs once in the process, at the first call, so a second pane uses
    // the class already registered; a failed registration is remembered too and not tried again.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Without this style Windows sends no WM_LBUTTONDBLCLK, and a double click would no longer
        // open or close one image.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &WindowProc<CGridPane>;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return false;
    // For a child window the menu argument carries the control id. The pane itself goes along as
    // the creation parameter. The 100 x 100 is only a start, as WM_SIZE brings the view model up
    // to date.
    m_hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, kClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0, 0, 100, 100, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
    if (!m_hwnd) return false;
    // One tool over the whole pane, its text the fault of the cell under the pointer.
    m_tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (m_tip) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tooltip subclasses the pane to see its mouse messages, so Handle needn't relay them.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = m_hwnd;
        tool.uId = 1;
        // Larger than the pane is expected to be, so the tool's rectangle needn't follow each
        // WM_SIZE. The tip starts deactivated, its text being empty, until Tip gives it some.
        tool.rect = RECT{0, 0, 32767, 32767};
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, 480);
        ::SendMessageW(m_tip, TTM_ACTIVATE, FALSE, 0);
    }
    return true;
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

// Called when the document is another or has changed. Cells read before are dropped first; then
// the view model gets the document, which may be null, before Large() is asked whether a scroll
// bar belongs here and before UpdateScrollBar reads the new content height.
void CGridPane::Reset(bool keepScroll) {
    m_cache.Clear();
    // Another document, or none left to show one image large: back to the grid at the top.
    m_viewer.View().SetDocument(m_viewer.Document(), keepScroll);
    ::ShowScrollBar(m_hwnd, SB_VERT, !m_viewer.View().Large());
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::SetZoom(int zoom) {
    // Run before the zoom changes because it also hands the view model the client size, and again
    // afterwards because the content height follows the zoom.
    UpdateScrollBar();
    m_viewer.View().SetZoom(zoom);
    // Tells the zoom the view model holds after the call, which need not be the one asked for.
    if (onZoom) onZoom(Zoom());
    // In the grid, cells are read as the view's GridRead says, sampled when scaled down, so those
    // held for the old zoom are let go.
    m_cache.Clear();
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// For changes that make the cells already read stale. Switches that affect only how indices are
// drawn, such as SetPixelGrid, invalidate without emptying the cache.
void CGridPane::Redraw() {
    m_cache.Clear();
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::SetScale(int scale) {
    m_viewer.View().SetScale(scale);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    // The captions' room is CGrid's, at 96 DPI's size: the font is kept within it.
    font.lfHeight = -std::min(CGrid::kCaption - 4, 11 * Scale());
    // Should the font fail to be made, Paint sees that m_font isn't valid and uses the stock GUI
    // font.
    m_font.Reset(::CreateFontIndirectW(&font));
    m_cache.Clear();
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::SetPixelGrid(bool on) {
    m_pixelGrid = on;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::SetIndexZeroAsColour(bool on) {
    // Read at paint time: the cells hold palette indices, so the cache stays good and a repaint is
    // enough.
    m_indexZero = on;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Carries the client size to the view model and the resulting range and position back to the bar.
// Call it after whatever changes the size, zoom, scale or document.
void CGridPane::UpdateScrollBar() {
    CViewModel& view = m_viewer.View();
    // Set before ContentHeight and Top are read, so that both are asked of a view that knows the
    // current size.
    view.SetViewport(ClientWidth(), ClientHeight());
    const int page = ClientHeight();
    // The bar's maximum is inclusive, hence the - 1: content 1000 high gives 0 to 999, and with a
    // page of 400 the furthest position is 999 - 400 + 1 = 600. Empty content would give -1 and is
    // raised to 0; a 64-bit height past the int range is cut to INT32_MAX.
    const int most = static_cast<int>(std::clamp<std::int64_t>(view.ContentHeight() - 1, 0, INT32_MAX));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = most;
    si.nPage = static_cast<UINT>(std::max(page, 0));
    si.nPos = Top();
    ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
}

void CGridPane::ScrollTo(int top) {
    // The view model decides the position. If it reports no change nothing is redrawn, and
    // otherwise the bar is set from Top(), not from the value asked for.
    if (!m_viewer.View().ScrollTo(top)) return;
    ::SetScrollPos(m_hwnd, SB_VERT, Top(), TRUE);
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::ScrollToCurrent() {
    // Comparing Top before and after tells whether the view had to move; a current image already
    // in view leaves bar and window alone.
    const int before = Top();
    m_viewer.View().ScrollToCell(m_viewer.Selection().Current());
    if (Top() == before) return;
    ::SetScrollPos(m_hwnd, SB_VERT, Top(), TRUE);
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

std::optional<GridPoint> CGridPane::At(int x, int y) const { return m_viewer.View().At(x, y); }

void CGridPane::SetSingle(bool on) {
    CViewModel& view = m_viewer.View();
    const bool before = view.Single();
    view.SetSingle(on);
    // Judged by what the view model holds now, not by `on`, so a call that changes nothing causes
    // no repaint.
    if (view.Single() == before) return;
    ::ShowScrollBar(m_hwnd, SB_VERT, !view.Large());
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// What is under the pointer goes by the core's rule (PointProbe.h): a large image is never
// read whole for it.
std::string CGridPane::FaultAt(std::uint64_t k) { return Probe(m_cache, *m_viewer.Document(), k).fault; }

std::optional<unsigned> CGridPane::IndexAt(const GridPoint& point) {
    // Qualified, since the member of the same name would otherwise hide the core's function. Like
    // FaultAt and TextAt it dereferences Document(), so a document must be open.
    return zelview::IndexAt(m_cache, *m_viewer.Document(), point.cell, point.x, point.y);
}

std::string CGridPane::TextAt(const GridPoint& point) { return PointWords(m_cache, *m_viewer.Document(), point, m_viewer.ShownPalette()); }

void CGridPane::SetMarkedIndex(std::optional<unsigned> index) {
    if (index == m_markedIndex) return;
    // The mark is worked into the palette when DrawIndices paints, so no cell has to be read
    // again.
    m_markedIndex = index;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Shows cell k large, with `onion` as the frame to show faintly beneath it. The cache is kept, so
// a cell it still holds can serve again as frames follow each other.
void CGridPane::ShowFrame(std::uint64_t k, std::optional<std::uint64_t> onion) {
    m_viewer.View().ShowFrame(k, onion);
    ::ShowScrollBar(m_hwnd, SB_VERT, FALSE);
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Leaves the frames for the view there was; that may still be one image large, so the bar returns
// only when Large() is empty.
void CGridPane::EndFrames() {
    m_viewer.View().EndFrames();
    ::ShowScrollBar(m_hwnd, SB_VERT, !m_viewer.View().Large());
    UpdateScrollBar();
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CGridPane::Tip(const std::string& text) {
    // Called on mouse moves, so an unchanged text ends here without messages to the tooltip.
    if (!m_tip || text == m_tipText) return;
    m_tipText = text;
    std::wstring wide = platform::win32::Widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hwnd;
    // Window and id together name the tool and must match the pair registered in Create, or the
    // text would reach none. An empty text then switches the tip off.
    tool.uId = 1;
    tool.lpszText = wide.data();
    ::SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_tip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

namespace {

// A cursor of `image`: a mask (1 where it is clear) and its inks in black and white.
HCURSOR MakeCursor(const CursorImage& image) {
    const int w = image.width, h = image.height;
    // Rounded up to 16 bits: a width of 16 gives 2 bytes a row, 17 gives 4.
    const std::size_t stride = static_cast<std::size_t>((w + 15) / 16 * 2);  // a mask row is whole WORDs
    std::vector<std::uint8_t> mask(stride * static_cast<std::size_t>(h), 0);
    std::vector<std::uint32_t> colour(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t ink = image.ink[static_cast<std::size_t>(y * w + x)];
            // The leftmost pixel is a byte's highest bit: x = 10 falls in byte 1 as 0x80 >> 2 =
            // 0x20. A clear pixel keeps colour 0, so its alpha is 0 as well; an inked one has mask
            // bit 0 and full alpha.
            if (ink == CursorImage::kClear) mask[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            else colour[static_cast<std::size_t>(y * w + x)] = ink == CursorImage::kDark ? 0xFF000000u : 0xFFFFFFFFu;
        }
    const CScopedBitmap maskBits(::CreateBitmap(w, h, 1, 1, mask.data()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const CScopedBitmap colourBits(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!maskBits.Valid() || !colourBits.Valid() || !bits) return nullptr;
    std::memcpy(bits, colour.data(), colour.size() * sizeof(std::uint32_t));
    // FALSE makes it a cursor, for which the hot spot counts. CreateIconIndirect copies both
    // bitmaps, so the scoped ones may go when this returns; the caller owns the cursor.
    ICONINFO icon{FALSE, static_cast<DWORD>(image.hotX), static_cast<DWORD>(image.hotY), maskBits, colourBits};
    return ::CreateIconIndirect(&icon);
}

}  // namespace

void CGridPane::SetPointer() {
    const auto image = m_viewer.PointerCursor();
    // The cursor is built anew only when its image differs from the last one. If building failed,
    // m_pointer isn't valid, so the next call tries again and this one goes on to a system cursor.
    if (image && (!m_pointer.Valid() || image != m_pointerImage)) {
        m_pointer.Reset(MakeCursor(*image));
        m_pointerImage = image;
    }
    if (image && m_pointer.Valid()) {
        ::SetCursor(m_pointer);
        return;
    }
    // The cross stands for an image that can be drawn on: shown large, not as a running frame, and
    // in a document open for editing.
    const bool cross = m_viewer.View().Large() && !m_viewer.View().Frame() && m_viewer.EditDoc();
    ::SetCursor(::LoadCursor(nullptr, cross ? IDC_CROSS : IDC_ARROW));
}

// Begins a press of the space bar, which has two uses: with a left press on a large image
// meanwhile it pans, and without one its release calls onPlay. WM_KEYUP in Handle tells them apart
// by m_spaceDragged.
void CGridPane::HoldSpace() {
    if (m_spaceHeld) return;  // the key's repeats
    m_spaceHeld = true;
    m_spaceDragged = false;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

void CGridPane::InvalidateStroke() {
    // Taken before the test, so the changed area is used up even when no large image shows it.
    const Area dirty = m_viewer.TakeDirty();
    if (dirty.Empty() || !m_viewer.View().Large()) return;
    const auto layout = m_viewer.View().Layout();
    const auto z = static_cast<LONG>(layout.zoom);
    // Image pixels become client pixels, right and bottom exclusive: with the image at x = 100 and
    // a zoom of 8, dirty columns 3 to 5 give 124 to 140. Paint then redraws just that part.
    const RECT r{static_cast<LONG>(layout.at.x + dirty.left * z), static_cast<LONG>(layout.at.y + dirty.top * z),
                 static_cast<LONG>(layout.at.x + dirty.right * z), static_cast<LONG>(layout.at.y + dirty.bottom * z)};
    ::InvalidateRect(m_hwnd, &r, FALSE);
}

// Offers a mouse message to the drawing tools. True means it was used and Handle stops there;
// false lets it go on to selection and menus.
bool CGridPane::Drawing(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            // Over the image shown large, on a bank open for editing, the pointer draws; on a PNG
            // or PCX file's picture, a copy to draw on is offered.
            if (m_viewer.OffersPictureEdit(x, y)) {
                m_drawPress = true;  // its release is the offer's too, with no menu after it
                if (onPictureEdit) onPictureEdit();
                return true;
            }
            // Alt isn't among the key flags in wParam, so its state is asked for separately.
            const DrawKeys keys{(wParam & MK_SHIFT) != 0, ::GetKeyState(VK_MENU) < 0};
            if (!m_viewer.PointerDown(x, y, msg == WM_LBUTTONDOWN ? MouseButton::kLeft : MouseButton::kRight, keys)) return false;
            ::SetFocus(m_hwnd);
            m_drawPress = true;  // its release is the drawing's too, with no menu after it
            // Capture keeps the moves and the release coming when the pointer leaves the pane. A
            // press that is complete at once, with nothing left to follow, takes none.
            if (m_viewer.Pointing()) ::SetCapture(m_hwnd);
            if (m_viewer.Drawing().TakePicked() && onPicked) onPicked();
            InvalidateStroke();
            return true;
        }
        case WM_MOUSEMOVE:
            if (!m_viewer.PointerMove(x, y)) return false;
            // The changed part is painted at once: WM_PAINT otherwise waits until the queue is
            // empty, and a quick stroke would lag behind the pointer.
            InvalidateStroke();
            ::UpdateWindow(m_hwnd);
            return true;
        default: {
            // Reached for either button's release. A press that drawing took without starting a
            // stroke still claims its release here; otherwise a right release would reach
            // DefWindowProcW, which answers it with WM_CONTEXTMENU.
            const bool pressed = m_drawPress;
            m_drawPress = false;
            if (!m_viewer.Pointing()) return pressed;
            const bool drawn = m_viewer.PointerUp(x, y);
            ::ReleaseCapture();
            ::InvalidateRect(m_hwnd, nullptr, FALSE);  // a step drawn is read again by the frame's Reset
            if (drawn && onDrawn) onDrawn();
            return true;
        }
    }
}

// The order gives each key its meaning: an edit in progress comes first, then running frames,
// which keep all remaining keys to themselves, and last the grid's selection.
void CGridPane::Key(WPARAM key) {
    // Escape takes a stroke back, puts a floating piece back or drops the rectangle; Enter
    // puts the piece down; the arrows nudge it.
    if (key == VK_ESCAPE && m_viewer.Escape()) {
        // The changed area is discarded because the whole window is repainted anyway.
        m_viewer.TakeDirty();
        ::ReleaseCapture();
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        return;
    }
    if (key == VK_RETURN && m_viewer.Marquee().Floating()) {
        m_viewer.PlaceFloating();
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        if (onDrawn) onDrawn();
        return;
    }
    // Arrows without Alt try to nudge first; when Nudge declines, they go on to step frames or
    // move the selection.
    if (::GetKeyState(VK_MENU) >= 0) {
        const int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0, dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
        if ((dx || dy) && m_viewer.Nudge(dx, dy)) {
            InvalidateStroke();
            return;
        }
    }
    if (ShowsFrames()) {
        if ((key == VK_LEFT || key == VK_RIGHT) && onStep) onStep(key == VK_LEFT ? -1 : 1);
        if (key == VK_ESCAPE && onStop) onStop();
        return;
    }
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Count() == 0) return;
    if (key == VK_RETURN) return SetSingle(!Single());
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
    const std::uint64_t next = m_viewer.View().MovedBy(move, m_viewer.Selection().Current());
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // With Shift the selection extends to the new cell, without it that cell alone is selected.
    // The view scrolls only afterwards, since ScrollToCurrent goes by the current cell.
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
            // Drawn aside, then shown at once: no flicker. Only the part to repaint (a stroke's
            // few pixels, say): the bitmap is that big, set where that part is, and what is
            // drawn outside it clipped.
            const RECT& part = ps.rcPaint;
            // At least 1 x 1, so that a bitmap can be made for an empty part too.
            const LONG w = std::max<LONG>(part.right - part.left, 1), h = std::max<LONG>(part.bottom - part.top, 1);
            {
                // The inner block ends before EndPaint, and its objects go in reverse order: the
                // selection first, then the bitmap, then the memory DC.
                const CScopedMemoryDc memory(::CreateCompatibleDC(dc));
                const CScopedBitmap bitmap(::CreateCompatibleBitmap(dc, w, h));
                const CSelected selected(memory, bitmap);
                ::SetViewportOrgEx(memory, -part.left, -part.top, nullptr);
                // Paint works in client coordinates throughout; the shifted origin puts them on
                // the small bitmap. For a part from (120, 80) to (136, 96) it is 16 x 16, and
                // client point (124, 84) lands at (4, 4). The origin is set back afterwards, as
                // BitBlt reads its source through it.
                Paint(memory, client);
                ::SetViewportOrgEx(memory, 0, 0, nullptr);
                ::BitBlt(dc, part.left, part.top, w, h, memory, 0, 0, SRCCOPY);
            }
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
            const int line = static_cast<int>(m_viewer.View().LineStep());
            int top = Top();
            switch (LOWORD(wParam)) {
                case SB_LINEUP: top -= line; break;
                case SB_LINEDOWN: top += line; break;
                case SB_PAGEUP: top -= static_cast<int>(si.nPage); break;
                case SB_PAGEDOWN: top += static_cast<int>(si.nPage); break;
                case SB_THUMBTRACK:
                // Taken from SCROLLINFO because the message itself carries only 16 bits: position
                // 70000 would arrive there as 4464.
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
            const bool large = m_viewer.View().Large().has_value();
            if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) && large) {
                // Around the pointer (the wheel's point is the screen's).
                POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ::ScreenToClient(m_hwnd, &at);
                if (notches && m_viewer.WheelZoom(notches, at.x, at.y)) {
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                    if (onZoom) onZoom(m_viewer.View().ShownZoom());
                }
            } else if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) {
                SetZoom(Zoom() + notches);
            } else if (large && m_viewer.View().LargeZoom() > 0) {
                // One image large and larger than the view: the wheel moves it (with Shift, sideways).
                const int step = notches * static_cast<int>(m_viewer.View().LineStep());
                const bool sideways = (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0;
                if (m_viewer.PanBy(sideways ? step : 0, sideways ? 0 : step)) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            } else {
                ScrollTo(Top() - notches * static_cast<int>(m_viewer.View().LineStep()));
            }
            return 0;
        }
        case WM_KEYUP:
            if (wParam != VK_SPACE || !m_spaceHeld) break;
            m_spaceHeld = false;
            // Space let go before the mouse button ends the pan as well, so the later button
            // release finds no pan to end.
            if (m_panFrom) {
                m_panFrom.reset();
                ::ReleaseCapture();
            }
            SetPointer();
            if (!m_spaceDragged && onPlay) onPlay();
            return 0;
        case WM_SETCURSOR:
            // During a pan or with space held, SetPointer would put the tool's cursor over the one
            // for moving.
            if (LOWORD(lParam) != HTCLIENT || m_panFrom || m_spaceHeld) break;
            SetPointer();
            return TRUE;
        case WM_MBUTTONDOWN:
            if (!m_viewer.View().Large()) break;
            m_panFrom = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::SetCapture(m_hwnd);
            return 0;
        case WM_LBUTTONDOWN:
            if (!m_spaceHeld || !m_viewer.View().Large()) {
                if (Drawing(msg, wParam, lParam)) return 0;
                break;
            }
            // The press alone counts as a drag, even if the pointer never moves, so letting go of
            // space won't call onPlay.
            m_spaceDragged = true;
            m_panFrom = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::SetCapture(m_hwnd);
            return 0;
        case WM_LBUTTONUP:
            if (!m_panFrom) {
                if (Drawing(msg, wParam, lParam)) return 0;
                break;
            }
            m_panFrom.reset();
            ::ReleaseCapture();
            return 0;
        case WM_MBUTTONUP:
            if (!m_panFrom) break;
            m_panFrom.reset();
            ::ReleaseCapture();
            return 0;
        case WM_MOUSEMOVE:
            if (m_panFrom) {
                const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (m_viewer.PanBy(at.x - m_panFrom->x, at.y - m_panFrom->y)) {
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                    ::UpdateWindow(m_hwnd);
                }
                // The start moves along with the pointer, so each PanBy gets only the step since
                // the last message.
                m_panFrom = at;
                return 0;
            }
            if (Drawing(msg, wParam, lParam)) return 0;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            if (Drawing(msg, wParam, lParam)) return 0;
            break;
        default: break;
    }
    switch (msg) {
        case WM_LBUTTONDOWN: {
            ::SetFocus(m_hwnd);
            const auto point = At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (!point || m_viewer.View().Large()) return 0;
            // A press on a selected image may begin a drag of the selection; it is left as it
            // is until the button comes up without one.
            if (m_viewer.Selection().IsSelected(point->cell) && !(wParam & (MK_SHIFT | MK_CONTROL))) {
                // Remembers where the press began, for WM_MOUSEMOVE to measure from and
                // WM_LBUTTONUP to finish.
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
            // Copied before m_press is emptied, so the press is over before any callback runs.
            const Press press = *m_press;
            m_press.reset();
            ::ReleaseCapture();
            const auto point = At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (press.dragging) {
                // Dropped on another image: the selection goes there (the core's move).
                if (point && !m_viewer.Selection().IsSelected(point->cell) && onMove) onMove(point->cell);
                return 0;
            }
            // The press left the selection alone in case a drag followed. None did, so the choice
            // of this cell is made now; a cell toggled off by the press is no longer selected and
            // is skipped.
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
            if (point && !m_viewer.View().Large() && !m_viewer.Selection().IsSelected(point->cell)) {
                m_viewer.Selection().SetCurrent(point->cell);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                if (onSelection) onSelection();
            }
            return 0;
        }
        case WM_CONTEXTMENU: {
            if (ShowsFrames() || !onContext) return 0;
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            POINT local = screen;
            if (screen.x == -1 && screen.y == -1) {  // the keyboard's menu key: at the current image
                local = POINT{8, 8};
                screen = local;
                ::ClientToScreen(m_hwnd, &screen);
            } else {
                ::ScreenToClient(m_hwnd, &local);
            }
            // The first argument says whether the menu is for an image: one is shown singly, or a
            // cell lies at the point. The second is in screen coordinates.
            onContext(Single() || At(local.x, local.y).has_value(), screen);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            const auto point = At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (ShowsFrames()) return 0;
            if (Single()) {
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
            // No cell is probed while frames run; the tip is then cleared and onHover gets
            // nothing.
            const auto point = ShowsFrames() ? std::nullopt : At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            Tip(point ? FaultAt(point->cell) : std::string());
            if (onHover) onHover(point);
            return 0;
        }
        // Dialog-style key handling asks this before taking keys for itself. The arrows are always
        // wanted; while frames show, so is everything else, which lets Escape reach Key and stop
        // them.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | (ShowsFrames() ? DLGC_WANTALLKEYS : 0);
        case WM_KEYDOWN: Key(wParam); return 0;
        case WM_DESTROY:
            m_font.Reset();
            return 0;
        default: return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

}  // namespace zelview::win32
