#pragma once
// Frames that move: the images a playback loops over (the selection, or the whole bank), the
// frame it shows, and how it goes on from there: round and round, or back and forth. Free of
// Qt: the window's timer calls Advance at the set rate and shows the frame it gives.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelview {

// The rate a playback and an animation export go at, in frames per second.
inline constexpr int kMinFps = 1, kMaxFps = 60, kDefaultFps = 12;

class CPlayback {
public:
    // The frames, in the order they play: the images selected (two or more), or else all
    // `count` images.
    static std::vector<std::uint64_t> FramesOf(const std::vector<std::uint64_t>& selection, std::uint64_t count) {
        if (selection.size() >= 2) return selection;
        std::vector<std::uint64_t> all(static_cast<std::size_t>(count));
        for (std::uint64_t k = 0; k < count; ++k) all[static_cast<std::size_t>(k)] = k;
        return all;
    }

    // Starts over `frames` at the place of `from` among them (the first when it is none).
    void Start(std::vector<std::uint64_t> frames, std::uint64_t from) {
        m_frames = std::move(frames);
        const auto it = std::find(m_frames.begin(), m_frames.end(), from);
        m_place = it == m_frames.end() ? 0 : static_cast<std::size_t>(it - m_frames.begin());
        m_forward = true;
    }
    void Stop() {
        m_frames.clear();
        m_playing = false;
    }
    bool Active() const { return !m_frames.empty(); }
    // Whether the frames move on by themselves (the window's timer runs), or are paused.
    void SetPlaying(bool on) { m_playing = on && Active(); }
    bool Playing() const { return m_playing; }

    void SetBackAndForth(bool on) { m_backAndForth = on; }

    // The next frame as the playback goes on: after the last, the first again, or (back and
    // forth) the one before it, turning again at the first.
    std::uint64_t Advance() {
        if (m_frames.size() <= 1) return Current();
        if (!m_backAndForth) {
            m_place = (m_place + 1) % m_frames.size();
        } else {
            if (m_forward && m_place + 1 == m_frames.size()) m_forward = false;
            else if (!m_forward && m_place == 0) m_forward = true;
            m_place = m_forward ? m_place + 1 : m_place - 1;
        }
        return Current();
    }
    // One frame on or back, by hand: round at either end.
    std::uint64_t Step(int by) {
        if (m_frames.empty()) return 0;
        const std::size_t n = m_frames.size();
        m_place = by < 0 ? (m_place + n - 1) % n : (m_place + 1) % n;
        return Current();
    }

    std::uint64_t Current() const { return m_frames.empty() ? 0 : m_frames[m_place]; }
    // The frame shown before this one as the playback goes (for the onion skin): nothing at
    // the start of a loop.
    std::optional<std::uint64_t> Previous() const {
        if (m_frames.size() <= 1) return std::nullopt;
        if (m_backAndForth && !m_forward) {
            if (m_place + 1 < m_frames.size()) return m_frames[m_place + 1];
            return std::nullopt;
        }
        if (m_place == 0) return std::nullopt;
        return m_frames[m_place - 1];
    }
    // Where the frame stands: its place (from 1) of how many.
    std::size_t Place() const { return m_place + 1; }
    std::size_t Size() const { return m_frames.size(); }

private:
    std::vector<std::uint64_t> m_frames;
    std::size_t m_place = 0;
    bool m_forward = true;
    bool m_backAndForth = false;
    bool m_playing = false;
};

}  // namespace zelview
