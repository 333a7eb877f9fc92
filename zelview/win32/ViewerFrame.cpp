// zelview.exe's frame: its child windows and their layout, the menus, toolbar and context
// menus from the core's table, the questions and the status bar, and every command's dispatch.
#include "zelview/win32/ViewerFrame.h"

#include <commctrl.h>
#include <windowsx.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "io/FileIo.h"
#include "convert/Recolour.h"
#include "picture/Decimal.h"
#include "picture/Dib.h"
#include "io/Utf8Path.h"
#include "zelview/core/ExportReport.h"
#include "zelview/core/Exports.h"
#include "zelview/core/Outside.h"
#include "zelview/core/PaintCommand.h"
#include "zelview/core/PaletteMove.h"
#include "platform/win32/Utf16.h"
#include "tool/Series.h"
#include "zel/ZelLayout.h"
#include "zelview/core/StatusWords.h"
#include "zelview/win32/Keys.h"
#include "zelview/win32/WindowProc.h"
#include "zelview/win32/FrameShared.h"

namespace zelview::win32 {

using platform::win32::Narrow;
using platform::win32::Widen;
using namespace frame;

// No window is made here; Create does that. The viewer keeps a pointer to m_settings, a member of
// this same object, so the frame has to stay at one address for as long as the viewer uses it.
CViewerFrame::CViewerFrame() : m_grid(m_viewer), m_store(ExePath()), m_paletteFile(picture::WholePalette(picture::GrayscalePalette())) {
    // The rate and the view's options as the settings kept them, through the viewer.
    m_viewer.UseSettings(&m_settings);
}

// DestroyWindow sends WM_DESTROY before it returns, and Handle's case for it also calls
// EndPaintEdits and Unwatch. On that path both run twice, so both must bear a second call; the
// calls here serve a frame whose window was never made.
CViewerFrame::~CViewerFrame() {
    if (m_hwnd) ::DestroyWindow(m_hwnd);
    EndPaintEdits();
    Unwatch();
}

// The steps depend on each other: the window comes before its children, and the children before
// the callbacks and the first real Layout. A false after the window is made leaves it standing for
// the destructor to destroy. A missing toolbar is no failure, since the code that uses it tests
// for null.
bool CViewerFrame::Create(int show) {
    m_panelWidth = m_settings.PanelWidth();
    // The static runs the registration once per process and keeps its result, so a second frame
    // does not register the class again and a failed attempt is not repeated.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&controls);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowProc<CViewerFrame>;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = ::LoadIconW(wc.hInstance, MAKEINTRESOURCEW(128));
        // A class brush given as a system colour has to be the colour's index plus one, so that
        // index 0 is not mistaken for no brush at all.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return false;
    // 900 x 640 at 100 %, as large at the screen's DPI, within its work area and in its middle.
    RECT work{0, 0, 1024, 768};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // There is no window to ask yet, hence the null. At 144 DPI the size becomes 1350 x 960; in a
    // work area of 1920 x 1040 that leaves 285 pixels at the left and 40 above. A smaller work
    // area cuts the size down instead. If the query fails, the 1024 x 768 set beforehand stands.
    const UINT dpi = DpiOf(nullptr);
    const int width = std::min<int>(Scaled(kWindowWidth, dpi), work.right - work.left);
    const int height = std::min<int>(Scaled(kWindowHeight, dpi), work.bottom - work.top);
    // The last argument hands this object to the window procedure with the creation messages. Some
    // of those, WM_SIZE among them, can reach Handle before any child window exists.
    m_hwnd = ::CreateWindowExW(WS_EX_ACCEPTFILES, kClass, L"zelview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2, width,
                               height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!m_hwnd) return false;
    BuildMenus();
    m_status = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), ::GetModuleHandleW(nullptr), nullptr);
    if (!m_grid.Create(m_hwnd, kGridId) || !m_swatches.Create(m_hwnd, kSwatchesId)) return false;
    BuildStatusControls();
    BuildToolbar();
    m_grid.SetPixelGrid(m_viewer.Flag(ViewFlag::kPixelGrid));
    m_grid.SetIndexZeroAsColour(m_viewer.Flag(ViewFlag::kIndexZeroAsColour));
    // Grid and swatches mirror each other through the frame: this callback marks a swatch for the
    // pixel under the pointer, the next marks the grid for the swatch under it. An empty point
    // takes the mark away and brings back the document's own status.
    m_grid.onHover = [this](std::optional<GridPoint> point) {
        if (!m_viewer.Document()) return;
        SetStatus(point ? m_grid.TextAt(*point) : m_viewer.Document()->Status());
        // The pixel's index framed among the swatches.
        m_swatches.SetMarked(point ? m_grid.IndexAt(*point) : std::nullopt);
    };
    m_swatches.onHover = [this](std::optional<unsigned> index) {
        m_grid.SetMarkedIndex(index);
        m_swatches.SetWords(index ? m_viewer.EntryWords(*index) : std::string());
        if (index) SetStatus(SwatchText(m_viewer.ShownPalette(), *index));
        else if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
    };
    m_grid.onSelection = [this] { UpdateTitle(); };
    m_grid.onDrawn = [this] { AfterEdit(); };
    m_grid.onPictureEdit = [this] { OfferPictureEdit(); };
    m_grid.onPlay = [this] {
        Command(CommandId::kPlay);
        UpdateToolbar();
    };
    m_grid.onPicked = [this] { ShowDrawColours(); };
    // A swatch clicked is the drawing's primary (left) or secondary (right) colour.
    // The left button chooses the entry too (Shift: a range to it).
    m_swatches.onChoose = [this](unsigned index, bool secondary, bool extend) {
        // Four cases follow. A plain left click chooses the entry and makes it the primary colour;
        // with Shift it only stretches the range. A plain right click only sets the secondary
        // colour; with Shift it changes neither.
        if (!secondary) m_viewer.ChooseEntry(index, extend);
        if (!extend) m_viewer.Drawing().SetColour(secondary ? MouseButton::kRight : MouseButton::kLeft, static_cast<std::uint8_t>(index));
        ShowDrawColours();
        ShowEntries();
    };
    m_swatches.onDrag = [this](unsigned from, unsigned onto) {
        std::string why;
        // DragEntries may put a question to the user through Ask while it runs. When it returns
        // false, an empty reason means there is nothing to tell, and the swatches are just shown
        // again as they stand.
        if (!m_viewer.DragEntries(from, onto, [this](const Question& q) { return Ask(q); }, why)) {
            if (!why.empty()) Tell(why, MB_ICONWARNING | MB_OK);
            ShowEntries();
            return;
        }
        if (m_viewer.Document()) AfterEdit();
        PaletteChanged();
    };
    m_swatches.onOpen = [this](unsigned index) {
        // The entry is chosen first, without extending, so that the command finds the
        // double-clicked entry as the chosen one.
        m_viewer.ChooseEntry(index, false);
        Command(CommandId::kChangeColour);
    };
    m_grid.onStep = [this](int by) { StepFrame(by); };
    m_grid.onStop = [this] { StopPlayback(); };
    // The right button: the core's menu for what is under the pointer.
    m_grid.onContext = [this](bool overImage, POINT screen) {
        // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, so the
        // command is run from here. A dismissed menu returns 0, which is no command. The scoped
        // menu holds the handle until the command has run.
        const CScopedMenu menu(ContextMenu(overImage));
        const int chosen = ::TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, m_hwnd, nullptr);
        if (chosen >= kCommandBase) Command(static_cast<CommandId>(chosen - kCommandBase));
    };
    // Selected images dragged onto another: before it when it stands earlier, after it when later.
    m_grid.onMove = [this](std::uint64_t target) {
        if (m_viewer.MoveSelectionOnto(target)) AfterEdit();
    };
    m_grid.onZoom = [this](int) {
        m_viewer.KeepZoom();
        ShowZoom();
    };
    // The scales must be set before the window is shown: Layout takes the status bar's part widths
    // from the grid's scale and, where no panel width was kept, the panel's from the swatches.
    // ApplyDpi already lays out once for that reason.
    ApplyDpi(DpiOf(m_hwnd));
    ::ShowWindow(m_hwnd, show);
    Layout();
    ::UpdateWindow(m_hwnd);
    ::SetFocus(m_grid.Handle());
    return true;
}

// The command table is walked once for each menu name, and the accelerators are gathered in the
// same pass, so a command whose menu is not among Menus() gets neither an item nor a key. Only its
// first key is shown in the item, but all its keys work. Once SetMenu succeeds, the window owns
// the bar and its submenus.
void CViewerFrame::BuildMenus() {
    const HMENU bar = ::CreateMenu();
    std::vector<ACCEL> accels;
    for (const char* name : Menus()) {
        const HMENU menu = ::CreatePopupMenu();
        for (const zelview::Command& c : Commands()) {
            // Making a string of one side compares the characters; two bare pointers would compare
            // addresses.
            if (std::string(c.menu) != name) continue;
            if (c.separatorBefore) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            std::string text = c.text;
            if (!c.keys.empty()) text += std::string("\t") + c.keys.front();
            ::AppendMenuW(menu, MF_STRING, ItemOf(c.id), Widen(text).c_str());
            if (c.id == kRecentMenuAfter) {
                // The handle is kept because UpdateMenu recognises this submenu by it and fills it
                // each time it opens; it starts empty.
                m_recentMenu = ::CreatePopupMenu();
                ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_recentMenu), Widen(kRecentMenuText).c_str());
            }
            for (const char* keys : c.keys)
                for (const ACCEL& accel : AccelsOf(keys, ItemOf(c.id))) accels.push_back(accel);
        }
        ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), Widen(name).c_str());
    }
    ::SetMenu(m_hwnd, bar);
    m_accel.Reset(::CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size())));
}

// Each item as the command stands now: enabled when the viewer can run it, checked when it
// is on, Undo, Redo and Play named by their state.
void CViewerFrame::UpdateMenu(HMENU menu) {
    if (menu == m_recentMenu) {
        while (::GetMenuItemCount(menu) > 0) ::DeleteMenu(menu, 0, MF_BYPOSITION);
        const auto files = Recent();
        // An item's id is kRecentBase plus its place in the list, which WM_COMMAND turns back into
        // that place. The ampersand makes the number the item's access key: the first file reads
        // "1" and its path, and the key 1 picks it.
        for (std::size_t i = 0; i < files.size(); ++i)
            ::AppendMenuW(menu, MF_STRING, kRecentBase + i, Widen("&" + std::to_string(i + 1) + " " + files[i]).c_str());
        if (files.empty()) ::AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, L"(none)");
        return;
    }
    for (const zelview::Command& c : Commands()) {
        const WORD item = ItemOf(c.id);
        // The loop goes through the whole table whichever popup is opening, and a state of -1
        // tells that the command has no item in this one.
        if (::GetMenuState(menu, item, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
        const bool can = m_viewer.CanRun(c.id);
        const auto enabled = static_cast<UINT>(can ? MF_ENABLED : MF_GRAYED);
        ::EnableMenuItem(menu, item, MF_BYCOMMAND | enabled);
        if (c.checkable) {
            const bool on = m_viewer.Checked(c.id);
            ::CheckMenuItem(menu, item, MF_BYCOMMAND | static_cast<UINT>(on ? MF_CHECKED : MF_UNCHECKED));
        }
        if (c.id == CommandId::kUndo || c.id == CommandId::kRedo || c.id == CommandId::kPlay) {
            // ModifyMenuW replaces the item's text and state together, so the tab and key are
            // joined on again and the enabled flag is passed once more.
            std::string text = m_viewer.TextOf(c.id);
            if (!c.keys.empty()) text += std::string("\t") + c.keys.front();
            ::ModifyMenuW(menu, item, MF_BYCOMMAND | MF_STRING | enabled, item, Widen(text).c_str());
        }
    }
}

void CViewerFrame::ApplyDpi(UINT dpi) {
    // Pixel art scales by whole numbers: 150 % shows each pixel twice as large, 125 % as is.
    m_grid.SetScale(static_cast<int>((dpi + 48) / 96));
    // Adding 48, half of 96, rounds the scale to the nearest whole number: 168 DPI gives 216 / 96
    // = 2 and 240 DPI gives 288 / 96 = 3. The swatches take the value back from the grid, so the
    // two cannot differ.
    m_swatches.SetScale(m_grid.Scale());
    Layout();
}

int CViewerFrame::SplitterWidth() const { return frame::Scaled(5, DpiOf(m_hwnd)); }

// The result is in pixels of the window's present DPI, while m_panelWidth is kept as at 96 DPI.
LONG CViewerFrame::PanelWidth() const {
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    const UINT dpi = DpiOf(m_hwnd);
    const int kept = m_panelWidth;
    const int least = frame::Scaled(zelview::CSettings::kMinPanelWidth, dpi);
    // A kept width of zero or less means none was kept, and the swatches' natural width is used.
    // The bounds below are built so that the lower cannot pass the upper, which std::clamp
    // requires: in a client area 900 wide the panel may take up to 600, and where two thirds is
    // less than the least width, the least becomes the upper bound.
    const int width = kept > 0 ? frame::Scaled(kept, dpi) : m_swatches.Width();
    // The grid keeps a third of the window at least.
    return std::clamp<LONG>(width, std::min<LONG>(least, client.right), std::max<LONG>(least, client.right * 2 / 3));
}

// True means the message belonged to the splitter and is used up; false leaves it to the default
// handling. The coordinates are read as signed numbers, since under capture the pointer can be
// left of or above the client area.
bool CViewerFrame::Splitting(UINT msg, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
        case WM_LBUTTONDOWN:
            if (!::PtInRect(&m_splitter, at)) return false;
            ::SetCapture(m_hwnd);
            // With the mouse captured, moves and the button's release still arrive here when the
            // pointer is over the grid or the panel, which would otherwise receive them.
            m_dragging = true;
            return true;
        case WM_MOUSEMOVE: {
            if (!m_dragging) return false;
            RECT client{};
            ::GetClientRect(m_hwnd, &client);
            // The pointer holds the splitter's middle, so half its width is taken off the panel.
            // With a client area of 900, the pointer at 700 and a splitter of 5, the panel gets
            // 900 - 700 - 2 = 198.
            const int width = static_cast<int>(client.right) - at.x - SplitterWidth() / 2;
            // Turned back to 96 DPI before the limits apply, so they mean the same on every
            // monitor: 300 pixels at 144 DPI are kept as 200.
            m_panelWidth = std::clamp(::MulDiv(width, 96, static_cast<int>(DpiOf(m_hwnd))), zelview::CSettings::kMinPanelWidth,
                                      zelview::CSettings::kMaxPanelWidth);
            Layout();
            return true;
        }
        case WM_LBUTTONUP:
            if (!m_dragging) return false;
            m_dragging = false;
            ::ReleaseCapture();
            m_settings.SetPanelWidth(m_panelWidth);  // kept once the drag ends
            return true;
        default: return false;
    }
}

void CViewerFrame::Layout() {
    // WM_SIZE can come while the window is still being created, before there is a status bar to
    // measure.
    if (!m_status) return;
    ::SendMessageW(m_status, WM_SIZE, 0, 0);
    // The status line, then the zoom in a part of its own at the right, as on Linux.
    RECT whole{};
    ::GetClientRect(m_hwnd, &whole);
    // The status line; the zoom, the rate of Play and Play in parts of their own at the right,
    // as on Linux.
    const int scale = m_grid.Scale(), zoomWidth = 96 * scale, fpsWidth = 80 * scale, playWidth = 72 * scale;
    const int right = static_cast<int>(whole.right) - ::GetSystemMetrics(SM_CXVSCROLL);
    // These are the parts' right edges, not their widths, and -1 runs the last one to the border.
    // At scale 1, 900 wide with a scroll bar of 17, they are 635, 731, 811 and the border, so
    // Play's part also holds the space for the size grip. In a narrow window the edges stop at 0.
    const int parts[] = {std::max(0, right - zoomWidth - fpsWidth - playWidth), std::max(0, right - fpsWidth - playWidth),
                         std::max(0, right - playWidth), -1};
    ::SendMessageW(m_status, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
    RECT part{};
    ::SendMessageW(m_status, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part));
    // The rate's part is shared: the box takes what the suffix and the gaps leave, and the label
    // takes the last m_fpsSuffix pixels before the right gap. The up-down is given its buddy again
    // after the box has moved, because an aligned one takes its place from the box at that moment.
    const int gap = 2 * scale;
    ::MoveWindow(m_fps, part.left + gap, part.top + 1, part.right - part.left - 2 * gap - m_fpsSuffix, part.bottom - part.top - 2, TRUE);
    ::SendMessageW(m_fpsUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_fps), 0);
    ::MoveWindow(m_fpsLabel, part.right - gap - m_fpsSuffix, part.top + 1, m_fpsSuffix, part.bottom - part.top - 2, TRUE);
    ::SendMessageW(m_status, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&part));
    ::MoveWindow(m_playButton, part.left + gap, part.top + 1, part.right - part.left - 2 * gap, part.bottom - part.top - 2, TRUE);
    ShowZoom();
    LONG top = 0;
    if (m_toolbar) {
        ::SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
        RECT tools{};
        ::GetWindowRect(m_toolbar, &tools);
        top = tools.bottom - tools.top;
        // Wrapped into rows, the bar ends below its last row of buttons, not where its own
        // sizing left it.
        LONG bottom = 0;
        const auto count = static_cast<int>(::SendMessageW(m_toolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            RECT item{};
            if (::SendMessageW(m_toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) bottom = std::max(bottom, item.bottom);
        }
        // The bar is only ever made lower here. With the last row ending at 44, scale 1 and a bar
        // of 60, it becomes 46 high, and the grid and the panel start there.
        if (bottom > 0 && bottom + 2 * scale < top) {
            top = bottom + 2 * scale;
            ::SetWindowPos(m_toolbar, nullptr, 0, 0, tools.right - tools.left, top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RECT client{}, bar{};
    ::GetClientRect(m_hwnd, &client);
    ::GetWindowRect(m_status, &bar);
    const int barHeight = bar.bottom - bar.top;
    const LONG height = std::max<LONG>(0, client.bottom - barHeight - top);
    // The toolbar at the top, the palette panel at the right (unless it is hidden) beyond the
    // splitter, the grid in the rest.
    const bool shown = m_viewer.Flag(ViewFlag::kPalettePanel);
    ::ShowWindow(m_swatches.Handle(), shown ? SW_SHOWNA : SW_HIDE);
    const LONG panel = shown ? PanelWidth() : 0, splitter = shown ? SplitterWidth() : 0;
    ::MoveWindow(m_grid.Handle(), 0, top, std::max<LONG>(0, client.right - panel - splitter), height, TRUE);
    if (shown) ::MoveWindow(m_swatches.Handle(), client.right - panel, top, panel, height, TRUE);
    // Kept for Splitting and the cursor. With a client area of 900, a panel of 204 and a splitter
    // of 5, the grid ends at 691 and the splitter covers 691 up to 696. While the panel is hidden,
    // the rectangle has no width and no point falls in it, so no drag can start.
    m_splitter = {std::max<LONG>(0, client.right - panel - splitter), top, std::max<LONG>(0, client.right - panel), top + height};
}

namespace {
// The toolbar's buttons, then the drawing tools', which wrap to a row of their own where the
// window is narrow.
std::vector<std::optional<CommandId>> Buttons() {
    auto buttons = ToolbarCommands();
    // An empty entry becomes a separator in BuildToolbar and is passed over in UpdateToolbar; both
    // walk this same list.
    buttons.push_back(std::nullopt);
    for (const CommandId id : ToolButtons()) buttons.push_back(id);
    return buttons;
}
}  // namespace

void CViewerFrame::BuildToolbar() {
    m_toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_WRAPABLE | CCS_TOP | CCS_NODIVIDER,
                                  0, 0, 0, 0, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarId)),
                                  ::GetModuleHandleW(nullptr), nullptr);
    // Without a toolbar the frame goes on: Layout then gives the grid the full height above the
    // status bar.
    if (!m_toolbar) return;
    ::SendMessageW(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(m_toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));  // words alone
    std::vector<TBBUTTON> buttons;
    for (const auto& id : Buttons()) {
        TBBUTTON b{};
        if (!id) {
            b.fsStyle = BTNS_SEP;
        } else {
            // The toolbar keeps its own copy of each word (a list ended by two zeros).
            std::wstring word = Widen(PlainText(CommandOf(*id).text));
            // One zero is added here; the other is the string's own terminator, which c_str()
            // supplies.
            word.push_back(L'\0');
            b.iBitmap = I_IMAGENONE;
            b.idCommand = ItemOf(*id);
            b.fsState = TBSTATE_ENABLED;
            // A tool stays pressed while it is the one chosen.
            b.fsStyle = static_cast<BYTE>((CommandOf(*id).checkable ? BTNS_CHECK : BTNS_BUTTON) | BTNS_AUTOSIZE | BTNS_SHOWTEXT);
            // TB_ADDSTRINGW returns the word's index in the toolbar's list, and the button keeps
            // that index rather than a pointer, so the local word may go at the end of this turn.
            b.iString = ::SendMessageW(m_toolbar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(word.c_str()));
        }
        buttons.push_back(b);
    }
    ::SendMessageW(m_toolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    ::SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
    UpdateToolbar();
}

void CViewerFrame::UpdateToolbar() {
    // Comes before the test for a toolbar, because Play's button sits in the status bar and has to
    // follow the state even without one.
    UpdatePlayButton();
    if (!m_toolbar) return;
    for (const auto& id : Buttons())
        if (id) {
            ::SendMessageW(m_toolbar, TB_ENABLEBUTTON, ItemOf(*id), MAKELPARAM(m_viewer.CanRun(*id) ? TRUE : FALSE, 0));
            if (CommandOf(*id).checkable)
                ::SendMessageW(m_toolbar, TB_CHECKBUTTON, ItemOf(*id), MAKELPARAM(m_viewer.Checked(*id) ? TRUE : FALSE, 0));
        }
}

// The caller owns the menu and must destroy it. No check marks are set here: opening the menu
// sends WM_INITMENUPOPUP, and UpdateMenu then sets them as it does for the bar's menus.
HMENU CViewerFrame::ContextMenu(bool overImage) {
    const HMENU menu = ::CreatePopupMenu();
    for (const auto& id : ContextCommands(overImage)) {
        if (!id) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const zelview::Command& c = CommandOf(*id);
        std::string text = m_viewer.TextOf(*id);
        if (!c.keys.empty()) text += std::string("\t") + c.keys.front();
        ::AppendMenuW(menu, MF_STRING | static_cast<UINT>(m_viewer.CanRun(*id) ? MF_ENABLED : MF_GRAYED), ItemOf(*id), Widen(text).c_str());
    }
    return menu;
}

int CViewerFrame::Tell(const std::string& text, UINT type) {
    // When the ask hook is set it answers in place of the message box, and its result is returned
    // as the button pressed.
    if (ask) return ask(text, type);
    return ::MessageBoxW(m_hwnd, Widen(text).c_str(), L"zelview", type);
}

// The result is a position among question.answers. With the askQuestion hook set no dialog opens,
// but its reply goes through AnswerOf just as a pressed button does.
std::size_t CViewerFrame::Ask(const Question& question) {
    if (askQuestion) return AnswerOf(question, askQuestion(question));
    // A task dialog with a button for each answer, named for what it does.
    std::vector<std::wstring> words;
    for (const std::string& a : question.answers) words.push_back(Widen(a));
    std::vector<TASKDIALOG_BUTTON> buttons;
    // The buttons point into the strings, so all the words are gathered first. Taking the pointers
    // in the loop above would leave them dangling when the vector grew and moved its strings.
    for (std::size_t i = 0; i < words.size(); ++i) buttons.push_back({static_cast<int>(kFirstAnswer + i), words[i].c_str()});
    const std::wstring text = Widen(question.text);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = m_hwnd;
    // A cancel position outside the answers means the question must be answered: with three
    // answers, 2 lets Esc and the close box work, while 3 turns them off.
    config.dwFlags = question.cancel < question.answers.size() ? TDF_ALLOW_DIALOG_CANCELLATION : 0;
    config.pszWindowTitle = L"zelview";
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszContent = text.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = static_cast<int>(kFirstAnswer + question.byDefault);
    int pressed = 0;
    // A dialog that could not be shown counts as cancelled, so nothing goes ahead that the user
    // did not agree to.
    if (::TaskDialogIndirect(&config, &pressed, nullptr, nullptr) != S_OK) return question.cancel;
    // Answer i has the id kFirstAnswer + i, so subtraction gives its position back. A lower id is
    // none of the answers and counts as cancel.
    return AnswerOf(question, pressed >= kFirstAnswer ? static_cast<std::size_t>(pressed - kFirstAnswer) : question.cancel);
}

void CViewerFrame::ShowDrawColours() {
    const CDrawing& d = m_viewer.Drawing();
    m_swatches.SetDrawColours(d.Colour(MouseButton::kLeft), d.Colour(MouseButton::kRight));
    SetStatus(DrawColoursText(d.Colour(MouseButton::kLeft), d.Colour(MouseButton::kRight), m_viewer.ShownPalette()));
}

void CViewerFrame::SetStatus(const std::string& text) {
    ::SendMessageW(m_status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

void CViewerFrame::ShowZoom() {
    if (!m_status) return;
    const std::wstring text = m_viewer.Document() ? Widen(ZoomText(m_viewer.View().ShownZoom())) : std::wstring();
    ::SendMessageW(m_status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring CViewerFrame::ZoomStatus() const {
    // The low word of the reply is the length without the terminator; the high word tells how the
    // text is drawn. One more character makes room for the zero that SB_GETTEXTW writes, and the
    // resize below drops it again.
    std::wstring text(static_cast<std::size_t>(LOWORD(::SendMessageW(m_status, SB_GETTEXTLENGTHW, 1, 0))) + 1, L'\0');
    ::SendMessageW(m_status, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return text;
}

std::wstring CViewerFrame::StatusText() const {
    std::wstring text(static_cast<std::size_t>(LOWORD(::SendMessageW(m_status, SB_GETTEXTLENGTHW, 0, 0))) + 1, L'\0');
    ::SendMessageW(m_status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return text;
}

void CViewerFrame::UpdateTitle() {
    const CDocument* doc = m_viewer.Document();
    std::string title = "zelview";
    if (doc) {
        const auto* edit = m_viewer.EditDoc();
        const std::string name = doc->Path().empty() ? std::string("untitled.zel") : FileName(doc->Path());
        // The star stands for unsaved work of either kind, in the edited model or in the palette.
        // A new document with changes reads "untitled.zel * - zelview".
        title = name + ((edit && edit->Model().Modified()) || m_viewer.PaletteModified() ? " *" : "") + " - zelview";
    }
    ::SetWindowTextW(m_hwnd, Widen(title).c_str());
}

// Menus, keys, toolbar buttons and the children's callbacks meet here. The viewer does the work
// and is given the frame itself to call back into.
void CViewerFrame::Command(CommandId id) { m_viewer.Execute(id, *this); }

// A case that returns has dealt with the message; one that breaks passes it on to DefWindowProcW
// at the end.
LRESULT CViewerFrame::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE: Layout(); return 0;
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (Splitting(msg, lParam)) return 0;
            break;
        case WM_SETCURSOR: {
            // The splitter's own cursor over it.
            POINT at{};
            ::GetCursorPos(&at);
            ::ScreenToClient(m_hwnd, &at);
            // The children pass this message up to their parent before they set a cursor, so the
            // window in wParam is compared: only over the frame's own area is the cursor changed.
            // TRUE stops any further handling from setting it back.
            if (reinterpret_cast<HWND>(wParam) == m_hwnd && (m_dragging || ::PtInRect(&m_splitter, at))) {
                ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
                return TRUE;
            }
            break;
        }
        // The frame has no use for the keyboard itself, so focus given to it goes on to the grid.
        case WM_SETFOCUS: ::SetFocus(m_grid.Handle()); return 0;
        case WM_INITMENUPOPUP: UpdateMenu(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_COMMAND: {
            const WORD item = LOWORD(wParam);
            // The recent files and the rate's box are tested before the commands, whose test has
            // no upper limit and could take their ids for commands. The list is read afresh, so a
            // place beyond its end opens nothing.
            if (item >= kRecentBase && item < kRecentBase + zelview::CSettings::kMaxRecent) {
                const auto files = Recent();
                const auto at = static_cast<std::size_t>(item - kRecentBase);
                if (at < files.size()) Open(files[at]);
                return 0;
            }
            if (item == kFpsId && HIWORD(wParam) == EN_CHANGE) {
                TakeFps();
                return 0;
            }
            if (item >= kCommandBase) {
                // Space, Play's key, held over the image drawn on moves it with a drag; let go
                // without one, it plays (the grid's onPlay).
                if (item == kCommandBase + static_cast<int>(CommandId::kPlay) && HIWORD(wParam) == 1 && m_viewer.SpacePans() &&
                    ::GetFocus() == m_grid.Handle()) {
                    // The high word is 1 for an accelerator and 0 for a menu item or a button, so
                    // Play chosen with the mouse runs at once even where Space pans.
                    m_grid.HoldSpace();
                    return 0;
                }
                // A key runs a command only where its menu item would be enabled.
                Command(static_cast<CommandId>(item - kCommandBase));
                // A command can change what other commands may do or which tool is chosen, so
                // every button is brought up to date after it.
                UpdateToolbar();
                return 0;
            }
            break;
        }
        case WM_DROPFILES: Dropped(reinterpret_cast<HDROP>(wParam)); return 0;
        case kJobEnded: return 0;  // wakes RunJob's loop
        case kFolderChanged:
            if (wParam == kShownFolder) {
                m_fileWatch.Taken();
                Reload();
            } else if (wParam == kPaintFolder) {
                m_paintWatch.Taken();
                TakeBackPaintSaves();
            }
            return 0;
        case WM_TIMER:
            if (wParam == kWatchTimer) {
                // Seen during a job: looked at now that it may have ended.
                ::KillTimer(m_hwnd, kWatchTimer);
                Reload();
                return 0;
            }
            if (wParam == kMotionTimer) {
                Tick();
                return 0;
            }
            if (wParam == kPaintTimer) {
                // A second gone by: a save that the watch was not told of is taken too.
                TakeBackPaintSaves();
                return 0;
            }
            break;
        case 0x02E0: {  // WM_DPICHANGED: the window moved to a monitor of another scale
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            // The new scale is in place before the window takes the suggested rectangle, so the
            // WM_SIZE that follows the resize lays the children out with it.
            ApplyDpi(HIWORD(wParam));
            ::SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            // During a job the window closes once the job has ended, if the user cancels it.
            if (m_viewer.Busy()) {
                // The question runs its own message loop, in which the job can end, so Busy is
                // asked again before anything is cancelled; if the job has ended by then, the
                // window stays open. Once m_closeAfterJob is set, further attempts to close ask
                // nothing more.
                if (!m_closeAfterJob && Ask(m_viewer.CloseQuestion()) == kCancelAndClose && m_viewer.Busy()) {
                    m_viewer.Job().Cancel();
                    m_closeAfterJob = true;
                }
                return 0;
            }
            m_closeAfterJob = false;
            // With no job running, the viewer decides, and may use the frame to ask about it. If
            // it refuses, the window stays, because returning 0 keeps the default handling from
            // destroying it.
            if (m_viewer.MayClose(*this)) ::DestroyWindow(m_hwnd);
            return 0;
        case WM_DESTROY:
            EndPaintEdits();
            Unwatch();
            // The message loop is ended only where quitWhenClosed asks for it, so a frame can also
            // be closed without ending its thread's loop.
            if (quitWhenClosed) ::PostQuitMessage(0);
            return 0;
        default: break;
    }
    return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

}  // namespace zelview::win32
