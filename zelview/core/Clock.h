#pragma once
// The viewer's time. What moves by itself (a playback's frames, colour cycling, the moment
// before a progress window shows) reads this clock: a window's timer only says "look now", so
// a late or early tick changes nothing of what is shown. A test gives the viewer a
// CManualClock and moves it by hand, so that nothing it checks waits on the real time.
#include <chrono>
#include <cstdint>

namespace zelview {

class CClock {
public:
    virtual ~CClock() = default;
    // Milliseconds from a fixed start, never going back.
    virtual std::uint64_t Ms() const {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    }
};

class CManualClock final : public CClock {
public:
    std::uint64_t Ms() const override { return m_ms; }
    void Advance(std::uint64_t ms) { m_ms += ms; }

private:
    std::uint64_t m_ms = 1000;
};

}  // namespace zelview
