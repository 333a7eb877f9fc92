/*
 * Steps a number kept as edit text; state.pos stands in when that text doesn't parse.
 */
#include "platform/UpDown.h"

#include <algorithm>

namespace platform {

std::optional<int> ParseBuddyInt(const std::string& text) {
    // Nine digits at most keep value under 1000000000, so int cannot overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

void StepUpDown(IDialogWindow& window, IDialogEvents& events, int id, int buddy, UpDownState& state,
                int delta) {
    if (buddy != kNoControl) {
        if (const auto fromBuddy = ParseBuddyInt(window.GetText(buddy))) state.pos = *fromBuddy;
    }
    if (events.OnDeltaPos(id, state.pos, delta) != 0) return;
    // In range 1 to 10, a typed 50 stepped by +1 becomes 10.
    state.pos = std::clamp(state.pos + delta, state.lower, state.upper);
    if (buddy != kNoControl) window.SetText(buddy, std::to_string(state.pos));
}

}  // namespace platform
