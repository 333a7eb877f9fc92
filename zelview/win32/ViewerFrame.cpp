#include "zelview/win32/ViewerFrame.h"

#include <commctrl.h>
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
#include "tool/Version.h"
#include "zel/ZelLayout.h"
#include "zelview/core/StatusWords.h"
#include "zelview/win32/Keys.h"
#include "zelview/win32/WindowProc.h"

namespace zelview::win32 {

using platform::win32::Narrow;
using platform::win32::Widen;

namespace {

constexpr const wchar_t* kClass = L"zelview.frame";
constexpr int kGridId = 1, kStatusId = 2, kSwatchesId = 3, kToolbarId = 4;
constexpr UINT_PTR kPaintTimer = 1, kMotionTimer = 2, kWatchTimer = 4;
constexpr UINT kWatchTick = 300;  // ms between looks at the shown file's folder


constexpr UINT kJobEnded = WM_APP + 1;           // the job's thread: the work has returned
constexpr const wchar_t* kProgressClass = L"zelview.progress";
constexpr int kCancelId = 2;
constexpr int kFirstAnswer = 1000;  // a task dialog's first button of answers

// A whole number of `text`, from `least` to `most`; nothing for anything else.
std::optional<std::uint32_t> Number(const std::string& text, std::uint32_t least, std::uint32_t most) {
    const auto n = picture::ParseDecimal(text, 9);
    if (!n || *n < least || *n > most) return std::nullopt;
    return *n;
}

// The progress window's own: Cancel asks the job to stop.
LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == kCancelId) {
        if (auto* job = reinterpret_cast<CJob*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))) job->Cancel();
        return 0;
    }
    if (msg == WM_CLOSE) {
        if (auto* job = reinterpret_cast<CJob*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))) job->Cancel();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}
constexpr UINT kPaintTick = 200;  // ms between looks at the paint folder's notification

std::wstring ExePath() {
    std::wstring path(32768, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// A DIB of 8 bits with the palette, bottom-up as CF_DIB is read: what a paint program that
// takes no PNG pastes.
HGLOBAL DibOf(const picture::PngPicture& picture) {
    const std::size_t w = picture.width, h = picture.height;
    const std::size_t stride = (w + 3) & ~std::size_t{3};
    const std::size_t size = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + stride * h;
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(::GlobalLock(memory));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = static_cast<LONG>(w);
    header.biHeight = static_cast<LONG>(h);
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biClrUsed = 256;
    std::memcpy(bytes, &header, sizeof header);
    auto* colours = bytes + sizeof header;
    for (std::size_t i = 0; i < 256; ++i) {
        const RGBQUAD q{picture.colours[3 * i + 2], picture.colours[3 * i + 1], picture.colours[3 * i], 0};
        std::memcpy(colours + i * sizeof q, &q, sizeof q);
    }
    std::uint8_t* rows = colours + 256 * sizeof(RGBQUAD);
    std::memset(rows, 0, stride * h);
    for (std::size_t y = 0; y < h; ++y) std::memcpy(rows + (h - 1 - y) * stride, &picture.samples[y * w], w);
    ::GlobalUnlock(memory);
    return memory;
}

WORD ItemOf(CommandId id) { return static_cast<WORD>(kCommandBase + static_cast<WORD>(id)); }

std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The window's DPI where Windows can tell it (10, version 1607 on), else the system's.
UINT DpiOf(HWND hwnd) {
    using GetDpi = UINT(WINAPI*)(HWND);
    static const auto get = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get && hwnd) return get(hwnd);
    const HDC dc = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    ::ReleaseDC(nullptr, dc);
    return static_cast<UINT>(dpi > 0 ? dpi : 96);
}

}  // namespace

CViewerFrame::CViewerFrame() : m_grid(m_viewer), m_store(ExePath()), m_paletteFile(picture::WholePalette(picture::GrayscalePalette())) {
    // The rate and the view's options as the settings kept them, through the viewer.
    m_viewer.UseSettings(&m_settings);
}

CViewerFrame::~CViewerFrame() {
    if (m_hwnd) ::DestroyWindow(m_hwnd);
    EndPaintEdits();
    Unwatch();
    if (m_accel) ::DestroyAcceleratorTable(m_accel);
}

bool CViewerFrame::Create(int show) {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&controls);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowProc<CViewerFrame>;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = ::LoadIconW(wc.hInstance, MAKEINTRESOURCEW(128));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return false;
    m_hwnd = ::CreateWindowExW(WS_EX_ACCEPTFILES, kClass, L"zelview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                               900, 640, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!m_hwnd) return false;
    BuildMenus();
    m_status = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), ::GetModuleHandleW(nullptr), nullptr);
    if (!m_grid.Create(m_hwnd, kGridId) || !m_swatches.Create(m_hwnd, kSwatchesId)) return false;
    BuildToolbar();
    m_grid.SetPixelGrid(m_viewer.Flag(ViewFlag::kPixelGrid));
    m_grid.SetIndexZeroAsColour(m_viewer.Flag(ViewFlag::kIndexZeroAsColour));
    m_grid.onHover = [this](std::optional<GridPoint> point) {
        if (!m_viewer.Document()) return;
        SetStatus(point ? m_grid.TextAt(*point) : m_viewer.Document()->Status());
        // The pixel's index framed among the swatches.
        m_swatches.SetMarked(point ? m_grid.IndexAt(*point) : std::nullopt);
    };
    m_swatches.onHover = [this](std::optional<unsigned> index) {
        m_grid.SetMarkedIndex(index);
        if (index) SetStatus(SwatchText(m_viewer.ShownPalette(), *index));
        else if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
    };
    m_grid.onSelection = [this] { UpdateTitle(); };
    m_grid.onStep = [this](int by) { StepFrame(by); };
    m_grid.onStop = [this] { StopPlayback(); };
    // The right button: the core's menu for what is under the pointer.
    m_grid.onContext = [this](bool overImage, POINT screen) {
        const HMENU menu = ContextMenu(overImage);
        const int chosen = ::TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, m_hwnd, nullptr);
        ::DestroyMenu(menu);
        if (chosen >= kCommandBase) Command(static_cast<CommandId>(chosen - kCommandBase));
    };
    // Selected images dragged onto another: before it when it stands earlier, after it when later.
    m_grid.onMove = [this](std::uint64_t target) {
        if (m_viewer.MoveSelectionOnto(target)) AfterEdit();
    };
    m_grid.onZoom = [this](int zoom) {
        if (const CDocument* doc = m_viewer.Document(); doc && !doc->Path().empty()) m_settings.RememberZoom(doc->Path(), zoom);
    };
    ApplyDpi(DpiOf(m_hwnd));
    ::ShowWindow(m_hwnd, show);
    Layout();
    ::UpdateWindow(m_hwnd);
    ::SetFocus(m_grid.Handle());
    return true;
}

void CViewerFrame::BuildMenus() {
    const HMENU bar = ::CreateMenu();
    std::vector<ACCEL> accels;
    for (const char* name : Menus()) {
        const HMENU menu = ::CreatePopupMenu();
        for (const zelview::Command& c : Commands()) {
            if (std::string(c.menu) != name) continue;
            if (c.separatorBefore) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            std::string text = c.text;
            if (!c.keys.empty()) text += std::string("\t") + c.keys.front();
            ::AppendMenuW(menu, MF_STRING, ItemOf(c.id), Widen(text).c_str());
            if (c.id == kRecentMenuAfter) {
                m_recentMenu = ::CreatePopupMenu();
                ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_recentMenu), Widen(kRecentMenuText).c_str());
            }
            for (const char* keys : c.keys)
                if (const auto accel = AccelOf(keys, ItemOf(c.id))) accels.push_back(*accel);
        }
        ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), Widen(name).c_str());
    }
    ::SetMenu(m_hwnd, bar);
    m_accel = ::CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size()));
}

// Each item as the command stands now: enabled when the viewer can run it, checked when it
// is on, Undo, Redo and Play named by their state.
void CViewerFrame::UpdateMenu(HMENU menu) {
    if (menu == m_recentMenu) {
        while (::GetMenuItemCount(menu) > 0) ::DeleteMenu(menu, 0, MF_BYPOSITION);
        const auto files = Recent();
        for (std::size_t i = 0; i < files.size(); ++i)
            ::AppendMenuW(menu, MF_STRING, kRecentBase + i, Widen("&" + std::to_string(i + 1) + " " + files[i]).c_str());
        if (files.empty()) ::AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, L"(none)");
        return;
    }
    for (const zelview::Command& c : Commands()) {
        const WORD item = ItemOf(c.id);
        if (::GetMenuState(menu, item, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
        const bool can = m_viewer.CanRun(c.id);
        const auto enabled = static_cast<UINT>(can ? MF_ENABLED : MF_GRAYED);
        ::EnableMenuItem(menu, item, MF_BYCOMMAND | enabled);
        if (c.checkable) {
            const bool on = m_viewer.Checked(c.id);
            ::CheckMenuItem(menu, item, MF_BYCOMMAND | static_cast<UINT>(on ? MF_CHECKED : MF_UNCHECKED));
        }
        if (c.id == CommandId::kUndo || c.id == CommandId::kRedo || c.id == CommandId::kPlay) {
            std::string text = m_viewer.TextOf(c.id);
            if (!c.keys.empty()) text += std::string("\t") + c.keys.front();
            ::ModifyMenuW(menu, item, MF_BYCOMMAND | MF_STRING | enabled, item, Widen(text).c_str());
        }
    }
}

void CViewerFrame::ApplyDpi(UINT dpi) {
    // Pixel art scales by whole numbers: 150 % shows each pixel twice as large, 125 % as is.
    m_grid.SetScale(static_cast<int>((dpi + 48) / 96));
    m_swatches.SetScale(m_grid.Scale());
    Layout();
}

void CViewerFrame::Layout() {
    if (!m_status) return;
    ::SendMessageW(m_status, WM_SIZE, 0, 0);
    LONG top = 0;
    if (m_toolbar) {
        ::SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
        RECT tools{};
        ::GetWindowRect(m_toolbar, &tools);
        top = tools.bottom - tools.top;
    }
    RECT client{}, bar{};
    ::GetClientRect(m_hwnd, &client);
    ::GetWindowRect(m_status, &bar);
    const int barHeight = bar.bottom - bar.top;
    const LONG height = std::max<LONG>(0, client.bottom - barHeight - top);
    // The toolbar at the top, the palette panel at the right, the grid in the rest.
    const LONG panel = std::min<LONG>(m_swatches.Width(), client.right);
    ::MoveWindow(m_grid.Handle(), 0, top, client.right - panel, height, TRUE);
    ::MoveWindow(m_swatches.Handle(), client.right - panel, top, panel, height, TRUE);
}

void CViewerFrame::BuildToolbar() {
    m_toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_TOP | CCS_NODIVIDER,
                                  0, 0, 0, 0, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarId)),
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!m_toolbar) return;
    ::SendMessageW(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(m_toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));  // words alone
    std::vector<TBBUTTON> buttons;
    for (const auto& id : ToolbarCommands()) {
        TBBUTTON b{};
        if (!id) {
            b.fsStyle = BTNS_SEP;
        } else {
            // The toolbar keeps its own copy of each word (a list ended by two zeros).
            std::wstring word = Widen(PlainText(CommandOf(*id).text));
            word.push_back(L'\0');
            b.iBitmap = I_IMAGENONE;
            b.idCommand = ItemOf(*id);
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
            b.iString = ::SendMessageW(m_toolbar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(word.c_str()));
        }
        buttons.push_back(b);
    }
    ::SendMessageW(m_toolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    ::SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
    UpdateToolbar();
}

void CViewerFrame::UpdateToolbar() {
    if (!m_toolbar) return;
    for (const auto& id : ToolbarCommands())
        if (id) ::SendMessageW(m_toolbar, TB_ENABLEBUTTON, ItemOf(*id), MAKELPARAM(m_viewer.CanRun(*id) ? TRUE : FALSE, 0));
}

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
    if (ask) return ask(text, type);
    return ::MessageBoxW(m_hwnd, Widen(text).c_str(), L"zelview", type);
}

std::size_t CViewerFrame::Ask(const Question& question) {
    if (askQuestion) return AnswerOf(question, askQuestion(question));
    // A task dialog with a button for each answer, named for what it does.
    std::vector<std::wstring> words;
    for (const std::string& a : question.answers) words.push_back(Widen(a));
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (std::size_t i = 0; i < words.size(); ++i) buttons.push_back({static_cast<int>(kFirstAnswer + i), words[i].c_str()});
    const std::wstring text = Widen(question.text);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = m_hwnd;
    config.dwFlags = question.cancel < question.answers.size() ? TDF_ALLOW_DIALOG_CANCELLATION : 0;
    config.pszWindowTitle = L"zelview";
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszContent = text.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = static_cast<int>(kFirstAnswer + question.byDefault);
    int pressed = 0;
    if (::TaskDialogIndirect(&config, &pressed, nullptr, nullptr) != S_OK) return question.cancel;
    return AnswerOf(question, pressed >= kFirstAnswer ? static_cast<std::size_t>(pressed - kFirstAnswer) : question.cancel);
}

void CViewerFrame::SetStatus(const std::string& text) {
    ::SendMessageW(m_status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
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
        title = name + (edit && edit->Model().Modified() ? " *" : "") + " - zelview";
    }
    ::SetWindowTextW(m_hwnd, Widen(title).c_str());
}

void CViewerFrame::ShowDocument(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep) {
    const bool anew = !keep;
    StopPlayback();
    // The pictures out in a paint program belong to the bank shown until now.
    if (anew) EndPaintEdits();
    m_viewer.Show(std::move(doc), keep);
    Shown(keep);
}

void CViewerFrame::Shown(std::optional<std::uint64_t> keep) {
    UpdateToolbar();
    const bool anew = !keep;
    m_grid.Reset(!anew);
    if (const CDocument* shown = m_viewer.Document(); shown && anew) {
        // A file opened anew: at the zoom it was last seen at, or the one that fits.
        RECT r{};
        ::GetClientRect(m_grid.Handle(), &r);
        const auto seen = shown->Path().empty() ? std::nullopt : m_settings.ZoomOf(shown->Path());
        m_grid.SetZoom(seen ? *seen : FitZoom(shown->CellWidth(), shown->CellHeight(), shown->Count(), r.right / m_grid.Scale()));
    }
    SetStatus(m_viewer.Document() ? m_viewer.Document()->Status() : std::string());
    UpdateTitle();
    Watch();
}

bool CViewerFrame::Open(const std::string& path, bool readOnly) {
    if (m_viewer.Busy() || !MaySetEditsAside()) return false;
    std::string error;
    auto doc = CDocument::Open(path, error, readOnly);
    if (!doc) {
        Tell(FileName(path) + ": " + error, MB_ICONWARNING | MB_OK);
        return false;
    }
    // A PCX file is shown in its own colours.
    if (const auto own = doc->OwnPalette()) {
        m_viewer.SetPalette(*own, path);
        m_paletteFile = picture::WholePalette(*own);
    }
    ShowDocument(std::move(doc), std::nullopt);
    RefreshPalette();
    RememberRecent(path);
    return true;
}

bool CViewerFrame::LoadPalette(const std::string& path) {
    if (m_viewer.Busy()) return false;
    const picture::PaletteRead read = ReadPalettePath(path);
    if (!read.palette) {
        Tell(FileName(path) + ": " + read.error, MB_ICONWARNING | MB_OK);
        return false;
    }
    if (!m_viewer.SetPalette(read.palette->colours, path, read.palette->count)) return false;
    m_paletteFile = *read.palette;
    // The palette chosen last is used again at the next start, and cycles as it was last set.
    m_settings.SetPalette(path);
    UpdateMotion();
    m_grid.Reset(true);  // a PNG document's indices follow the palette
    RefreshPalette();
    if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
    // What the reader made of the file, never in silence; and the entries past a short one.
    if (const std::string said = PaletteLoadText(FileName(path), read.palette->note, read.palette->count); !said.empty()) SetStatus(said);
    return true;
}

bool CViewerFrame::ExportPalette(const std::string& path, picture::PaletteFormat format) {
    picture::PaletteColours palette = m_paletteFile;
    if (palette.name.empty()) palette.name = tool::Utf8FromPath(tool::PathFromUtf8(path).stem());
    const auto bytes = picture::WritePaletteFile(palette, format);
    tool::CReplaceFile out;
    if (!bytes || !out.Open(path) || !out.File().WriteAll(*bytes) || !out.Sync() || !out.Commit()) {
        Tell(FileName(path) + ": cannot be written", MB_ICONWARNING | MB_OK);
        return false;
    }
    SetStatus(PaletteWrittenText(FileName(path), picture::PaletteFormatName(format), palette.count));
    return true;
}

void CViewerFrame::ExportPaletteDialog() {
    // One filter a format, in the order they are offered; the one chosen is the format.
    const std::vector<picture::PaletteFormat> formats = picture::WrittenPaletteFormats();
    std::wstring filter;
    for (const FileKind& kind : PaletteExportKinds()) {
        const std::wstring pattern = Widen(kind.patterns.front());
        filter += Widen(kind.name) + L" (" + pattern + L")" + L'\0' + pattern + L'\0';
    }
    filter += L'\0';
    DWORD chosen = 1;
    const std::string path = FileDialog(true, L"Export Palette As", filter.c_str(), nullptr, &chosen, m_viewer.PaletteSource());
    if (path.empty()) return;
    const std::size_t at = chosen >= 1 ? chosen - 1 : 0;
    ExportPalette(path, formats[std::min(at, formats.size() - 1)]);
}

void CViewerFrame::SetCycling(std::vector<picture::CycleRange> ranges, bool on) {
    m_viewer.SetCycling(std::move(ranges), on);
    UpdateMotion();
    RefreshPalette();
}

void CViewerFrame::ColourCyclingDialog() {
    const auto& cycling = m_viewer.Cycling();
    const auto got = Fields("Colour Cycling", {{"Ranges (lo-hi:steps a second, a minus to run backwards; commas between):",
                                                picture::CycleRangesText(cycling.Ranges())},
                                               {"On (yes or no):", cycling.On() || cycling.Ranges().empty() ? "yes" : "no"}});
    if (!got) return;
    std::string why;
    const auto ranges = (*got)[0].empty() ? std::optional<std::vector<picture::CycleRange>>(std::vector<picture::CycleRange>{})
                                          : picture::ParseCycleRanges((*got)[0], why);
    if (!ranges) {
        Tell("Colour Cycling: " + why, MB_ICONWARNING | MB_OK);
        return;
    }
    if (const std::string problem = picture::CycleProblem(*ranges); !problem.empty()) {
        Tell("Colour Cycling: " + problem, MB_ICONWARNING | MB_OK);
        return;
    }
    SetCycling(*ranges, (*got)[1] != "no");
}

bool CViewerFrame::MoveBankToPalette(const std::string& path, picture::ColourOptions options) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy() || edit->Count() == 0) return false;
    const picture::PaletteRead read = ReadPalettePath(path);
    if (!read.palette) {
        Tell(FileName(path) + ": " + read.error, MB_ICONWARNING | MB_OK);
        return false;
    }
    // The indices the bank uses, every image read on the job's thread.
    const bank::CEditModel& model = edit->Model();
    IndicesUsed got;
    if (!RunJob({"Reading", "images"}, [&](const tool::WorkControl& control) { got = IndicesOf(model, control); })) return false;
    const std::string bankName = FileName(edit->Path().empty() ? std::string("untitled.zel") : edit->Path());
    if (!got.broken.empty()) {
        Tell(bankName + ": " + got.broken + "; repair the bank first", MB_ICONWARNING | MB_OK);
        return false;
    }
    if (const std::string past = PastPaletteText(got.used, m_paletteFile.count, m_viewer.PaletteName()); !past.empty()) {
        Tell(bankName + ": " + past, MB_ICONWARNING | MB_OK);
        return false;
    }
    const std::string toName = FileName(path);
    const convert::RecolourTable made = convert::MakeRecolourTable(m_paletteFile, *read.palette, toName, got.used, options);
    if (made.used == 0 && !made.notes.empty()) {
        Tell(toName + ": " + made.notes.front(), MB_ICONWARNING | MB_OK);
        return false;
    }
    std::string why;
    if (!MoveBank(m_viewer, made, m_paletteFile, *read.palette, path, toName, options,
                  [this](CJob::Words words, CJob::Work work) { return RunJob(std::move(words), std::move(work)); }, why)) {
        if (!why.empty()) Tell(bankName + ": " + why, MB_ICONWARNING | MB_OK);
        return false;
    }
    m_paletteFile = *read.palette;
    AfterEdit();
    RefreshPalette();
    SetStatus(MovedText(made, toName));
    return true;
}

void CViewerFrame::MoveBankToPaletteDialog() {
    if (!m_viewer.EditDoc()) return;
    const std::string path = Dialog(zelview::FileDialog::kLoadPalette, L"Move Bank to Palette", m_viewer.PaletteSource());
    if (path.empty()) return;
    // Before and after: the current image in the colours shown, and moved.
    const picture::PaletteRead to = ReadPalettePath(path);
    const bank::CEditModel& model = m_viewer.EditDoc()->Model();
    bank::Pixels before;
    std::string broken;
    const bool have = to.palette && model.Count() > 0 && model.ImagePixels(m_viewer.Selection().Current(), before, broken);
    const PreviewOf preview = [&](const std::vector<std::string>& values) -> std::optional<Preview> {
        if (!have) return std::nullopt;
        picture::ColourOptions with = picture::RemapOptions();
        std::string problem;
        if (!values[0].empty()) {
            const auto reserved = picture::ParseIndexList(values[0], problem);
            if (!reserved) return std::nullopt;
            with.reserved = *reserved;
        }
        with.dither = picture::ParseDither(values[1]).value_or(picture::Dither::kNone);
        std::bitset<256> used;
        for (const std::uint8_t p : before) used.set(p);
        const auto made = convert::MakeRecolourTable(m_paletteFile, *to.palette, FileName(path), used, with);
        const bank::Pixels after = MovedPixels(before, made.map, m_paletteFile, *to.palette, FileName(path), with, model.Width(), model.Height());
        Preview p;
        p.width = model.Width();
        p.height = model.Height();
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::size_t b = before[i], a = after[i];
            p.before.insert(p.before.end(), {m_paletteFile.colours[3 * b], m_paletteFile.colours[3 * b + 1], m_paletteFile.colours[3 * b + 2],
                                             static_cast<std::uint8_t>(b == 0 ? 0 : 255)});
            p.after.insert(p.after.end(), {to.palette->colours[3 * a], to.palette->colours[3 * a + 1], to.palette->colours[3 * a + 2],
                                           static_cast<std::uint8_t>(a == 0 ? 0 : 255)});
        }
        return p;
    };
    const auto got = Fields("Move Bank to Palette", {{"Reserved indices (e.g. 240-255,7):", ""}, {"Dither (none, ordered or fs):", "none"}},
                            "The current image before and after, in " + FileName(path) + ":", preview);
    if (!got) return;
    picture::ColourOptions options = picture::RemapOptions();
    std::string problem;
    if (!(*got)[0].empty()) {
        const auto reserved = picture::ParseIndexList((*got)[0], problem);
        if (!reserved) {
            Tell("Move Bank to Palette: " + problem, MB_ICONWARNING | MB_OK);
            return;
        }
        options.reserved = *reserved;
    }
    const auto dither = (*got)[1].empty() ? std::optional(picture::Dither::kNone) : picture::ParseDither((*got)[1]);
    if (!dither) {
        Tell("Move Bank to Palette: the dither is none, ordered or fs", MB_ICONWARNING | MB_OK);
        return;
    }
    options.dither = *dither;
    MoveBankToPalette(path, options);
}

bool CViewerFrame::Repair(bool blank) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return false;
    const bank::CEditModel& model = edit->Model();
    std::vector<std::uint64_t> broken;
    if (!RunJob({"Checking", "images"}, [&](const tool::WorkControl& control) { broken = model.BrokenImages(control); })) return false;
    if (broken.empty()) {
        SetStatus("No image is broken: nothing to repair.");
        return false;
    }
    if (!m_viewer.Repair(broken, blank)) return false;
    AfterEdit();
    return true;
}

void CViewerFrame::RepairDialog() {
    const std::size_t answer = Ask(RepairQuestion());
    if (answer != kRepairCancel) Repair(answer == kKeepPlacesEmpty);
}

bool CViewerFrame::MaySetEditsAside() {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || !edit->Model().Modified()) return true;
    const std::string name = edit->Path().empty() ? std::string("untitled.zel") : FileName(edit->Path());
    const int answer = Tell(SaveQuestion(name), MB_ICONQUESTION | MB_YESNOCANCEL);
    if (answer == IDYES) return Save();
    return answer == IDNO;
}

bool CViewerFrame::Save() {
    auto* edit = m_viewer.EditDoc();
    if (!edit) return false;
    if (edit->Model().Path().empty()) {
        const std::string path = Dialog(zelview::FileDialog::kSaveBank, L"Save Bank", "", true);
        return !path.empty() && SaveAs(path);
    }
    return SaveAs(edit->Model().Path());
}

bool CViewerFrame::SaveAs(const std::string& path) {
    auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return false;
    std::string error;
    // The core's save, on the job's thread with the progress window and Cancel: written, put
    // in place, and opened again from a new place.
    bool moved = false;
    const CViewer::Saved saved = m_viewer.SaveTo(
        path, [this](CJob::Words words, CJob::Work work) { return RunJob(std::move(words), std::move(work)); }, error, &moved);
    if (saved == CViewer::Saved::kRefused && !m_closeAfterJob) Tell(error, MB_ICONWARNING | MB_OK);
    if (moved) {
        RememberRecent(path);
        Shown(m_viewer.Selection().Current());
    }
    // Our own save is no other program's.
    Watch();
    UpdateTitle();
    return saved == CViewer::Saved::kWritten;
}

void CViewerFrame::Unwatch() {
    if (m_fileChange) ::FindCloseChangeNotification(m_fileChange);
    m_fileChange = nullptr;
    m_stamp.reset();
    if (m_hwnd) ::KillTimer(m_hwnd, kWatchTimer);
}

void CViewerFrame::Watch() {
    Unwatch();
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Path().empty() || doc->GetKind() == Kind::RawSeries) return;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::filesystem::path path = tool::PathFromUtf8(doc->Path());
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return;
    m_stamp = Stamp{(ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow, data.ftLastWriteTime};
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    m_fileChange = ::FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                                  FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (m_fileChange == INVALID_HANDLE_VALUE) m_fileChange = nullptr;
    ::SetTimer(m_hwnd, kWatchTimer, kWatchTick, nullptr);
}

void CViewerFrame::Reload() {
    const CDocument* doc = m_viewer.Document();
    if (!doc || !m_stamp || m_viewer.Busy()) return;  // a job reads it: looked at again later
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(tool::PathFromUtf8(doc->Path()).c_str(), GetFileExInfoStandard, &data)) return;  // gone for now
    const Stamp now{(ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow, data.ftLastWriteTime};
    if (now == *m_stamp) return;
    m_stamp = now;
    // With edits pending the user decides: the other program's version, or the edits (a save
    // then writes them over it, from the version that was opened).
    if (const auto* edit = m_viewer.EditDoc(); edit && edit->Model().Modified()) {
        if (Ask(ReloadQuestion(FileName(doc->Path()))) != kReload) return;
    }
    std::string error;
    auto again = CDocument::Open(doc->Path(), error);
    if (!again) return;  // a writer between its steps: the next change is looked at again
    ShowDocument(std::move(again), m_viewer.Selection().Current());
}

void CViewerFrame::RefreshPalette() {
    m_swatches.SetPalette(m_viewer.ShownPalette());
    ::InvalidateRect(m_grid.Handle(), nullptr, FALSE);
}

void CViewerFrame::AfterEdit() {
    UpdateToolbar();
    StopPlayback();
    // A step that moved the bank to another palette, undone or done again, brings its
    // palette with it.
    if (m_viewer.Palette() != m_paletteFile.colours || m_viewer.PaletteEntries() != m_paletteFile.count) {
        m_paletteFile = picture::WholePalette(m_viewer.Palette(), m_viewer.PaletteEntries());
        RefreshPalette();
    }
    m_grid.Reset(true);
    m_grid.ScrollToCurrent();
    if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
    UpdateTitle();
}

std::string CViewerFrame::FileDialog(bool save, const wchar_t* title, const wchar_t* filter, const wchar_t* extension,
                                     DWORD* filterIndex, const std::string& about, const std::string& offered, bool* readOnly) {
    wchar_t file[32768] = L"";
    const std::wstring name = Widen(offered);
    if (name.size() < std::size(file)) std::copy(name.begin(), name.end(), file);
    const std::wstring folder = Widen(StartFolder(about));
    OPENFILENAMEW ofn{};
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hwnd;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = static_cast<DWORD>(std::size(file));
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = extension;
    // The Open dialog's "Open as read-only" box only where the caller reads it.
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST) |
                (readOnly ? (*readOnly ? OFN_READONLY : 0) : OFN_HIDEREADONLY);
    const BOOL chosen = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (chosen && filterIndex) *filterIndex = ofn.nFilterIndex;
    if (chosen && readOnly) *readOnly = (ofn.Flags & OFN_READONLY) != 0;
    return chosen ? Narrow(file) : std::string();
}

std::wstring CViewerFrame::FilterOf(zelview::FileDialog kind) {
    std::wstring filter;
    for (const FileKind& k : KindsOf(kind)) {
        std::wstring patterns;
        for (const std::string& p : k.patterns) patterns += (patterns.empty() ? L"" : L";") + Widen(p == "*" ? std::string("*.*") : p);
        filter += Widen(k.name) + L" (" + patterns + L")" + L'\0' + patterns + L'\0';
    }
    return filter + L'\0';
}

std::string CViewerFrame::Dialog(zelview::FileDialog kind, const wchar_t* title, const std::string& about, bool offerName,
                                 bool* readOnly) {
    const std::wstring filter = FilterOf(kind);
    const std::wstring extension = Widen(ExtensionOf(kind));
    const bool save = !extension.empty();
    return FileDialog(save, title, filter.c_str(), save ? extension.c_str() : nullptr, nullptr, about,
                      offerName ? OfferedName(about, ExtensionOf(kind)) : std::string(), readOnly);
}

void CViewerFrame::Dropped(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        ::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        files.push_back(Narrow(name));
    }
    POINT at{};
    ::DragQueryPoint(drop, &at);
    ::DragFinish(drop);
    if (files.empty() || m_viewer.Busy()) return;
    // PNG files dropped on a bank being edited go in after the image under the pointer (at
    // the end elsewhere), or replace that image with Shift held.
    const auto isPng = [](const std::string& f) {
        return IsPngName(f);
    };
    if (const auto* edit = m_viewer.EditDoc(); edit && std::all_of(files.begin(), files.end(), isPng)) {
        ::MapWindowPoints(m_hwnd, m_grid.Handle(), &at, 1);
        const auto under = m_grid.At(at.x, at.y);
        auto images = ImagesOfFiles(files);
        if (!images) return;
        const bool replace = ::GetKeyState(VK_SHIFT) < 0 && under && images->size() == 1;
        const bool done = replace ? m_viewer.Replace(under->cell, std::move(images->front()))
                                  : m_viewer.Insert(under ? under->cell + 1 : edit->Count(), std::move(*images));
        if (done) AfterEdit();
        return;
    }
    Open(files.front());
}

std::optional<std::vector<bank::Pixels>> CViewerFrame::ImagesOfFiles(const std::vector<std::string>& paths) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return std::nullopt;
    // The core reads them on the job's thread, with the progress window and Cancel, and asks
    // for the remap once; this window words what came of it.
    CViewer::FilesIn got = m_viewer.ImagesOfFiles(
        paths, [this](CJob::Words words, CJob::Work work) { return RunJob(std::move(words), std::move(work)); },
        [&](std::size_t file, const CViewer::PictureImages& colours, const picture::PngPicture& picture) {
            return AskRemap(FileName(paths[file]) + ": " + colours.report.error + " (the choice is for every file)", picture);
        });
    if (got.noted) {
        if (const std::string notes = NotesText(FileName(paths[*got.noted]), got.notes.notes); !notes.empty()) SetStatus(notes);
    }
    if (got.end == CViewer::FilesIn::End::kImages) return std::move(got.images);
    if (got.end != CViewer::FilesIn::End::kRefused) return std::nullopt;
    const std::string name = FileName(paths[got.refused]);
    if (!got.why.empty()) Tell(name + ": " + got.why, MB_ICONWARNING | MB_OK);
    else if (got.colours.wrongSize)
        Tell(name + ": " + WrongSizeText(got.colours.width, got.colours.height, edit->Model().Width(), edit->Model().Height()),
             MB_ICONWARNING | MB_OK);
    else Tell(name + ": " + got.colours.report.error, MB_ICONWARNING | MB_OK);
    return std::nullopt;
}

void CViewerFrame::InsertImagesDialog() {
    if (!m_viewer.EditDoc()) return;
    wchar_t buffer[65536] = L"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hwnd;
    const std::wstring filter = FilterOf(zelview::FileDialog::kInsertImages);
    const std::wstring folder = Widen(StartFolder(m_viewer.Document() ? m_viewer.Document()->Path() : std::string()));
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = static_cast<DWORD>(std::size(buffer));
    ofn.lpstrTitle = L"Insert Images";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT;
    if (!::GetOpenFileNameW(&ofn)) return;
    // One file: its path; several: the folder, then each name, each ended by a zero.
    std::vector<std::string> files;
    const std::wstring first = buffer;
    const wchar_t* next = buffer + first.size() + 1;
    if (*next == L'\0') {
        files.push_back(Narrow(first));
    } else {
        for (; *next; next += wcslen(next) + 1) files.push_back(Narrow(first + L"\\" + next));
    }
    SortByNumber(files);
    auto images = ImagesOfFiles(files);
    if (images && m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images))) AfterEdit();
}

int CViewerFrame::Fps() const { return m_viewer.Fps(); }

void CViewerFrame::UpdateMotion() {
    if (!m_hwnd) return;
    if (m_viewer.Moving()) ::SetTimer(m_hwnd, kMotionTimer, CViewer::kTickMs, nullptr);
    else ::KillTimer(m_hwnd, kMotionTimer);
}

void CViewerFrame::Tick() {
    const CViewer::Moved moved = m_viewer.Tick();
    if (moved.palette) RefreshPalette();
    if (moved.frame) ShowPlayFrame();
    UpdateMotion();
}

void CViewerFrame::TogglePlay() {
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Count() == 0 || m_viewer.Busy()) return;
    CPlayback& playback = m_viewer.Playback();
    if (playback.Playing()) {
        m_viewer.Pause();
        UpdateMotion();
        ShowPlayFrame();
        return;
    }
    if (!m_viewer.Play()) return;
    UpdateMotion();
    ShowPlayFrame();
    ::SetFocus(m_grid.Handle());
}

void CViewerFrame::StopPlayback() {
    if (!m_viewer.Playback().Active()) return;
    m_viewer.Playback().Stop();
    UpdateMotion();
    m_grid.EndFrames();
    if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
}

void CViewerFrame::StepFrame(int by) {
    if (!m_viewer.Playback().Active()) return;
    m_viewer.Pause();
    UpdateMotion();
    m_viewer.Playback().Step(by);
    ShowPlayFrame();
}

void CViewerFrame::ShowPlayFrame() {
    const CDocument* doc = m_viewer.Document();
    if (!doc || !m_viewer.Playback().Active()) return;
    const CPlayback& playback = m_viewer.Playback();
    const std::uint64_t k = playback.Current();
    m_grid.ShowFrame(k, m_viewer.Flag(ViewFlag::kOnionSkin) ? playback.Previous() : std::nullopt);
    SetStatus(FrameText(doc->Label(k), playback.Place(), playback.Size(), playback.Playing() ? std::optional<int>(Fps()) : std::nullopt));
}


std::string CViewerFrame::AbsolutePath(const std::string& path) {
    std::error_code ec;
    return tool::Utf8FromPath(std::filesystem::absolute(tool::PathFromUtf8(path), ec));
}

std::vector<std::string> CViewerFrame::Recent() const { return m_settings.Recent(); }

void CViewerFrame::RememberRecent(const std::string& path) {
    m_settings.AddRecent(path);
}

std::optional<std::vector<bank::Pixels>> CViewerFrame::ImagesOf(const std::string& name, const picture::PngPicture& picture) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return std::nullopt;
    CViewer::PictureImages got = m_viewer.ImagesOf(picture, std::nullopt);
    // Colours the palette lacks are taken to their nearest only when the user says so.
    if (got.images.empty() && !got.wrongSize && got.remapWouldTake) {
        const auto options = AskRemap(name + ": " + got.report.error, picture);
        if (!options) return std::nullopt;
        got = m_viewer.ImagesOf(picture, options);
    }
    if (const std::string notes = NotesText(name, got.report.notes); !notes.empty()) SetStatus(notes);
    if (got.wrongSize) {
        Tell(name + ": " + WrongSizeText(got.width, got.height, edit->Model().Width(), edit->Model().Height()), MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    if (got.images.empty()) {
        Tell(name + ": " + got.report.error, MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    return std::move(got.images);
}

void CViewerFrame::Copy() {
    const CDocument* doc = m_viewer.Document();
    if (!doc) return;
    std::string error;
    CCellCache cells;
    const auto png = SelectionPng(*doc, m_viewer.Selection().Selected(), m_viewer.Palette(),
                                  [&](std::uint64_t k) -> const Cell& { return cells.Get(*doc, k); }, error);
    if (!png) {
        if (!error.empty()) Tell(error, MB_ICONWARNING | MB_OK);
        return;
    }
    // The same picture as a DIB of 8 bits, for the programs that read no PNG.
    picture::PngPicture picture;
    std::string why;
    picture::ReadPng(*png, {}, picture, why);
    if (!::OpenClipboard(m_hwnd)) return;
    ::EmptyClipboard();
    if (const HGLOBAL bytes = ::GlobalAlloc(GMEM_MOVEABLE, png->size())) {
        std::memcpy(::GlobalLock(bytes), png->data(), png->size());
        ::GlobalUnlock(bytes);
        if (!::SetClipboardData(::RegisterClipboardFormatW(kPngClipboardFormat), bytes)) ::GlobalFree(bytes);
    }
    if (!picture.colour && picture.samples.size() == std::size_t{picture.width} * picture.height)
        if (const HGLOBAL dib = DibOf(picture); dib && !::SetClipboardData(CF_DIB, dib)) ::GlobalFree(dib);
    ::CloseClipboard();
}

bool CViewerFrame::Paste(bool over) {
    if (!m_viewer.EditDoc()) return false;
    // Our own PNG bytes first, read by the same reader and rules as a file; then a DIB (as
    // another program put it there, or as Windows made it from the other kind), read into the
    // same kind of picture.
    const UINT png = ::RegisterClipboardFormatW(kPngClipboardFormat);
    picture::PngPicture picture;
    std::string first;  // why the first kind there was refused
    bool read = false;
    for (const UINT format : {png, static_cast<UINT>(CF_DIB), static_cast<UINT>(CF_DIBV5)}) {
        if (read || !::IsClipboardFormatAvailable(format) || !::OpenClipboard(m_hwnd)) continue;
        std::vector<std::uint8_t> bytes;
        if (const HANDLE data = ::GetClipboardData(format)) {
            const SIZE_T size = ::GlobalSize(data);
            if (const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(data))) {
                bytes.assign(p, p + size);
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
        std::string why;
        read = format == png ? picture::ReadPng(bytes, {}, picture, why) : picture::ReadDib(bytes, picture, why);
        if (!read && first.empty()) first = why;
    }
    if (!read) {
        if (!first.empty()) Tell("the clipboard: " + first, MB_ICONWARNING | MB_OK);
        return false;
    }
    auto images = ImagesOf("the clipboard", picture);
    if (!images) return false;
    const bool done = over ? images->size() == 1 && m_viewer.Replace(m_viewer.Selection().Current(), std::move(images->front()))
                           : m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images));
    if (done) AfterEdit();
    return done;
}

bool CViewerFrame::Launch(const std::string& path) {
    const std::string command = m_settings.PaintCommand();
    const std::wstring file = Widen(path);
    if (command.empty()) {
        // The program Windows edits PNG files with, or opens them with.
        for (const wchar_t* verb : {L"edit", L"open"}) {
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
            info.hwnd = m_hwnd;
            info.lpVerb = verb;
            info.lpFile = file.c_str();
            info.nShow = SW_SHOWNORMAL;
            if (::ShellExecuteExW(&info)) return true;
        }
        Tell(FileName(path) + ": no program to edit PNG files is set up", MB_ICONWARNING | MB_OK);
        return false;
    }
    // The command's words as the core reads them, %f the path (or the path added at its end),
    // started as a program with each word quoted so that it comes back whole: no shell reads it.
    std::wstring line = Widen(WindowsCommandLine(PaintCommandWords(command, path)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        Tell(command + ": cannot be started", MB_ICONWARNING | MB_OK);
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

std::optional<std::string> CViewerFrame::EditInPaintProgram() {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || edit->Count() == 0) return std::nullopt;
    if (m_paintDir.empty()) {
        // A folder of our own under the user's temporary folder, under a name no other has.
        wchar_t temp[MAX_PATH + 1] = L"";
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        std::random_device seed;
        for (int attempt = 0; attempt < 100 && n > 0 && m_paintDir.empty(); ++attempt) {
            const std::wstring dir = std::wstring(temp, n) + L"zelview-" + std::to_wstring(seed());
            if (::CreateDirectoryW(dir.c_str(), nullptr)) m_paintDir = dir;
        }
        if (m_paintDir.empty()) {
            Tell("Edit in Paint Program: no folder for the picture can be made", MB_ICONWARNING | MB_OK);
            return std::nullopt;
        }
        m_paintChange = ::FindFirstChangeNotificationW(m_paintDir.c_str(), FALSE,
                                                       FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
        if (m_paintChange == INVALID_HANDLE_VALUE) m_paintChange = nullptr;
        ::SetTimer(m_hwnd, kPaintTimer, kPaintTick, nullptr);
    }
    std::string error;
    const auto written = PaintOut(m_viewer, Narrow(m_paintDir), m_viewer.Selection().Current(), error);
    if (!written) {
        Tell(error, MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    Launch(*written);
    return written;
}

void CViewerFrame::TakeBackPaintSaves() {
    if (m_paintDir.empty() || m_viewer.Busy()) return;
    for (const std::string& path : m_viewer.PaintLoop().Files()) {
        const auto save = PaintSaveOf(m_viewer, path);
        if (!save) continue;
        auto images = ImagesOf(FileName(path), save->picture);
        const auto* edit = m_viewer.EditDoc();
        if (!images || images->size() != 1 || !edit || save->image >= edit->Count()) continue;
        if (m_viewer.Replace(save->image, std::move(images->front()))) AfterEdit();
    }
}

void CViewerFrame::EndPaintEdits() {
    if (m_paintChange) ::FindCloseChangeNotification(m_paintChange);
    m_paintChange = nullptr;
    if (m_hwnd) ::KillTimer(m_hwnd, kPaintTimer);
    m_viewer.PaintLoop().Clear();
    if (!m_paintDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_paintDir, ec);  // the folder and the pictures in it
        m_paintDir.clear();
    }
}

std::optional<std::vector<std::string>> CViewerFrame::Fields(const std::string& title, const std::vector<Field>& fields,
                                                          const std::string& note, const PreviewOf& preview) {
    if (!askFields) return AskFields(m_hwnd, title, fields, note, preview);
    auto got = askFields(title, fields);
    lastPreview = got && preview ? preview(*got) : std::nullopt;
    return got;
}

namespace {

// The offer to remap's choices: none, ordered or fs; 0 to 1; a list of indices.
std::optional<picture::ColourOptions> RemapChoices(const std::vector<std::string>& values, std::string& problem) {
    picture::ColourOptions options = picture::RemapOptions();
    const auto dither = values[0].empty() ? std::optional(picture::Dither::kNone) : picture::ParseDither(values[0]);
    const auto amount = picture::ParseAmount(values[1]);
    if (!dither) problem = "the dither is none, ordered or fs";
    else if (!amount) problem = "the amount is a number from 0 to 1";
    else if (!values[2].empty()) {
        if (const auto reserved = picture::ParseIndexList(values[2], problem)) options.reserved = *reserved;
    }
    if (!problem.empty()) return std::nullopt;
    options.dither = *dither;
    options.amount = *amount;
    return options;
}

}  // namespace

Preview CViewerFrame::PreviewOfImages(const picture::PngPicture& before, const bank::Pixels& after) const {
    const auto* edit = m_viewer.EditDoc();
    Preview p;
    if (!edit) return p;
    p.width = edit->Model().Width();
    p.height = edit->Model().Height();
    const picture::Palette shown = m_viewer.ShownPalette();
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const bool inside = x < before.width && y < before.height;
            const std::size_t at = std::size_t{y} * before.width + x;
            if (!inside) {
                p.before.insert(p.before.end(), {0, 0, 0, 0});
            } else if (before.colour) {
                p.before.insert(p.before.end(), &before.samples[4 * at], &before.samples[4 * at] + 4);
            } else {
                const std::size_t e = before.samples[at];
                p.before.insert(p.before.end(), {before.colours[3 * e], before.colours[3 * e + 1], before.colours[3 * e + 2], before.alpha[e]});
            }
            const std::size_t i = after.empty() ? 0 : after[std::size_t{y} * p.width + x];
            p.after.insert(p.after.end(), {shown[3 * i], shown[3 * i + 1], shown[3 * i + 2], static_cast<std::uint8_t>(i == 0 ? 0 : 255)});
        }
    return p;
}

std::optional<picture::ColourOptions> CViewerFrame::AskRemap(const std::string& said, const picture::PngPicture& picture) {
    const PreviewOf preview = [&](const std::vector<std::string>& values) -> std::optional<Preview> {
        std::string problem;
        const auto options = RemapChoices(values, problem);
        if (!options) return std::nullopt;
        const CViewer::PictureImages got = m_viewer.ImagesOf(picture, options);
        if (got.images.empty()) return std::nullopt;
        return PreviewOfImages(picture, got.images.front());
    };
    for (;;) {
        const auto got = Fields("Take the Nearest Colours",
                                {{"Dither (none, ordered or fs):", "none"}, {"Amount of the dither (0 to 1):", "1"},
                                 {"Reserved indices (e.g. 240-255,7):", ""}},
                                said + "\n\nTake the nearest palette colour for each colour the palette lacks?", preview);
        if (!got) return std::nullopt;
        std::string problem;
        if (const auto options = RemapChoices(*got, problem)) return options;
        Tell("Take the Nearest Colours: " + problem, MB_ICONWARNING | MB_OK);
    }
}

bool CViewerFrame::RunJob(CJob::Words words, CJob::Work work) {
    StopPlayback();
    CJob& job = m_viewer.Job();
    const HWND hwnd = m_hwnd;
    if (!m_viewer.StartJob(std::move(words), std::move(work), [hwnd] { ::PostMessageW(hwnd, kJobEnded, 0, 0); })) return false;
    // This window goes on painting and answering meanwhile (the viewer holds its steps back).
    while (!job.Ended()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                job.Cancel();
                break;
            }
            if (::TranslateAcceleratorW(m_hwnd, m_accel, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (!m_progress && m_viewer.ProgressDue()) ShowProgress();
        if (m_progress && !job.CancelAsked()) ::SetDlgItemTextW(m_progress, 1, Widen(job.ProgressText()).c_str());
    }
    job.Wait();
    if (m_progress) ::DestroyWindow(m_progress);
    m_progress = nullptr;
    if (m_closeAfterJob) ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    return !job.CancelAsked();
}

void CViewerFrame::ShowProgress() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &ProgressProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kProgressClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return;
    const int scale = m_grid.Scale();
    m_progress = ::CreateWindowExW(WS_EX_TOOLWINDOW, kProgressClass, L"zelview", WS_POPUP | WS_CAPTION | WS_VISIBLE, CW_USEDEFAULT,
                                   CW_USEDEFAULT, 380 * scale, 110 * scale, m_hwnd, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!m_progress) return;
    ::SetWindowLongPtrW(m_progress, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_viewer.Job()));
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    const HWND text = ::CreateWindowExW(0, L"STATIC", Widen(m_viewer.Job().ProgressText()).c_str(), WS_CHILD | WS_VISIBLE, 12 * scale,
                                        12 * scale, 350 * scale, 20 * scale, m_progress, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    const HWND cancel = ::CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 280 * scale, 42 * scale,
                                          80 * scale, 24 * scale, m_progress, reinterpret_cast<HMENU>(kCancelId), nullptr, nullptr);
    for (const HWND h : {text, cancel}) ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

std::string CViewerFrame::ExportAll(const std::string& folder, const std::string& base) {
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Count() == 0) return "0 png files from 0 exported.";
    if (m_viewer.Busy()) return {};
    convert::ExportJob job = ShownExportJob(m_viewer, m_grid.IndexZeroAsColour());
    job.base = tool::Utf8FromPath(tool::PathFromUtf8(folder) / tool::PathFromUtf8(base));
    std::vector<std::uint64_t> all(doc->Count());
    for (std::uint64_t k = 0; k < all.size(); ++k) all[k] = k;
    convert::Outcome outcome;
    RunJob({"Exporting", "images"}, [&](const tool::WorkControl& control) { outcome = ExportShown(m_viewer, job, all, control); });
    return ExportReport(outcome, ResultLine(outcome, "png files", "exported"));
}

std::string CViewerFrame::ExportSelected(const std::string& path) {
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Count() == 0 || m_viewer.Busy()) return {};
    const std::string file = tool::WithExtension(path, "png");
    convert::ExportJob job = ShownExportJob(m_viewer, m_grid.IndexZeroAsColour());
    job.sheet = file;
    const auto picks = m_viewer.Selection().Selected();
    convert::Outcome outcome;
    const bool finished =
        RunJob({"Exporting", "images"}, [&](const tool::WorkControl& control) { outcome = ExportShown(m_viewer, job, picks, control); });
    // A whole export says nothing; what was skipped, or a cancel, is told.
    if (finished && outcome.notes.empty()) return {};
    return ExportReport(outcome, ResultLine(outcome, "images", "exported into " + FileName(file)));
}

std::string CViewerFrame::ExportAnimation(const std::string& path, std::uint32_t scale) {
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Count() == 0) return "No images to export.";
    if (m_viewer.Busy()) return {};
    const std::string file = tool::WithExtension(path, "gif");
    convert::ExportJob job = ShownExportJob(m_viewer, m_grid.IndexZeroAsColour());
    job.gif = file;
    job.scale = scale;
    job.fps = static_cast<std::uint32_t>(Fps());
    const auto frames = CPlayback::FramesOf(m_viewer.Selection().Selected(), doc->Count());
    convert::Outcome outcome;
    RunJob({"Exporting", "frames"}, [&](const tool::WorkControl& control) { outcome = ExportShown(m_viewer, job, frames, control); });
    return ExportReport(outcome, ResultLine(outcome, "frames", "exported into " + FileName(file)));
}

void CViewerFrame::NewBankDialog() {
    if (!MaySetEditsAside()) return;
    const auto got = Fields("New Bank", {{"Width:", "32"}, {"Height:", "32"}});
    if (!got) return;
    const auto w = Number((*got)[0], 1, zel::kMaxImageSide), h = Number((*got)[1], 1, zel::kMaxImageSide);
    if (!w || !h) {
        Tell("New Bank: width and height are whole numbers from 1 to " + std::to_string(zel::kMaxImageSide), MB_ICONWARNING | MB_OK);
        return;
    }
    std::string error;
    auto doc = CEditDocument::New(*w, *h, error);
    if (!doc) {
        Tell("New Bank: " + error, MB_ICONWARNING | MB_OK);
        return;
    }
    ShowDocument(std::move(doc), std::nullopt);
}

void CViewerFrame::OpenRawDialog() {
    if (m_viewer.Busy() || !MaySetEditsAside()) return;
    const auto got = Fields("Open Raw Series", {{"Base name:", ""}, {"Width:", "32"}, {"Height:", "32"}, {"From:", "0"}, {"To:", "0"}});
    if (!got) return;
    const auto w = Number((*got)[1], 0, zel::kMaxImageSide), h = Number((*got)[2], 0, zel::kMaxImageSide);
    const auto from = Number((*got)[3], 0, tool::kMaxSeriesIndex), to = Number((*got)[4], 0, tool::kMaxSeriesIndex);
    if (!w || !h || !from || !to) {
        Tell("Open Raw Series: width and height at most 65535, indices at most 9999", MB_ICONWARNING | MB_OK);
        return;
    }
    std::string error;
    auto doc = CDocument::OpenRaw(".", (*got)[0], *w, *h, *from, *to, error);
    if (!doc) {
        Tell((*got)[0] + ": " + error, MB_ICONWARNING | MB_OK);
        return;
    }
    ShowDocument(std::move(doc), std::nullopt);
}

void CViewerFrame::ExportAllDialog() {
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->GetKind() != Kind::Bank) {
        Tell("Export All: exports the images of a bank", MB_ICONWARNING | MB_OK);
        return;
    }
    BROWSEINFOW browse{};
    browse.hwndOwner = m_hwnd;
    browse.lpszTitle = L"Export All into";
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    const PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (!chosen) return;
    wchar_t folder[MAX_PATH] = L"";
    const bool named = ::SHGetPathFromIDListW(chosen, folder);
    ::CoTaskMemFree(chosen);
    if (!named) return;
    const auto got = Fields("Export All", {{"Base name (at most 4 letters, digits or _):", "img"}});
    if (!got) return;
    const std::string& base = (*got)[0];
    if (base.size() > tool::kMaxBaseName || !tool::IsValidBaseName(base)) {
        Tell(base + ": Invalid file name", MB_ICONWARNING | MB_OK);
        return;
    }
    const std::string report = ExportAll(Narrow(folder), base);
    if (!report.empty()) Tell(report, MB_ICONINFORMATION | MB_OK);
}

void CViewerFrame::PreferencesDialog() {
    const auto got = Fields("Preferences", {{"Paint program (%f: the picture; empty: Windows' own):", m_settings.PaintCommand()},
                                            {"Frames a second:", std::to_string(Fps())}});
    if (!got) return;
    const auto fps = Number((*got)[1], 1, 60);
    if (!fps) {
        Tell("Preferences: frames a second are a whole number from 1 to 60", MB_ICONWARNING | MB_OK);
        return;
    }
    m_settings.SetPaintCommand((*got)[0]);
    m_settings.SetFps(static_cast<int>(*fps));
    m_viewer.SetFps(static_cast<int>(*fps));
}

void CViewerFrame::Command(CommandId id) {
    if (!m_viewer.CanRun(id)) return;
    using C = CommandId;
    switch (id) {
        case C::kOpen:
        case C::kOpenReadOnly: {
            // The dialog's own "Open as read-only" check box counts too.
            bool readOnly = id == C::kOpenReadOnly;
            const std::string path = Dialog(zelview::FileDialog::kOpen, readOnly ? L"Open Read-Only" : L"Open",
                                            m_viewer.Document() ? m_viewer.Document()->Path() : std::string(), false, &readOnly);
            if (!path.empty()) Open(path, readOnly);
            break;
        }
        case C::kSave: Save(); break;
        case C::kSaveAs: {
            // The bank's own name beside it, to begin with.
            const std::string path = Dialog(zelview::FileDialog::kSaveBank, L"Save Bank As", m_viewer.Document()->Path(), true);
            if (!path.empty()) SaveAs(path);
            break;
        }
        case C::kProperties: {
            std::string text;
            for (const std::string& line : m_viewer.Document()->Properties()) text += line + "\n";
            Tell(text, MB_OK);
            break;
        }
        case C::kClose:
            if (MaySetEditsAside()) ShowDocument(nullptr, std::nullopt);
            break;
        case C::kQuit: ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0); break;
        case C::kZoomIn: m_grid.SetZoom(m_grid.Zoom() + 1); break;
        case C::kZoomOut: m_grid.SetZoom(m_grid.Zoom() - 1); break;
        case C::kActualSize: m_grid.SetZoom(1); break;
        case C::kZoomToFit:
            if (const CDocument* doc = m_viewer.Document()) {
                RECT r{};
                ::GetClientRect(m_grid.Handle(), &r);
                m_grid.SetZoom(FitZoom(doc->CellWidth(), doc->CellHeight(), doc->Count(), r.right / m_grid.Scale()));
            }
            break;
        case C::kPixelGrid:
        case C::kIndexZeroAsColour:
            m_viewer.Toggle(id);
            m_grid.SetPixelGrid(m_viewer.Flag(ViewFlag::kPixelGrid));
            m_grid.SetIndexZeroAsColour(m_viewer.Flag(ViewFlag::kIndexZeroAsColour));
            break;
        case C::kGrayscale:
            if (m_viewer.SetPalette(picture::GrayscalePalette(), "")) {
                m_paletteFile = picture::WholePalette(picture::GrayscalePalette());
                m_grid.Reset(true);
                RefreshPalette();
            }
            break;
        case C::kLoadPalette: {
            const std::string path = Dialog(zelview::FileDialog::kLoadPalette, L"Load Palette", m_viewer.PaletteSource());
            if (!path.empty()) LoadPalette(path);
            break;
        }
        case C::kCopy: Copy(); break;
        case C::kCut:
            Copy();
            if (m_viewer.Run(CommandId::kDelete)) AfterEdit();
            break;
        case C::kPaste: Paste(false); break;
        case C::kPasteOver: Paste(true); break;
        case C::kEditInPaintProgram: EditInPaintProgram(); break;
        case C::kInsertImages: InsertImagesDialog(); break;
        case C::kNewBank: NewBankDialog(); break;
        case C::kOpenRaw: OpenRawDialog(); break;
        case C::kExportAll: ExportAllDialog(); break;
        case C::kExportSelected: {
            const std::string path = Dialog(zelview::FileDialog::kExportSelected, L"Export Selected", m_viewer.Document()->Path());
            if (path.empty()) break;
            if (const std::string report = ExportSelected(path); !report.empty()) Tell(report, MB_ICONINFORMATION | MB_OK);
            break;
        }
        case C::kExportAnimation: {
            // BANK.gif beside the bank, to begin with.
            const std::string path = Dialog(zelview::FileDialog::kExportAnimation, L"Export Animation", m_viewer.Document()->Path(), true);
            if (path.empty()) break;
            const std::string most = std::to_string(convert::kMaxScale);
            const auto got = Fields("Export Animation", {{"Scale (1 to " + most + "):", std::to_string(m_settings.GifScale())}});
            if (!got) break;
            const auto scale = Number((*got)[0], 1, convert::kMaxScale);
            if (!scale) {
                Tell("Export Animation: the scale is a whole number from 1 to " + most, MB_ICONWARNING | MB_OK);
                break;
            }
            m_settings.SetGifScale(*scale);
            if (const std::string report = ExportAnimation(path, *scale); !report.empty()) Tell(report, MB_ICONINFORMATION | MB_OK);
            break;
        }
        case C::kPreferences: PreferencesDialog(); break;
        case C::kExportPalette: ExportPaletteDialog(); break;
        case C::kColourCycling: ColourCyclingDialog(); break;
        case C::kCycleColours: SetCycling(m_viewer.Cycling().Ranges(), !m_viewer.Cycling().On()); break;
        case C::kRepair: RepairDialog(); break;
        case C::kMoveBankToPalette: MoveBankToPaletteDialog(); break;
        case C::kPlay: TogglePlay(); break;
        case C::kPlayBackAndForth: m_viewer.Toggle(id); break;
        case C::kOnionSkin:
            m_viewer.Toggle(id);
            ShowPlayFrame();
            break;
        case C::kHelp: Tell(HelpText(), MB_OK); break;
        case C::kAbout:
            Tell(std::string("zelview ") + tool::kVersion + "\nShows and edits ZEL image banks in a palette's colours.", MB_OK);
            break;
        default:
            // The steps the viewer takes alone: Undo, Redo, Delete, Duplicate, the moves, Select All.
            if (m_viewer.Run(id)) AfterEdit();
            break;
    }
}

LRESULT CViewerFrame::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE: Layout(); return 0;
        case WM_SETFOCUS: ::SetFocus(m_grid.Handle()); return 0;
        case WM_INITMENUPOPUP: UpdateMenu(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_COMMAND: {
            const WORD item = LOWORD(wParam);
            if (item >= kRecentBase && item < kRecentBase + zelview::CSettings::kMaxRecent) {
                const auto files = Recent();
                const auto at = static_cast<std::size_t>(item - kRecentBase);
                if (at < files.size()) Open(files[at]);
                return 0;
            }
            if (item >= kCommandBase) {
                // A key runs a command only where its menu item would be enabled.
                Command(static_cast<CommandId>(item - kCommandBase));
                UpdateToolbar();
                return 0;
            }
            break;
        }
        case WM_DROPFILES: Dropped(reinterpret_cast<HDROP>(wParam)); return 0;
        case kJobEnded: return 0;  // wakes RunJob's loop
        case WM_TIMER:
            if (wParam == kWatchTimer) {
                if (m_fileChange && ::WaitForSingleObject(m_fileChange, 0) == WAIT_OBJECT_0) {
                    ::FindNextChangeNotification(m_fileChange);
                    Reload();
                }
                return 0;
            }
            if (wParam == kMotionTimer) {
                Tick();
                return 0;
            }
            if (wParam == kPaintTimer) {
                // A change in the folder, or a second gone by (a save that the notification
                // missed is taken too).
                const bool changed = m_paintChange && ::WaitForSingleObject(m_paintChange, 0) == WAIT_OBJECT_0;
                if (changed) ::FindNextChangeNotification(m_paintChange);
                if (changed || ++m_paintTicks % 5 == 0) TakeBackPaintSaves();
                return 0;
            }
            break;
        case 0x02E0: {  // WM_DPICHANGED: the window moved to a monitor of another scale
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            ApplyDpi(HIWORD(wParam));
            ::SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            // During a job the window closes once the job has ended, if the user cancels it.
            if (m_viewer.Busy()) {
                if (!m_closeAfterJob && Ask(m_viewer.CloseQuestion()) == kCancelAndClose && m_viewer.Busy()) {
                    m_viewer.Job().Cancel();
                    m_closeAfterJob = true;
                }
                return 0;
            }
            m_closeAfterJob = false;
            if (MaySetEditsAside()) ::DestroyWindow(m_hwnd);
            return 0;
        case WM_DESTROY:
            EndPaintEdits();
            Unwatch();
            if (quitWhenClosed) ::PostQuitMessage(0);
            return 0;
        default: break;
    }
    return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

}  // namespace zelview::win32
