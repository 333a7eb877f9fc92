// The unsigned parse and the take of data exchange on arbitrary text: a value is either
// refused with its message, the focus back on the edit, or taken as exactly the parsed number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tool/Series.h"
#include "tool/UnsignedParse.h"
#include "fuzz/FuzzSupport.h"
#include "platform/HeadlessWindow.h"
#include "zelmerge/MergeDlg.h"

// Parses the input directly, then pastes the same text into the width edit of a new dialog. Moving
// the focus to OK makes the dialog take it. The direct result decides which outcome is required: a
// refusal, a range message or the stored number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = tool::ParseUnsigned(text);
    if (parsed) {
        fuzz::Check(tool::ParseUnsigned(tool::Num(*parsed)) == parsed, "the printed number does not read back");
        // In a text that parsed, a minus sign may stand at index 31 or later; one at index 30
        // fails.
        fuzz::Check(text.find('-') == std::string::npos || text.find('-') >= 31, "a minus sign was accepted");
    }
    zelmerge::CMergeDlg dlg;
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    // Counted before the paste, so that a refusal must add exactly one box.
    const std::size_t boxes = wnd.Boxes().size();
    wnd.Paste(zelmerge::IDC_WIDTH, text);
    wnd.SetFocus(platform::IDOK);
    if (!parsed) {
        fuzz::Check(wnd.Boxes().size() == boxes + 1 && wnd.Boxes().back().spec.text == "Please enter a positive integer.",
                    "a refused number without its message");
        fuzz::Check(wnd.GetFocus() == zelmerge::IDC_WIDTH, "the focus did not go back to the refused edit");
        fuzz::Check(dlg.m_nWidth == 0, "a refused number was stored");
    } else if (*parsed > zelmerge::kMaxEditSize) {
        fuzz::Check(wnd.Boxes().back().spec.text == "Please enter an integer between 0 and 2147483647.",
                    "an out-of-range number without its message");
    } else {
        fuzz::Check(dlg.m_nWidth == *parsed, "the taken number is not the parsed one");
        // Compared with the printed number, not the pasted text, which may spell the same value
        // differently.
        fuzz::Check(wnd.GetText(zelmerge::IDC_WIDTH) == tool::Num(*parsed), "the push did not write the number back");
    }
    return 0;
}
