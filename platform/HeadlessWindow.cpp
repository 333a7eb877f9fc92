/*
 * Runs a dialog in memory, with no screen. The constructor turns the template's controls into
 * records and calls OnInitDialog; after that, calls such as Type, Click and Tab play the user and
 * reach the dialog's code through m_events, which calls back into SetText, SetFocus or EndDialog.
 * Focus, selection and the ended flag are shared by both directions, so a handler can change them
 * in the middle of a user action. Message boxes and file dialogs take their answers from queues
 * filled beforehand and are recorded.
 */
#include "platform/HeadlessWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

CHeadlessWindow::CHeadlessWindow(const DialogTemplate& tmpl, IDialogEvents& events)
    : m_template(tmpl), m_events(events) {
    for (const auto& c : m_template.controls) {
        // Controls with kStaticId get no record, so asking At for that ID aborts.
        if (c.id == kStaticId) continue;
        Control control;
        control.tmpl = c;
        control.text = c.text;
        m_controls[c.id] = control;
    }
    // Called once every record exists, because the handler may already set texts, limits or focus,
    // or end the dialog.
    m_events.OnInitDialog(*this);
    // The dialog asked the platform to set the focus: the first tab stop gets it.
    if (m_focus == kNoControl && !m_ended) {
        for (const auto& c : m_template.controls) {
            if (c.style & kTabStop) {
                m_focus = c.id;
                break;
            }
        }
    }
}

namespace {

// A control ID that the template does not have is a fault in the program itself.
[[noreturn]] void NoSuchControl(int id) {
    std::fprintf(stderr, "headless window: no control %d\n", id);
    std::abort();
}

}  // namespace

CHeadlessWindow::Control& CHeadlessWindow::At(int id) {
    auto it = m_controls.find(id);
    if (it == m_controls.end()) NoSuchControl(id);
    return it->second;
}

const CHeadlessWindow::Control& CHeadlessWindow::At(int id) const {
    auto it = m_controls.find(id);
    if (it == m_controls.end()) NoSuchControl(id);
    return it->second;
}

// Focus moves before OnKillFocus goes out, so a handler that shows a box or sets the focus starts
// from the new state and the same edit isn't notified twice. Only edits notify.
void CHeadlessWindow::MoveFocus(int id) {
    if (id == m_focus) return;
    const int previous = m_focus;
    m_focus = id;
    if (previous != kNoControl && At(previous).tmpl.kind == ControlKind::Edit) m_events.OnKillFocus(previous);
}

void CHeadlessWindow::Type(int id, const std::string& text) {
    // An edit that already has the focus keeps its selection, so typing replaces it; Focus would
    // put the caret at the end.
    if (m_focus != id) Focus(id);
    Control& c = At(id);
    for (char ch : text) {
        if (ch == '\b') {  // backspace: the selection, or the character before the caret
            if (c.selStart == c.selEnd && c.selStart > 0) --c.selStart;
            c.text.erase(c.selStart, c.selEnd - c.selStart);
            c.selEnd = c.selStart;
            continue;
        }
        if ((c.tmpl.style & kDigitsOnly) && (ch < '0' || ch > '9')) continue;
        // Counts what stays once the selection is replaced: "123" with "23" selected and a limit
        // of 3 keeps 1 character, so the new one fits.
        const std::size_t kept = c.text.size() - (c.selEnd - c.selStart);
        if (kept >= c.limit) continue;
        c.text.replace(c.selStart, c.selEnd - c.selStart, 1, ch);
        c.selStart = c.selEnd = c.selStart + 1;
    }
}

// Replaces the whole text, whatever was selected; the digit filter and the limit of Type are not
// applied.
void CHeadlessWindow::Paste(int id, const std::string& text) {
    if (m_focus != id) Focus(id);
    Control& c = At(id);
    c.text = text;
    c.selStart = c.selEnd = text.size();
}

void CHeadlessWindow::Focus(int id) {
    // Comes first because the OnKillFocus handler may rewrite texts, and the caret must go to the
    // end of the text as it is afterwards.
    MoveFocus(id);
    Control& c = At(id);
    c.selStart = c.selEnd = c.text.size();
}

void CHeadlessWindow::Tab() {
    const auto& controls = m_template.controls;
    auto it = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.id == m_focus; });
    // With no focused control the search starts from the last one, so the first step wraps to
    // index 0.
    std::size_t start = it == controls.end() ? controls.size() - 1 : static_cast<std::size_t>(it - controls.begin());
    // Counting up to size() comes back to the starting control: from index 3 of 5 it tries 4, 0,
    // 1, 2, 3, so a lone tab stop keeps the focus.
    for (std::size_t n = 1; n <= controls.size(); ++n) {
        const auto& next = controls[(start + n) % controls.size()];
        if (next.style & kTabStop) {
            MoveFocus(next.id);
            // Tabbing into an edit selects its whole text.
            if (next.kind == ControlKind::Edit) SelectAll(next.id);
            return;
        }
    }
}

void CHeadlessWindow::Click(int id) {
    const ControlKind kind = At(id).tmpl.kind;
    if (kind != ControlKind::PushButton && kind != ControlKind::DefPushButton) {
        Focus(id);
        return;
    }
    MoveFocus(id);
    // The OnKillFocus handler run by MoveFocus may have ended the dialog; the click then sends no
    // command.
    if (!m_ended) m_events.OnCommand(id);
}

void CHeadlessWindow::PressEnter() {
    // A focused push button takes Enter itself; anywhere else Enter is the default button.
    int id = IDOK;
    // The focus stays where it is, so an edit being typed in gets no OnKillFocus before the
    // command.
    if (m_focus != kNoControl && At(m_focus).tmpl.kind == ControlKind::PushButton) id = m_focus;
    m_events.OnCommand(id);
}

void CHeadlessWindow::PressEscape() { m_events.OnCommand(IDCANCEL); }
void CHeadlessWindow::PressF1() { m_events.OnHelp(); }
void CHeadlessWindow::CloseBox() { m_events.OnCommand(IDCANCEL); }
void CHeadlessWindow::SysCommand(unsigned command) { m_events.OnSysCommand(command); }

int CHeadlessWindow::BuddyOf(int updownId) const { return At(updownId).tmpl.buddy; }

int CHeadlessWindow::UpDownOf(int editId) const {
    for (const auto& [id, c] : m_controls)
        if (c.tmpl.kind == ControlKind::UpDown && c.tmpl.buddy == editId) return id;
    return kNoControl;
}

void CHeadlessWindow::Step(int updownId, int delta) {
    // A click on an arrow gives the focus to the buddy edit first, as the caret goes there.
    const int buddy = BuddyOf(updownId);
    if (buddy != kNoControl && At(buddy).tmpl.kind == ControlKind::Edit) MoveFocus(buddy);
    // Leaving another edit runs its OnKillFocus, which may end the dialog; no step follows then.
    if (m_ended) return;
    StepUpDown(*this, m_events, updownId, BuddyOf(updownId), At(updownId).updown, delta);
}

void CHeadlessWindow::ArrowKey(int editId, int delta) {
    if (m_focus != editId) Focus(editId);
    const int updown = UpDownOf(editId);
    // The key does nothing for an edit without an up-down, or with one that lacks kArrowKeys,
    // though the edit has the focus by now.
    if (updown == kNoControl || !(At(updown).tmpl.style & kArrowKeys)) return;
    StepUpDown(*this, m_events, updown, editId, At(updown).updown, delta);
}

std::pair<std::size_t, std::size_t> CHeadlessWindow::Selection(int id) const {
    const Control& c = At(id);
    return {c.selStart, c.selEnd};
}

std::size_t CHeadlessWindow::LimitText(int id) const { return At(id).limit; }
UpDownState CHeadlessWindow::UpDown(int id) const { return At(id).updown; }
std::string CHeadlessWindow::GetText(int id) const { return At(id).text; }

void CHeadlessWindow::SetText(int id, const std::string& text) {
    Control& c = At(id);
    // The focused edit whose whole text was selected keeps the whole new text selected: a
    // refused value's edit shows the restored value ready to be typed over.
    const bool wholeSelected = m_focus == id && c.selStart == 0 && c.selEnd == c.text.size();
    c.text = text;
    c.selStart = 0;
    c.selEnd = wholeSelected ? text.size() : 0;
}

void CHeadlessWindow::SetLimitText(int id, std::size_t limit) { At(id).limit = limit; }

// Leaves the control's selection as it was, where Focus moves the caret to the end.
void CHeadlessWindow::SetFocus(int id) { MoveFocus(id); }

void CHeadlessWindow::SelectAll(int id) {
    Control& c = At(id);
    c.selStart = 0;
    c.selEnd = c.text.size();
}

void CHeadlessWindow::SetUpDownRange(int id, int lower, int upper) {
    At(id).updown.lower = lower;
    At(id).updown.upper = upper;
}

// Takes the focus away as an opening modal window does, so a focused edit gets its OnKillFocus
// first. The returned ID must go to EndModal.
int CHeadlessWindow::BeginModal() {
    const int previous = m_focus;
    MoveFocus(kNoControl);
    return previous;
}

void CHeadlessWindow::EndModal(int previous) {
    // The dialog is active again and gives the focus back where it was, without a notification.
    if (m_focus == kNoControl && !m_ended) m_focus = previous;
}

int CHeadlessWindow::MessageBox(const MessageBoxSpec& spec) {
    // Runs before an answer is taken: a box shown by the OnKillFocus handler uses the first queued
    // answer and is recorded first. An empty queue answers IDOK.
    const int previous = BeginModal();
    int answer = IDOK;
    if (!m_boxAnswers.empty()) {
        answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
    }
    m_boxes.push_back({spec, answer});
    EndModal(previous);
    return answer;
}

std::optional<std::string> CHeadlessWindow::OpenFile(const FileDialogSpec& spec) {
    const int previous = BeginModal();
    m_fileDialogs.push_back(spec);
    // Stays empty, meaning no file, when no answer is queued.
    std::optional<std::string> answer;
    if (!m_fileAnswers.empty()) {
        answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
    }
    EndModal(previous);
    return answer;
}

int CHeadlessWindow::RunModal(const DialogTemplate& tmpl, IDialogEvents& events) {
    const int previous = BeginModal();
    int result = IDCANCEL;
    {
        CHeadlessWindow child(tmpl, events);
        ShownDialog shown{tmpl.id, tmpl.caption, {}};
        // These are the template's texts; what OnInitDialog changed in the child does not show
        // here.
        for (const auto& c : tmpl.controls) shown.texts.push_back(c.text);
        m_dialogs.push_back(shown);
        // The child may have ended in its own OnInitDialog, and then gets no command.
        if (!child.Ended()) child.PressEnter();  // the user confirms with the default button
        result = child.Result();
    }
    EndModal(previous);
    return result;
}

void CHeadlessWindow::AppendSystemMenu(unsigned command, const std::string& text) {
    m_systemMenu.push_back("");  // the separator
    // Command 16 with the text "Info" is recorded as "Info", a tab and "#16".
    m_systemMenu.push_back(text + "\t#" + std::to_string(command));
}

void CHeadlessWindow::DefaultSysCommand(unsigned command) {
    if (command == kSysCommandClose) m_events.OnCommand(IDCANCEL);
}

// Only notes the end and the result: the calling handler runs on, and methods that notify the
// dialog after a focus change test m_ended themselves. A second call replaces the result.
void CHeadlessWindow::EndDialog(int result) {
    m_ended = true;
    m_result = result;
}

}  // namespace platform
