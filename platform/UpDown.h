#pragma once
// The up-down control's stepping, shared by the headless and the Qt window: a step reads
// the position from the buddy edit, announces itself (UDN_DELTAPOS) before it moves, and
// when the dialog answers 0 moves within the range and writes the number into the buddy.
#include <optional>
#include <string>

#include "platform/Window.h"

namespace platform {

struct UpDownState {
    int lower = 0;
    int upper = 0;
    int pos = 0;
};

// The buddy's text as a position: decimal digits only, else nothing.
std::optional<int> ParseBuddyInt(const std::string& text);

// One step of delta (+1 up, -1 down) of up-down `id` with buddy `buddy`.
void StepUpDown(IDialogWindow& window, IDialogEvents& events, int id, int buddy, UpDownState& state,
                int delta);

}  // namespace platform
