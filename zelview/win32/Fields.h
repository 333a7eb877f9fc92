#pragma once
// A small modal dialog of labelled text fields with OK and Cancel, built in memory: what the
// window asks for a new bank's size, an export's base name or scale, and the preferences.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zelview::win32 {

struct Field {
    std::string label;  // "Width:"
    std::string value;  // what the field holds at first
};

// The fields' values as the user left them, or nothing when cancelled; `note`, when there is
// one, stands above the fields (what the question is about).
std::optional<std::vector<std::string>> AskFields(HWND owner, const std::string& title, const std::vector<Field>& fields,
                                                  const std::string& note = {});

}  // namespace zelview::win32
