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

}  // namespace zelview::win32
