#pragma once
// A dialog template is data: the window, its controls with IDs, kinds, texts, positions
// and sizes in dialog units, styles, and the tab order (the order of the controls).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int kNoControl = 0;   // "no control has the focus"
inline constexpr int kStaticId = -1;   // labels that no code refers to

enum class ControlKind { DefPushButton, PushButton, Static, Edit, UpDown, Icon };

// Control styles. Edits, buttons and up-down controls are tab stops; every control but the
// first edit starts a group.
enum Style : unsigned {
    kStyleNone = 0,
    kRightAlign = 1u << 0,
    kAutoHScroll = 1u << 1,
    kDigitsOnly = 1u << 2,
    kBorder = 1u << 3,
    kTabStop = 1u << 4,
    kGroup = 1u << 5,
    // Up-down: set the buddy's text to the position, take the control before it in the tab
    // order as the buddy, step on the arrow keys in the buddy, no thousands separators.
    kSetBuddyInt = 1u << 6,
    kAutoBuddy = 1u << 7,
    kArrowKeys = 1u << 8,
    kNoThousands = 1u << 9,
};

inline constexpr unsigned kUpDownStyles = kSetBuddyInt | kAutoBuddy | kArrowKeys | kNoThousands;

struct ControlTemplate {
    int id = kStaticId;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    unsigned style = kStyleNone;
    int buddy = kNoControl;  // up-down only: the edit it steps
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int cx = 0, cy = 0;  // dialog units
    int fontPoints = 8;
    std::string fontName = "MS Sans Serif";
    bool appWindow = false;  // shown in the task bar
    std::vector<ControlTemplate> controls;

    const ControlTemplate* Find(int controlId) const {
        for (const auto& c : controls)
            if (c.id == controlId) return &c;
        return nullptr;
    }
};

}  // namespace platform
