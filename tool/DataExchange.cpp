/*
 * Moves values between a dialog's members and its controls, in the direction the CDataExchange was
 * built with. DDX_Text records its control before touching it, so a failed parse or a DDV check
 * after it knows where to send the focus. A DDV call therefore belongs right after its value's
 * DDX_Text. The failed flag is never cleared, so another exchange needs a new object.
 */
#include "tool/DataExchange.h"

#include "tool/Series.h"
#include "tool/UnsignedParse.h"

namespace tool {

void CDataExchange::Fail(const std::string& message) {
    m_dlg.ShowMessage(message, platform::BoxIcon::Exclamation);
    if (m_idLastControl != platform::kNoControl) {
        m_window.SetFocus(m_idLastControl);
        m_window.SelectAll(m_idLastControl);
    }
    m_bFailed = true;
}

std::string MsgIntegerBetween(std::uint32_t minVal, std::uint32_t maxVal) {
    return "Please enter an integer between " + Num(minVal) + " and " + Num(maxVal) + ".";
}

std::string MsgNoMoreThan(std::size_t maxChars) {
    return "Please enter no more than " + Num(maxChars) + " characters.";
}

void DDX_Control(CDataExchange* pDX, int id, CSpinButtonCtrl& control) {
    if (pDX->Failed()) return;
    control.Bind(&pDX->Window(), id);
}

void DDX_Control(CDataExchange* /*pDX*/, int /*id*/) {}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    if (pDX->Failed()) return;
    pDX->PrepareControl(id);
    if (pDX->Saving()) {
        value = pDX->Window().GetText(id);
    } else if (pDX->Window().GetText(id) != value) {
        pDX->Window().SetText(id, value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value) {
    if (pDX->Failed()) return;
    pDX->PrepareControl(id);
    if (pDX->Saving()) {
        const auto parsed = ParseUnsigned(pDX->Window().GetText(id));
        if (!parsed) {
            pDX->Fail(kMsgPositiveInteger);  // the value keeps its old contents
            return;
        }
        value = *parsed;
    } else {
        const std::string text = Num(value);
        if (pDX->Window().GetText(id) != text) pDX->Window().SetText(id, text);
    }
}

void DDV_MinMaxUInt(CDataExchange* pDX, std::uint32_t value, std::uint32_t minVal, std::uint32_t maxVal) {
    if (pDX->Failed() || !pDX->Saving()) return;
    // Both bounds are allowed: with 1 and 100, 0 and 101 are refused. DDX_Text has already stored
    // the number, so a refused one stays in the member.
    if (value < minVal || value > maxVal) pDX->Fail(MsgIntegerBetween(minVal, maxVal));
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, std::size_t maxChars) {
    if (pDX->Failed()) return;
    if (pDX->Saving() && value.size() > maxChars) {
        pDX->Fail(MsgNoMoreThan(maxChars));
        return;
    }
    // Reached on a push and on an accepted take.
    pDX->Window().SetLimitText(pDX->LastControl(), maxChars);
}

}  // namespace tool
