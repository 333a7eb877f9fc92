/*
 * Turns a shortcut's text into Win32 accelerators in two steps. AccelOf takes the modifiers off
 * the front and hands what is left to KeyOf, which knows the virtual key of each name it accepts.
 * AccelsOf builds on AccelOf and adds a second accelerator where the numeric keypad has a key of
 * its own. A name that KeyOf lacks gives no accelerator at all.
 */
#include "zelview/win32/Keys.h"

#include <utility>

namespace zelview::win32 {

namespace {

std::optional<WORD> KeyOf(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        // The virtual-key codes of A to Z and 0 to 9 are their ASCII codes, so the character is
        // the key; a lower-case letter is not accepted.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<WORD>(c);
        if (c == '+') return VK_OEM_PLUS;
        if (c == '-') return VK_OEM_MINUS;
        if (c == '[') return VK_OEM_4;  // the brackets' keys where a US keyboard has them
        if (c == ']') return VK_OEM_6;
        return std::nullopt;
    }
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return std::nullopt;
            n = n * 10 + (name[i] - '0');
        }
        // The function keys' codes are consecutive: "F5" gives n = 5 and VK_F1 + 4, which is
        // VK_F5. "F0" and "F25" are refused.
        if (n >= 1 && n <= 24) return static_cast<WORD>(VK_F1 + n - 1);
        return std::nullopt;
    }
    static const std::pair<const char*, WORD> kNamed[] = {
        {"Del", VK_DELETE},  {"Ins", VK_INSERT}, {"Space", VK_SPACE}, {"Left", VK_LEFT},      {"Right", VK_RIGHT},
        {"Up", VK_UP},       {"Down", VK_DOWN},  {"Home", VK_HOME},   {"End", VK_END},        {"PgUp", VK_PRIOR},
        {"PgDown", VK_NEXT}, {"Esc", VK_ESCAPE}, {"Return", VK_RETURN}, {"Backspace", VK_BACK}, {"Tab", VK_TAB},
    };
    for (const auto& [word, key] : kNamed)
        if (name == word) return key;
    return std::nullopt;
}

}  // namespace

std::optional<ACCEL> AccelOf(const std::string& keys, WORD command) {
    ACCEL accel{};
    accel.fVirt = FVIRTKEY;
    accel.cmd = command;
    std::string rest = keys;
    // Modifiers first, each followed by '+'; what is left is the key ("+" itself in "Ctrl++").
    for (;;) {
        // "Ctrl++" finds its plus at 4, takes "Ctrl" off and leaves "+", whose plus at 0 ends the
        // loop. An unknown modifier stays in the rest, so KeyOf refuses the whole of "Win+A".
        const auto plus = rest.find('+');
        if (plus == std::string::npos || plus == 0) break;
        const std::string part = rest.substr(0, plus);
        if (part == "Ctrl") accel.fVirt |= FCONTROL;
        else if (part == "Shift") accel.fVirt |= FSHIFT;
        else if (part == "Alt") accel.fVirt |= FALT;
        else break;
        rest = rest.substr(plus + 1);
    }
    const auto key = KeyOf(rest);
    if (!key) return std::nullopt;
    accel.key = *key;
    return accel;
}

std::vector<ACCEL> AccelsOf(const std::string& keys, WORD command) {
    std::vector<ACCEL> accels;
    const auto accel = AccelOf(keys, command);
    if (!accel) return accels;
    accels.push_back(*accel);
    if (accel->key == VK_OEM_PLUS || accel->key == VK_OEM_MINUS) {
        // The copy keeps the modifiers and the command, so only the key differs.
        ACCEL keypad = *accel;
        keypad.key = accel->key == VK_OEM_PLUS ? VK_ADD : VK_SUBTRACT;
        accels.push_back(keypad);
    }
    return accels;
}

}  // namespace zelview::win32
