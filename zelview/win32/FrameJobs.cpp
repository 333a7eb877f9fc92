// zelview.exe's long work on the viewer's job thread, with its progress window, and the exports.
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

// Runs a long piece of work on the viewer's job thread while a message loop nested here keeps the
// window painting and answering. The exports hand the core the function that Runner makes, and the
// core's work comes back through it into RunJob. Playback stops first; ShowProgress then opens the
// small window once the viewer says it is due, and that window is gone again before RunJob
// returns. True means the job was started and not cancelled, and says nothing of whether the work
// itself succeeded.
bool CViewerFrame::RunJob(CJob::Words words, CJob::Work work) {
    StopPlayback();
    CJob& job = m_viewer.Job();
    const HWND hwnd = m_hwnd;
    // The end callback copies the window handle and only posts, so it touches no frame state, and
    // its message wakes the wait below before the 100 ms are up.
    if (!m_viewer.StartJob(std::move(words), std::move(work), [hwnd] { ::PostMessageW(hwnd, kJobEnded, 0, 0); })) return false;
    // This window goes on painting and answering meanwhile (the viewer holds its steps back).
    while (!job.Ended()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        // The queue is emptied each round, because the wait wakes for new input and not for
        // messages an earlier peek left behind.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A quit taken here would be lost to the outer message loop, so it is posted again and
            // the job cancelled. The break leaves only the inner loop.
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
        // Text 1 is the label made in ShowProgress. Once a cancel is asked for, it is no longer
        // overwritten.
        if (m_progress && !job.CancelAsked()) ::SetDlgItemTextW(m_progress, 1, Widen(job.ProgressText()).c_str());
    }
    job.Wait();
    if (m_progress) ::DestroyWindow(m_progress);
    m_progress = nullptr;
    // Posted rather than sent, so that RunJob and its callers return before the window starts to
    // close.
    if (m_closeAfterJob) ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    return !job.CancelAsked();
}

void CViewerFrame::ShowProgress() {
    // The class is registered once per process and the result kept, so a failed registration is
    // not tried again.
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

// The function holds this frame's pointer, so it must not be kept longer than the frame.
CViewer::JobRunner CViewerFrame::Runner() {
    return [this](CJob::Words words, CJob::Work work) { return RunJob(std::move(words), std::move(work)); };
}

// The exports are the core's, run on this window's job loop.
std::string CViewerFrame::ExportAll(const std::string& folder, const std::string& base) {
    return ExportAllShown(m_viewer, folder, base, Runner());
}

std::string CViewerFrame::ExportSelected(const std::string& path) {
    return ExportSelectedShown(m_viewer, path, Runner());
}

std::string CViewerFrame::ExportAnimation(const std::string& path, std::uint32_t scale) {
    return ExportAnimationShown(m_viewer, path, scale,
                                Runner());
}

}  // namespace zelview::win32
