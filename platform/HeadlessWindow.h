#pragma once
// A dialog window held in memory. Tests and zeltool drive it as a user drives the real
// window: type, paste, move the focus, click, press Enter or Escape, step an up-down
// control, answer boxes and file dialogs. Every box and modal dialog shown is recorded.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/UpDown.h"
#include "platform/Window.h"

namespace platform {

struct ShownBox {
    MessageBoxSpec spec;
    int answer = IDOK;
};

struct ShownDialog {
    int templateId = 0;
    std::string caption;
    std::vector<std::string> texts;  // every control's text, in template order
};

class CHeadlessWindow : public IDialogWindow {
public:
    // Creates the window's controls from the template and runs the dialog's OnInitDialog.
    CHeadlessWindow(const DialogTemplate& tmpl, IDialogEvents& events);

    // --- driving it, as a user would ---
    // Types text at the caret as keystrokes: a digits-only edit refuses other characters,
    // and a full edit refuses more. The selection, if any, is replaced first. '\b' is the
    // backspace key.
    void Type(int id, const std::string& text);
    // Replaces the whole text, as a paste would; no keystroke filter applies.
    void Paste(int id, const std::string& text);
    // Focus by clicking into a control; the control that had it gets its kill-focus.
    void Focus(int id);
    void Tab();
    void Click(int id);  // focus moves to the button first, then the click
    void DropFile(const std::string& path) { m_events.OnDropFile(path); }  // a file manager's drop
    void PressEnter();
    void PressEscape();
    void PressF1();
    void CloseBox();
    void Step(int updownId, int delta);    // click on an arrow: the buddy edit takes the focus
    void ArrowKey(int editId, int delta);  // an arrow key in a buddy edit
    void SysCommand(unsigned command);

    // Answers for the next boxes and file dialogs (default: OK, and cancel).
    void AnswerBoxes(int answer) { m_boxAnswers.push_back(answer); }
    void AnswerFileDialog(std::optional<std::string> path) { m_fileAnswers.push_back(std::move(path)); }

    // --- what it shows ---
    const std::vector<ShownBox>& Boxes() const { return m_boxes; }
    const std::vector<ShownDialog>& Dialogs() const { return m_dialogs; }
    const std::vector<FileDialogSpec>& FileDialogs() const { return m_fileDialogs; }
    const std::vector<std::string>& SystemMenu() const { return m_systemMenu; }
    const IconSet& Icon() const { return m_icon; }
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }
    std::pair<std::size_t, std::size_t> Selection(int id) const;
    std::size_t LimitText(int id) const;
    UpDownState UpDown(int id) const;

    // --- IDialogWindow ---
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    void SetLimitText(int id, std::size_t limit) override;
    int GetFocus() const override { return m_focus; }
    void SetFocus(int id) override;
    void SelectAll(int id) override;
    void SetUpDownRange(int id, int lower, int upper) override;
    int MessageBox(const MessageBoxSpec& spec) override;
    std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
    int RunModal(const DialogTemplate& tmpl, IDialogEvents& events) override;
    void AppendSystemMenu(unsigned command, const std::string& text) override;
    void DefaultSysCommand(unsigned command) override;
    void SetIcon(const IconSet& icon) override { m_icon = icon; }
    void EndDialog(int result) override;

private:
    struct Control {
        ControlTemplate tmpl;
        std::string text;
        std::size_t limit = 30000;
        std::size_t selStart = 0, selEnd = 0;
        UpDownState updown;
    };
    Control& At(int id);
    const Control& At(int id) const;
    void MoveFocus(int id);
    // A modal box or dialog takes the focus from the dialog while it is shown and gives it
    // back when it closes; the control losing it gets its kill-focus first.
    int BeginModal();
    void EndModal(int previous);
    int BuddyOf(int updownId) const;
    int UpDownOf(int editId) const;

    DialogTemplate m_template;
    IDialogEvents& m_events;
    std::map<int, Control> m_controls;
    int m_focus = kNoControl;
    bool m_ended = false;
    int m_result = 0;
    std::deque<int> m_boxAnswers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::vector<ShownBox> m_boxes;
    std::vector<ShownDialog> m_dialogs;
    std::vector<FileDialogSpec> m_fileDialogs;
    std::vector<std::string> m_systemMenu;
    IconSet m_icon;
};

}  // namespace platform
