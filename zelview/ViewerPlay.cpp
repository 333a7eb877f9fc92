// zelview's playback: the selected images (or all) one image large at the window's rate,
// and the same frames as an animated GIF.
#include <QFileInfo>
#include <QSettings>

#include "cli/GifFile.h"
#include "cli/PngBridge.h"
#include "zelview/ViewerWindow.h"

namespace zelview {

// Moves between three states: a running playback pauses but keeps its place, a paused one resumes
// there, and only when none is active is a new frame list built. Without a document or images it
// does nothing.
void CViewerWindow::TogglePlay() {
    if (!m_doc || m_doc->Count() == 0) return;
    if (m_playTimer.isActive()) {
        // The timer stops before the redraw because ShowPlayFrame reads isActive() to choose
        // between "paused" and the rate.
        m_playTimer.stop();
        ShowPlayFrame();
        return;
    }
    if (!m_playback.Active()) {
        // A range plays from its first image; the whole bank from the image shown.
        const auto selection = m_grid->Selection();
        auto frames = CPlayback::FramesOf(selection, m_doc->Count());
        // Taken before the list is moved into Start below. A single selected image doesn't count
        // as a range.
        const std::uint64_t from = selection.size() >= 2 ? frames.front() : m_grid->Current();
        m_playback.SetBackAndForth(m_backAndForth->isChecked());
        m_playback.Start(std::move(frames), from);
    }
    m_playTimer.start();
    ShowPlayFrame();
    m_grid->setFocus();
}

// Callable at any time: with no playback active it only stops the timer, leaving grid and status
// text alone.
void CViewerWindow::StopPlayback() {
    m_playTimer.stop();
    if (!m_playback.Active()) return;
    m_playback.Stop();
    m_grid->EndFrames();
    if (m_doc) m_status->setText(QString::fromStdString(m_doc->Status()));
}

void CViewerWindow::SetFps(int fps) { m_fps->setValue(fps); }

// Stepping pauses first, so the timer can't move on from the frame just chosen. A negative count
// is passed on as it is.
void CViewerWindow::StepFrame(int by) {
    if (!m_playback.Active()) return;
    m_playTimer.stop();
    m_playback.Step(by);
    ShowPlayFrame();
}

void CViewerWindow::ShowPlayFrame() {
    if (!m_doc || !m_playback.Active()) return;
    const std::uint64_t k = m_playback.Current();
    // With the onion skin off, nullopt tells the grid there is no previous frame to show.
    m_grid->ShowFrame(k, m_onionSkin->isChecked() ? m_playback.Previous() : std::nullopt);
    m_status->setText(QString("image %1: frame %2 of %3, %4")
                          .arg(m_doc->Label(k))
                          .arg(m_playback.Place())
                          .arg(m_playback.Size())
                          .arg(m_playTimer.isActive() ? QString("playing at %1 fps").arg(m_fps->value()) : QString("paused")));
}

QString CViewerWindow::ExportAnimation(const QString& path) {
    if (!m_doc || m_doc->Count() == 0) return "No images to export.";
    const auto frames = CPlayback::FramesOf(m_grid->Selection(), m_doc->Count());
    // Relies on ascending frames without repeats: 4, 5, 6, 7 gives 7 - 4 + 1 = 4, the size, while
    // 4, 5, 7 gives 4 against 3.
    const bool contiguous = frames.back() - frames.front() + 1 == frames.size();
    const auto* doc = EditDoc();
    const bool saved = m_doc->GetKind() == Kind::Bank && doc && !doc->Model().Modified() && !doc->Path().empty();
    const std::string name = path.toStdString();
    if (saved && contiguous) {
        // A bank as it is on disk: zeltool's own export.
        zeltool::ExportJob job = BankExportJob();
        job.gif = name;
        // The job is given just a first and a last image, which is why a selection with gaps can't
        // take this path.
        job.from = static_cast<std::uint32_t>(frames.front());
        job.to = static_cast<std::uint32_t>(frames.back());
        job.fps = static_cast<std::uint32_t>(m_fps->value());
        const zeltool::Outcome outcome = RunExport(job);
        return QString("%1 frames from %2 exported into %3.").arg(outcome.done).arg(outcome.total).arg(QFileInfo(path).fileName());
    }
    // Edits not saved yet, a selection with gaps, a raw series: the cells as they are shown.
    zeltool::CGifFile gif;
    bool written = gif.Open(name, m_doc->CellWidth(), m_doc->CellHeight(), m_palette, !m_indexZero->isChecked(),
                            static_cast<std::uint32_t>(m_fps->value()));
    if (!written) return QFileInfo(path).fileName() + ": cannot be written";
    std::uint64_t done = 0;
    for (const std::uint64_t k : frames) {
        const Cell cell = m_doc->Read(k);
        // Faulty cells are left out and not counted; after a failed Add no more frames are added.
        if (!cell.fault.empty() || !written) continue;
        written = gif.Gif().Add(cell.pixels);
        ++done;
    }
    // Commit is reached only if each Add succeeded and at least one cell was readable.
    written = written && done > 0 && gif.Commit();
    if (!written) return QFileInfo(path).fileName() + ": cannot be written";
    // Skipped cells show as the difference: 10 frames with 2 faulty read "8 frames from 10".
    return QString("%1 frames from %2 exported into %3.").arg(done).arg(frames.size()).arg(QFileInfo(path).fileName());
}

}  // namespace zelview
