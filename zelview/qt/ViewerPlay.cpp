// zelview's playback: the selected images (or all) one image large at the window's rate,
// and the same frames as an animated GIF.
#include <QFileInfo>
#include <QSettings>

#include "io/FileIo.h"
#include "zelview/core/ExportReport.h"
#include "zelview/core/Exports.h"
#include "zelview/core/StatusWords.h"
#include "zelview/qt/ViewerWindow.h"

namespace zelview {

// Drives playback from one timer that also serves palette cycling. Tick asks the viewer what moved
// and redraws that part; UpdateTicks then decides whether the timer is still needed. Stopping must
// reach the viewer before UpdateTicks, which reads its state. StopPlayback does nothing when no
// playback is active, so callers need not check.
void CViewerWindow::StopPlayback() {
    if (!m_viewer.Playback().Active()) return;
    m_viewer.Playback().Stop();
    UpdateTicks();
    m_grid->EndFrames();
    if (Doc()) m_status->setText(QString::fromStdString(Doc()->Status()));
    UpdateEditState();
}

void CViewerWindow::SetFps(int fps) { m_fps->setValue(fps); }

void CViewerWindow::UpdateTicks() {
    if (!m_viewer.Moving()) m_tickTimer.stop();
    else if (!m_tickTimer.isActive()) m_tickTimer.start();
}

void CViewerWindow::Tick() {
    const CViewer::Moved moved = m_viewer.Tick();
    if (moved.palette) ApplyShownPalette();
    if (moved.frame) ShowPlayFrame();
    UpdateTicks();
}

void CViewerWindow::StepFrame(int by) {
    if (!m_viewer.Playback().Active()) return;
    // Paused first, so the timer does not advance the frame just stepped to.
    m_viewer.Pause();
    UpdateTicks();
    UpdateEditState();
    m_viewer.Playback().Step(by);
    ShowPlayFrame();
}

void CViewerWindow::ShowPlayFrame() {
    if (!Doc() || !m_viewer.Playback().Active()) return;
    const std::uint64_t k = m_viewer.Playback().Current();
    m_grid->ShowFrame(k, m_viewer.Flag(ViewFlag::kOnionSkin) ? m_viewer.Playback().Previous() : std::nullopt);
    // The rate appears while playing and is left out when paused.
    m_status->setText(QString::fromStdString(FrameText(Doc()->Label(k), m_viewer.Playback().Place(), m_viewer.Playback().Size(),
                                                       m_viewer.Playback().Playing() ? std::optional<int>(m_viewer.Fps()) : std::nullopt)));
}

QString CViewerWindow::ExportAnimation(const QString& name, std::uint32_t scale) {
    return QString::fromStdString(ExportAnimationShown(m_viewer, name.toStdString(), scale, Runner()));
}

}  // namespace zelview
