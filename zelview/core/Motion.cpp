// What moves by itself in the viewer, read off its clock: the playback's frames at the rate,
// the colour cycling a hundredth of a second at a time, and the moment a job's progress shows.
#include <algorithm>

#include "zelview/core/Viewer.h"

namespace zelview {

bool CViewer::StartJob(CJob::Words words, CJob::Work work, std::function<void()> ended) {
    if (!m_job.Start(std::move(words), std::move(work), std::move(ended))) return false;
    m_jobAt = m_clock->Ms();
    return true;
}

bool CViewer::ProgressDue() const {
    return m_job.Running() && !m_job.Ended() && m_clock->Ms() - m_jobAt >= kProgressDelayMs;
}

void CViewer::SetFps(int fps) {
    m_fps = std::clamp(fps, kMinFps, kMaxFps);
    if (m_settings) m_settings->SetFps(m_fps);
}

bool CViewer::Play() {
    if (Busy() || !m_doc || m_doc->Count() == 0) return false;
    if (!m_playback.Active()) {
        const auto selection = m_selection.Selected();
        auto frames = CPlayback::FramesOf(selection, m_doc->Count());
        const std::uint64_t from = selection.size() >= 2 ? frames.front() : m_selection.Current();
        m_playback.Start(std::move(frames), from);
    }
    m_playback.SetPlaying(true);
    m_frameAt = m_clock->Ms();
    return true;
}

void CViewer::Pause() { m_playback.SetPlaying(false); }

void CViewer::SetCycling(std::vector<picture::CycleRange> ranges, bool on) {
    if (!picture::CycleProblem(ranges).empty()) ranges.clear();
    if (m_settings) m_settings->RememberCycling(m_paletteSource, ranges);
    ApplyCycling(std::move(ranges), on);
}

void CViewer::ApplyCycling(std::vector<picture::CycleRange> ranges, bool on) {
    m_cycling.SetRanges(std::move(ranges));
    m_cycling.SetOn(on);
    m_cycleAt = m_clock->Ms();
}

CViewer::Moved CViewer::Tick() {
    Moved moved;
    const std::uint64_t now = m_clock->Ms();
    if (m_cycling.On()) {
        const std::uint64_t cs = (now - std::min(m_cycleAt, now)) / 10;
        m_cycleAt += cs * 10;
        moved.palette = m_cycling.Advance(static_cast<std::uint32_t>(std::min<std::uint64_t>(cs, UINT32_MAX)));
    } else {
        m_cycleAt = now;
    }
    if (m_playback.Playing()) {
        const std::uint64_t frame = FrameMs();
        const std::uint64_t steps = (now - std::min(m_frameAt, now)) / frame;
        // Behind by more than a second (the machine was busy, or asleep): one frame on, and
        // the rate goes on from now rather than racing to catch up.
        if (steps > static_cast<std::uint64_t>(m_fps)) {
            m_playback.Advance();
            m_frameAt = now;
        } else {
            for (std::uint64_t n = 0; n < steps; ++n) m_playback.Advance();
            m_frameAt += steps * frame;
        }
        moved.frame = steps > 0;
    }
    return moved;
}

}  // namespace zelview
