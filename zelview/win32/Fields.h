#pragma once
// A small modal dialog of labelled fields with OK and Cancel: text fields, numbers with an
// up-down, check boxes, drop-down lists and radio buttons, what the window asks for a new
// bank's size, an export's scale, a remap's choices and the preferences. It is laid out from
// its font at the window's DPI: each label as wide as its words, so that none is cut.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelview::win32 {

enum class FieldKind {
    kText,    // a line of text
    kNumber,  // a whole number from low to high, with an up-down
    kCheck,   // a check box: "yes" or "no"
    kChoice,  // a drop-down list of choices: the one chosen
    kRadio,   // a radio button a choice, under the label: the one chosen
};

struct Field {
    Field(std::string label_, std::string value_ = {}, FieldKind kind_ = FieldKind::kText, std::vector<std::string> choices_ = {})
        : label(std::move(label_)), value(std::move(value_)), kind(kind_), choices(std::move(choices_)) {}
    std::string label;  // "Width:"; a check box's own words
    std::string value;  // what the field holds at first, as values() gives it back
    FieldKind kind = FieldKind::kText;
    std::vector<std::string> choices;  // kChoice and kRadio
    std::int64_t low = 0, high = 0;    // kNumber
    // kText: a Browse... button beside the field; what it gives back is put in the field.
    std::function<std::optional<std::string>(HWND owner, const std::string& now)> browse;
};

// A picture before and after the choices made, side by side: R, G, B, A a pixel, each
// width x height.
struct Preview {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> before, after;
    std::string said;  // a line under the pictures: what the choices would do
};
using PreviewOf = std::function<std::optional<Preview>(const std::vector<std::string>& values)>;

// Why the values can't be taken, and the field that is wrong.
struct Refusal {
    std::string words;
    std::size_t field = 0;
};
using CheckOf = std::function<std::optional<Refusal>(const std::vector<std::string>& values)>;

// A button beside OK and Cancel (Test): what it does with the values as they stand.
struct FormButton {
    std::string text;
    std::function<void(HWND owner, const std::vector<std::string>& values)> click;
};

struct FormExtras {
    std::string note;   // above the fields: what the question is about
    PreviewOf preview;  // below them, made again at each change of a field
    // At OK: a refusal is shown in the dialog, which stays open with what was typed, the
    // wrong field chosen.
    CheckOf check;
    std::vector<FormButton> buttons;
};

// The first field whose value its kind can't hold, named by its label: a number out of its
// range ("Width is a whole number from 1 to 65535"), a choice not among its choices. AskFields
// checks it before the extras' check.
std::optional<Refusal> FieldRefusal(const std::vector<Field>& fields, const std::vector<std::string>& values);
// What OK refuses: FieldRefusal, then the extras' check.
std::optional<Refusal> RefusalOf(const std::vector<Field>& fields, const FormExtras& extras, const std::vector<std::string>& values);

// The fields' values as the user left them, or nothing when cancelled.
std::optional<std::vector<std::string>> AskFields(HWND owner, const std::string& title, const std::vector<Field>& fields,
                                                  const FormExtras& extras = {});

// The ids of a fields dialog's controls, for its tests: field i's control and label, and the
// line that shows a refusal.
inline constexpr int kFieldControl = 100, kFieldLabel = 200, kFieldUpDown = 300, kFieldBrowse = 400, kFieldRadio = 500, kFormButton = 700;
inline constexpr int kRefusalLine = 92;
inline constexpr int kRadioStride = 16;  // the ids of field i's radio buttons: kFieldRadio + i * kRadioStride + k

}  // namespace zelview::win32
