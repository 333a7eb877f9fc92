// zelview.exe's playback: Play, its frames as the viewer's clock moves them, stepping.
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
#include "zelview/win32/FrameShared.h"

namespace zelview::win32 {

using platform::win32::Narrow;
using platform::win32::Widen;
using namespace frame;

// Puts the frame rate field and the play button inside the status bar, and moves playback and
// colour cycling by one window timer. UpdateMotion keeps that timer running just while the viewer
// has something moving, so it is called after a change that may start or stop motion. Tick lets
// the viewer advance, redraws only what moved and then looks at the timer again. StepFrame moves
// by hand with playback paused, and StopPlayback leaves it altogether and gives the grid and
// status line back to the document.
int CViewerFrame::Fps() const { return m_viewer.Fps(); }

namespace {
// The status bar's own controls tell the frame, as the frame's would.
LRESULT CALLBACK StatusForward(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // The controls are children of the status bar, so their notifications reach it first and would
    // stop there.
    if (msg == WM_COMMAND) return ::SendMessageW(::GetParent(hwnd), msg, wParam, lParam);
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}
}  // namespace

void CViewerFrame::BuildStatusControls() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const auto font = static_cast<WPARAM>(::SendMessageW(m_status, WM_GETFONT, 0, 0));
    // Made with no size, so nothing of the controls shows until they are laid out.
    m_fps = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_RIGHT, 0, 0, 0, 0, m_status,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFpsId)), instance, nullptr);
    // The arrows write the number into the field themselves, without thousands separators, so the
    // text stays plain digits.
    m_fpsUpDown = ::CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                                    UDS_NOTHOUSANDS, 0, 0, 0, 0, m_status, nullptr, instance, nullptr);
    ::SendMessageW(m_fpsUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_fps), 0);
    ::SendMessageW(m_fpsUpDown, UDM_SETRANGE32, kMinFps, kMaxFps);
    m_fpsLabel = ::CreateWindowExW(0, L"STATIC", L"fps", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0, 0, 0, 0, m_status, nullptr,
                                   instance, nullptr);
    // The button carries the Play command's own id, so a press arrives at the frame as that
    // command.
    m_playButton = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, m_status,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(ItemOf(CommandId::kPlay))), instance, nullptr);
    for (const HWND control : {m_fps, m_fpsLabel, m_playButton}) ::SendMessageW(control, WM_SETFONT, font, FALSE);
    // The suffix as wide as its word.
    const HDC dc = ::GetDC(m_status);
    // A fresh DC has the system's font, so the bar's is selected before measuring and the old one
    // put back before release. The space in "fps " adds a small gap to the width.
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(font));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, L"fps ", 4, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_status, dc);
    m_fpsSuffix = size.cx;
    ::SetWindowSubclass(m_status, &StatusForward, 1, 0);
    ShowFps();
    UpdatePlayButton();
}

void CViewerFrame::ShowFps() {
    if (!m_fps) return;
    // Setting the text sends a change notification at once, and the flag keeps TakeFps from taking
    // it for the user's typing.
    m_showingFps = true;
    ::SetWindowTextW(m_fps, std::to_wstring(Fps()).c_str());
    m_showingFps = false;
}

void CViewerFrame::TakeFps() {
    if (m_showingFps) return;
    const auto fps = Number(platform::win32::WindowText(m_fps), kMinFps, kMaxFps);
    if (!fps || static_cast<int>(*fps) == Fps()) return;  // a rate not yet whole is left as typed
    // The field is not rewritten here, so the user's text and caret stay as they are.
    m_viewer.SetFps(static_cast<int>(*fps));
    m_settings.SetFps(static_cast<int>(*fps));
}

void CViewerFrame::UpdatePlayButton() {
    if (!m_playButton) return;
    ::SetWindowTextW(m_playButton, Widen(PlainText(m_viewer.TextOf(CommandId::kPlay).c_str())).c_str());
    ::EnableWindow(m_playButton, m_viewer.CanRun(CommandId::kPlay));
}

void CViewerFrame::UpdateMotion() {
    if (!m_hwnd) return;
    // Setting a timer with the same window and id replaces the old one, so repeated calls never
    // leave two running.
    if (m_viewer.Moving()) ::SetTimer(m_hwnd, kMotionTimer, CViewer::kTickMs, nullptr);
    else ::KillTimer(m_hwnd, kMotionTimer);
}

void CViewerFrame::Tick() {
    const CViewer::Moved moved = m_viewer.Tick();
    if (moved.palette) RefreshPalette();
    if (moved.frame) ShowPlayFrame();
    // The tick may have been the last, and then the timer is stopped here.
    UpdateMotion();
}

void CViewerFrame::StopPlayback() {
    // Without active playback nothing is touched, so callers such as RunJob can call this at any
    // time and the status line keeps its text.
    if (!m_viewer.Playback().Active()) return;
    m_viewer.Playback().Stop();
    UpdateMotion();
    m_grid.EndFrames();
    if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
}

void CViewerFrame::StepFrame(int by) {
    if (!m_viewer.Playback().Active()) return;
    // Paused before the step, or the timer could move on from the frame just stepped to.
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
    // The previous frame is passed only with onion skin on.
    m_grid.ShowFrame(k, m_viewer.Flag(ViewFlag::kOnionSkin) ? playback.Previous() : std::nullopt);
    // The rate is named only while playing, so a paused or stepped frame shows its label and place
    // alone.
    SetStatus(FrameText(doc->Label(k), playback.Place(), playback.Size(), playback.Playing() ? std::optional<int>(Fps()) : std::nullopt));
}

}  // namespace zelview::win32
