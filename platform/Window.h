#pragma once
// The window services a dialog uses, and the notifications it receives. Two windows
// provide them: the headless window (tests, zeltool) and the Qt window (the desktop).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Icon.h"
#include "platform/Template.h"

namespace platform {

inline constexpr unsigned kSysCommandAbout = 0x0010;  // our entry in the system menu
inline constexpr unsigned kSysCommandClose = 0xF060;  // the system menu's own Close

enum class BoxIcon { None, Exclamation, Information };

struct MessageBoxSpec {
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
};

// An open-file dialog. The filter has the form "Name|pattern|Name|pattern||".
struct FileDialogSpec {
    std::string defaultExtension;
    std::string filter;
};

// Notifications a window delivers to its dialog, in the order a dialog gets them.
class IDialogWindow;

class IDialogEvents {
public:
    virtual ~IDialogEvents() = default;
    // The window and its controls exist; the dialog pushes its values and runs its start steps.
    virtual void OnInitDialog(IDialogWindow& window) = 0;
    // An edit (or any control) lost the focus: to another control, a box, another window.
    virtual void OnKillFocus(int id) = 0;
    // An up-down control is about to step from pos by delta. 0 lets it move.
    virtual int OnDeltaPos(int id, int pos, int delta) = 0;
    // A button was clicked; Enter gives IDOK (or the focused push button), Escape and the
    // close box IDCANCEL.
    virtual void OnCommand(int id) = 0;
    virtual void OnSysCommand(unsigned id) = 0;
    virtual void OnHelp() = 0;
    // A file was dropped onto the window (its full path). Dialogs that take no file ignore it.
    virtual void OnDropFile(const std::string& /*path*/) {}
};

class IDialogWindow {
public:
    virtual ~IDialogWindow() = default;

    virtual std::string GetText(int id) const = 0;
    // Sets a control's text as a program does: no notification, no keystroke filter.
    virtual void SetText(int id, const std::string& text) = 0;
    virtual void SetLimitText(int id, std::size_t limit) = 0;
    virtual int GetFocus() const = 0;
    virtual void SetFocus(int id) = 0;
    virtual void SelectAll(int id) = 0;
    virtual void SetUpDownRange(int id, int lower, int upper) = 0;

    // Modal boxes and dialogs: they take the focus from the dialog while they are shown.
    virtual int MessageBox(const MessageBoxSpec& spec) = 0;
    virtual std::optional<std::string> OpenFile(const FileDialogSpec& spec) = 0;
    virtual int RunModal(const DialogTemplate& tmpl, IDialogEvents& events) = 0;

    virtual void AppendSystemMenu(unsigned command, const std::string& text) = 0;
    // The system menu's other commands, handled by the window itself (Close ends the dialog).
    virtual void DefaultSysCommand(unsigned command) = 0;
    virtual void SetIcon(const IconSet& icon) = 0;
    virtual void EndDialog(int result) = 0;
};

}  // namespace platform
