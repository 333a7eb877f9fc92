#pragma once
// Data exchange between a dialog's tool values and its controls. One DoDataExchange serves
// both directions: push (values into controls) and take (controls into values, validating
// as it goes). A take stops at the first refused value: its message is shown, the focus
// moves to that control with its text selected, and every later exchange is skipped.
#include <cstdint>
#include <string>

#include "platform/Window.h"

namespace tool {

// What a take asks of its dialog: the box that shows a refused value. The dialog frame is it.
class IMessageBoxes {
public:
    virtual void ShowMessage(const std::string& text, platform::BoxIcon icon) = 0;

protected:
    ~IMessageBoxes() = default;
};

class CDataExchange {
public:
    CDataExchange(IMessageBoxes& dlg, platform::IDialogWindow& window, bool bSaveAndValidate)
        : m_dlg(dlg), m_window(window), m_bSaveAndValidate(bSaveAndValidate) {}

    bool Saving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_bFailed; }
    platform::IDialogWindow& Window() { return m_window; }
    int LastControl() const { return m_idLastControl; }
    void PrepareControl(int id) { m_idLastControl = id; }

    // Shows a refused value's message (exclamation icon, the program's name as caption),
    // moves the focus to the last exchanged control, selects its text, and stops the take.
    void Fail(const std::string& message);

private:
    IMessageBoxes& m_dlg;
    platform::IDialogWindow& m_window;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
    int m_idLastControl = platform::kNoControl;
};

// An up-down control bound to a dialog member.
class CSpinButtonCtrl {
public:
    void Bind(platform::IDialogWindow* window, int id) {
        m_window = window;
        m_id = id;
    }
    // Range lower ... upper; the control keeps 16 bits of each.
    void SetRange(int lower, int upper) {
        if (m_window) m_window->SetUpDownRange(m_id, lower, upper);
    }
    int Id() const { return m_id; }

private:
    platform::IDialogWindow* m_window = nullptr;
    int m_id = platform::kNoControl;
};

void DDX_Control(CDataExchange* pDX, int id, CSpinButtonCtrl& control);
void DDX_Control(CDataExchange* pDX, int id);  // an edit or static that no member holds
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value);
void DDV_MinMaxUInt(CDataExchange* pDX, std::uint32_t value, std::uint32_t minVal, std::uint32_t maxVal);
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, std::size_t maxChars);

// The texts of the refused-value messages.
inline constexpr const char* kMsgPositiveInteger = "Please enter a positive integer.";
std::string MsgIntegerBetween(std::uint32_t minVal, std::uint32_t maxVal);
std::string MsgNoMoreThan(std::size_t maxChars);

}  // namespace tool
