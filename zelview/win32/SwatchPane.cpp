/*
 * Shows a palette's 256 colours as a grid of swatches in a child window and reports what the mouse
 * does on them. The setters store what they are given and ask for a repaint, and WM_PAINT draws
 * everything afresh from that state. The mouse messages go through IndexAt, which reverses the
 * layout the painting uses, and reach the owner through the callbacks onChoose, onDrag, onOpen and
 * onHover, each of which may be left unset. The clicks do not change the marks themselves: the
 * owner does so through the setters.
 */
#include "zelview/win32/SwatchPane.h"

#include <algorithm>
#include <utility>

#include <windowsx.h>

#include "zelview/win32/Scoped.h"
#include "zelview/win32/WindowProc.h"

namespace zelview::win32 {

namespace {
constexpr const wchar_t* kClass = L"zelview.swatches";
// Serves for the columns and the rows alike: 16 by 16 makes the 256 swatches.
constexpr int kPerRow = 16;
}  // namespace

bool CSwatchPane::Create(HWND parent, int id) {
    // The window class is registered once for the process, at the first Create; the static keeps
    // the result, so a failure is not tried again.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowProc<CSwatchPane>;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        // Without this style the window would get no WM_LBUTTONDBLCLK, and onOpen would not be
        // called.
        wc.style = CS_DBLCLKS;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return false;
    // The 10 by 10 size is only a start, and the owner has to place the window. For a child window
    // the menu argument carries its id, and the last one hands this object to the window
    // procedure.
    m_hwnd = ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
    return m_hwnd != nullptr;
}

void CSwatchPane::SetPalette(const picture::Palette& shown) {
    // An unchanged palette costs no repaint. The repaints ask for no erasing, since WM_PAINT fills
    // the background itself.
    if (shown == m_palette) return;
    m_palette = shown;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CSwatchPane::SetMarked(std::optional<unsigned> index) {
    if (index == m_marked) return;
    m_marked = index;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CSwatchPane::SetScale(int scale) {
    m_scale = scale < 1 ? 1 : scale;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

int CSwatchPane::Width() const { return kPerRow * Side() + 2 * Margin(); }

std::optional<unsigned> CSwatchPane::IndexAt(int x, int y) const {
    const int col = (x - Margin()) / Side(), row = (y - Margin()) / Side();
    // The margin is tested on the coordinates because division rounds towards zero: with a margin
    // of 4 and a side of 20, x = 3 would give column 0.
    if (x < Margin() || y < Margin() || col >= kPerRow || row >= kPerRow) return std::nullopt;
    // Row 2, column 5 is index 37. The gap at a swatch's right and bottom edge counts as part of
    // it.
    return static_cast<unsigned>(row * kPerRow + col);
}

void CSwatchPane::SetDrawColours(unsigned primary, unsigned secondary) {
    // Any number is brought into 0 to 255, so that the painting finds a swatch for it: 256 becomes
    // 0.
    m_primary = primary % 256;
    m_secondary = secondary % 256;
    if (m_hwnd) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Both ends belong to the range. With lo above hi after the wrap to 0 to 255, no swatch is
// outlined.
void CSwatchPane::SetChosen(unsigned lo, unsigned hi) {
    if (lo == m_chosenLo && hi == m_chosenHi) return;
    m_chosenLo = lo % 256;
    m_chosenHi = hi % 256;
    if (m_hwnd) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CSwatchPane::SetMarks(const std::bitset<256>& dim, const std::bitset<256>& same, const std::bitset<256>& reserved) {
    if (dim == m_dim && same == m_same && reserved == m_reserved) return;
    m_dim = dim;
    m_same = same;
    m_reserved = reserved;
    if (m_hwnd) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CSwatchPane::SetWords(const std::string& words) {
    // Each byte becomes one wide character, which is right for ASCII alone.
    const std::wstring w(words.begin(), words.end());  // the core's words are ASCII
    if (w == m_words) return;
    m_words = w;
    if (m_hwnd) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

LRESULT CSwatchPane::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Each swatch is painted in layers, later ones over earlier: colour, dot, bar, chosen
        // outline, marked frame. The corner marks follow once the whole grid is done, so that
        // nothing covers them.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = ::BeginPaint(m_hwnd, &ps);
            RECT client{};
            ::GetClientRect(m_hwnd, &client);
            ::FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            for (unsigned i = 0; i < 256; ++i) {
                const int x = Margin() + static_cast<int>(i % kPerRow) * Side(), y = Margin() + static_cast<int>(i / kPerRow) * Side();
                // One pixel less than the step leaves a gap between neighbours where the panel
                // shows.
                RECT r{x, y, x + Side() - 1, y + Side() - 1};
                COLORREF colour = RGB(m_palette[3 * i], m_palette[3 * i + 1], m_palette[3 * i + 2]);
                if (m_dim[i]) {
                    // Dimmed: a third of its colour over the panel's.
                    const COLORREF back = ::GetSysColor(COLOR_BTNFACE);
                    // A red of 255 over a panel's 240 gives (255 + 480) / 3 = 245.
                    colour = RGB((GetRValue(colour) + 2 * GetRValue(back)) / 3, (GetGValue(colour) + 2 * GetGValue(back)) / 3,
                                 (GetBValue(colour) + 2 * GetBValue(back)) / 3);
                }
                // The brush is freed at the end of each turn of the loop, so a repaint does not
                // pile up 256 of them.
                const CScopedBrush brush(::CreateSolidBrush(colour));
                ::FillRect(dc, &r, brush);
                const int dot = std::max(2, Side() / 5);
                if (m_same[i]) {
                    // A black dot in the middle with a white rim of one pixel, which shows on dark
                    // and light colours alike. At a side of 20 the dot is 4 pixels wide.
                    RECT d{(r.left + r.right) / 2 - dot / 2, (r.top + r.bottom) / 2 - dot / 2, 0, 0};
                    d.right = d.left + dot;
                    d.bottom = d.top + dot;
                    RECT around = d;
                    ::InflateRect(&around, 1, 1);
                    ::FillRect(dc, &around, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
                    ::FillRect(dc, &d, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
                }
                if (m_reserved[i]) {
                    // Three pixels high in white; shrunk by one on each side, it leaves a black
                    // line one pixel high inside.
                    RECT bar{r.left, r.bottom - 3, r.right, r.bottom};
                    ::FillRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
                    ::InflateRect(&bar, -1, -1);
                    ::FillRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
                }
                if (i >= m_chosenLo && i <= m_chosenHi) {
                    const CScopedBrush highlight(::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT)));
                    // Two frames, one inside the other, make an outline two pixels thick within
                    // the swatch.
                    RECT outline = r;
                    ::FrameRect(dc, &outline, highlight);
                    ::InflateRect(&outline, -1, -1);
                    ::FrameRect(dc, &outline, highlight);
                }
                // The black frame lies in the gap around the swatch, so neighbours painted later
                // do not cover it; the white one lies on the swatch's own edge.
                if (m_marked == i) {
                    ::InflateRect(&r, 1, 1);
                    ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
                    ::InflateRect(&r, -1, -1);
                    ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
                }
            }
            // The primary colour's mark at the top left of its swatch, the secondary's at the
            // bottom right, black in white so that they show on any colour.
            const int mark = std::max(3, Side() / 3);
            for (const auto& [index, topLeft] : {std::pair{m_secondary, false}, std::pair{m_primary, true}}) {
                const int x = Margin() + static_cast<int>(index % kPerRow) * Side(), y = Margin() + static_cast<int>(index / kPerRow) * Side();
                // The far corner leaves out the gap, and being opposite corners, both marks can
                // show when the two indices are the same.
                RECT corner = topLeft ? RECT{x, y, x + mark, y + mark} : RECT{x + Side() - 1 - mark, y + Side() - 1 - mark, x + Side() - 1, y + Side() - 1};
                ::FillRect(dc, &corner, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
                ::InflateRect(&corner, -1, -1);
                ::FillRect(dc, &corner, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            }
            if (!m_words.empty()) {
                // The words start 4 pixels under the grid and wrap at the window's right edge.
                RECT text{Margin(), Margin() + kPerRow * Side() + 4, client.right, client.bottom};
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
                // The DC's former font is kept, to be selected again before the painting ends.
                const HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
                ::DrawTextW(dc, m_words.c_str(), static_cast<int>(m_words.size()), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
                ::SelectObject(dc, font);
            }
            ::EndPaint(m_hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            // The coordinates are read as signed: while the mouse is captured they can be
            // negative, left of or above the window.
            const auto index = IndexAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (msg == WM_LBUTTONDOWN) {
                m_pressed = index;
                // With the capture, the button's release arrives here even when it happens outside
                // the window.
                if (index) ::SetCapture(m_hwnd);
            }
            // The choice is reported on the press, so a drag begins with an onChoose for the
            // swatch it starts from.
            if (index && onChoose) onChoose(*index, msg == WM_RBUTTONDOWN, (wParam & MK_SHIFT) != 0);
            return 0;
        }
        case WM_LBUTTONUP: {
            // The start is copied and cleared before the capture goes, so no press is left over
            // whatever onDrag does.
            const auto from = m_pressed;
            m_pressed.reset();
            if (::GetCapture() == m_hwnd) ::ReleaseCapture();
            const auto onto = IndexAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // A release on the same swatch was a plain click, already reported, and one outside
            // the grid drops the drag.
            if (from && onto && *from != *onto && onDrag) onDrag(*from, *onto);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            // The second press of a double click comes as this message instead of WM_LBUTTONDOWN,
            // so onChoose has run once before onOpen, and the release after it starts no drag.
            if (const auto index = IndexAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); index && onOpen) onOpen(*index);
            return 0;
        case WM_MOUSEMOVE: {
            // Windows drops the request once it has sent WM_MOUSELEAVE, so it is made again on
            // each move.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hwnd, 0};
            ::TrackMouseEvent(&track);
            const auto index = IndexAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // The owner hears only of changes, not of every move; moving into the margin reports
            // no index.
            if (index != m_under) {
                m_under = index;
                if (onHover) onHover(index);
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            // Clearing the index lets the same swatch be reported again when the mouse comes back
            // to it.
            if (m_under) {
                m_under.reset();
                if (onHover) onHover(std::nullopt);
            }
            return 0;
        default: return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

}  // namespace zelview::win32
