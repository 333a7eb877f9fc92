/*
 * Types values into a tool's dialog through a headless window and turns the message boxes it
 * raises into results. Fill and Do each note the box count first, so that boxes from earlier steps
 * are not taken for new ones. Fill judges a refusal by a box's icon, Do by the dialog's own
 * outcome.
 */
#include "cli/DialogDriver.h"

namespace zeltool {

bool PutLine(std::FILE* stream, const std::string& text) {
    return std::fputs(text.c_str(), stream) >= 0 && std::fputc('\n', stream) != EOF;
}

DialogDriver::DialogDriver(tool::CToolDlg& dlg) : m_dlg(dlg), m_wnd(dlg.Resources().mainDialog, dlg) {}

std::optional<std::string> DialogDriver::RefusedSince(std::size_t from) const {
    const auto& boxes = m_wnd.Boxes();
    for (std::size_t i = from; i < boxes.size(); ++i)
        if (boxes[i].spec.icon == platform::BoxIcon::Exclamation) return boxes[i].spec.text;
    return std::nullopt;
}

std::string Naming(const std::string& name, const std::string& value) {
    if (name.empty()) return {};
    return value.empty() ? name + ": " : name + " " + value + ": ";
}

bool DialogDriver::Fill(const std::vector<Field>& fields, std::FILE* err) {
    for (const Field& field : fields) {
        // Counted before the paste, so a warning raised by the paste or by the focus change is
        // caught.
        const std::size_t before = m_wnd.Boxes().size();
        const std::string text = field.text();
        m_wnd.Paste(field.id, text);
        // Leaving the field: the focus goes to Do, as a user's Tab would move it on.
        m_wnd.SetFocus(platform::IDOK);
        if (const auto refused = RefusedSince(before)) {
            PutLine(err, Naming(field.name, text) + *refused);
            return false;
        }
    }
    return true;
}

std::optional<std::string> DialogDriver::Do(std::FILE* err) {
    const std::size_t before = m_wnd.Boxes().size();
    m_wnd.Click(platform::IDOK);
    const auto& boxes = m_wnd.Boxes();
    // Empty when the click added no box, so success without a message still differs from nullopt.
    const std::string last = boxes.size() > before ? boxes.back().spec.text : std::string();
    if (m_dlg.LastDo() == tool::CToolDlg::DoOutcome::Refused) {
        PutLine(err, last);
        return std::nullopt;
    }
    return last;
}

}  // namespace zeltool
