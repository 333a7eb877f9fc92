#pragma once
// Drives a tool's dialog on the headless window the way a user fills it in: each field's
// whole text is pasted, then the field is left, in tab order; then Do.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tool/ToolDlg.h"
#include "platform/HeadlessWindow.h"

namespace zeltool {

struct Field {
    int id;
    // The text to paste; asked for only when the field's turn comes, so that a default can
    // depend on what the fields before it did (split's To is the bank's last image).
    std::function<std::string()> text;
    // What the value is on the command line ("--from", "BANK"): a refusal names it.
    std::string name;
};

// "--from 12: " before a refusal of that value (empty: no prefix).
std::string Naming(const std::string& name, const std::string& value);

class DialogDriver {
public:
    explicit DialogDriver(tool::CToolDlg& dlg);

    // Pastes and leaves each field in turn. Returns false, with the refused value's message
    // on err, as soon as the dialog refuses one.
    bool Fill(const std::vector<Field>& fields, std::FILE* err);
    // Presses Do. Returns the result message, or nothing when the check refused (then
    // "Invalid data" is on err).
    std::optional<std::string> Do(std::FILE* err);
    std::string Text(int id) const { return m_wnd.GetText(id); }
    tool::CToolDlg& Dlg() { return m_dlg; }

private:
    // A box with the warning icon since `from`: a value the data exchange refused.
    std::optional<std::string> RefusedSince(std::size_t from) const;

    tool::CToolDlg& m_dlg;
    platform::CHeadlessWindow m_wnd;
};

// Writes text and a newline; false when the stream reports an error.
bool PutLine(std::FILE* stream, const std::string& text);

}  // namespace zeltool
