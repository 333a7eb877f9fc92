#pragma once
// A small modal dialog of labelled text fields with OK and Cancel, built in memory: what the
// window asks for a new bank's size, an export's base name or scale, and the preferences.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelview::win32 {

struct Field {
    std::string label;  // "Width:"
    std::string value;  // what the field holds at first
};

// A picture before and after the choices made, side by side: R, G, B, A a pixel, each
// width x height.
struct Preview {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> before, after;
    std::string said;  // a line under the pictures: what the choices would do
};
using PreviewOf = std::function<std::optional<Preview>(const std::vector<std::string>& values)>;

// The fields' values as the user left them, or nothing when cancelled; `note`, when there is
// one, stands above the fields (what the question is about); `preview`, when given, is shown
// below them and made again at each change of a field.
std::optional<std::vector<std::string>> AskFields(HWND owner, const std::string& title, const std::vector<Field>& fields,
                                                  const std::string& note = {}, const PreviewOf& preview = {});

}  // namespace zelview::win32
