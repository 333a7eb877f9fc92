/*
 * Runs a modal dialog in which the user edits a list of palette ranges that rotate, and hands back
 * the edited list with an on/off flag. AskCycling copies the caller's ranges into a State on its
 * stack, and Proc reaches that State through the dialog's user data. Choosing a row copies its
 * range into the fields; typing in the fields writes back to the range and its row. List row i
 * always stands for ranges[i], so both are added to and erased from together. Check runs after
 * edits and decides whether OK is enabled.
 */
#include "zelview/win32/CyclingDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/win32/Utf16.h"
#include "zelview/win32/DialogParts.h"

namespace zelview::win32 {

using platform::win32::Widen;

namespace {

const wchar_t* const kColumns[] = {L"From", L"To", L"Rate (steps/s)", L"Direction"};
// The index is the meaning: 0 is forward and 1 is backward in the list cells, in the combo box and
// in the test for a negative rate. Reordering the names would swap the directions.
const wchar_t* const kDirections[] = {L"Forward", L"Backward"};
constexpr int kListRows = 6;

// Working copy for one run of the dialog. Cancel needs no undo, because the caller's ranges are
// never touched.
struct State {
    std::vector<picture::CycleRange> ranges;
    bool on = true;
    bool filling = false;  // the fields are being set from the list, not typed
};

// Null until WM_INITDIALOG has stored the pointer. Windows sends some messages before that, so
// Proc tests it before use.
State* StateOf(HWND dialog) { return reinterpret_cast<State*>(::GetWindowLongPtrW(dialog, DWLP_USER)); }

// The search starts at -1, before the first row, and gives -1 when nothing is selected. The list
// is single-selection, so the first hit is the only one.
int Chosen(HWND dialog) {
    return static_cast<int>(::SendDlgItemMessageW(dialog, kCycleList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SetCell(HWND list, int row, int column, const std::wstring& text) {
    // The cast is needed because pszText is not const, though setting a text only reads it.
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The sign of the rate carries the direction, so a rate of -8 appears as "8" and "Backward".
void ShowRow(HWND dialog, int row, const picture::CycleRange& r) {
    const HWND list = ::GetDlgItem(dialog, kCycleList);
    SetCell(list, row, 0, std::to_wstring(r.lo));
    SetCell(list, row, 1, std::to_wstring(r.hi));
    SetCell(list, row, 2, std::to_wstring(std::abs(r.rate)));
    SetCell(list, row, 3, kDirections[r.rate < 0 ? 1 : 0]);
}

// Selecting a row makes the list send LVN_ITEMCHANGED, which comes back to Proc and fills the
// fields.
void Choose(HWND dialog, int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendDlgItemMessageW(dialog, kCycleList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The chosen range in the fields beside the list, or the fields off with none chosen.
void FillFields(HWND dialog, State& state) {
    const int row = Chosen(dialog);
    // The list and the vector change one after the other, and a notification can arrive in
    // between, so the row is checked against the vector too.
    const bool any = row >= 0 && static_cast<std::size_t>(row) < state.ranges.size();
    // Setting an edit's text raises EN_CHANGE at once. Without the flag, TakeFields would run
    // after the first field is set and store the new From with the previous row's To and Rate.
    state.filling = true;
    for (const int id : {kCycleFrom, kCycleTo, kCycleRate, kCycleDirection, kCycleRemove}) ::EnableWindow(::GetDlgItem(dialog, id), any);
    if (any) {
        const picture::CycleRange& r = state.ranges[static_cast<std::size_t>(row)];
        ::SetDlgItemInt(dialog, kCycleFrom, r.lo, FALSE);
        ::SetDlgItemInt(dialog, kCycleTo, r.hi, FALSE);
        ::SetDlgItemInt(dialog, kCycleRate, static_cast<UINT>(std::abs(r.rate)), FALSE);
        ::SendDlgItemMessageW(dialog, kCycleDirection, CB_SETCURSEL, r.rate < 0 ? 1u : 0u, 0);
    }
    state.filling = false;
}

// What is wrong with the ranges as they stand, under them; OK only when nothing is.
void Check(HWND dialog, const State& state, const std::string& typed) {
    std::string problem = typed;
    // A fault in the typed text comes first, as the stored ranges don't contain that text yet. An
    // empty list is accepted without asking CycleProblem.
    if (problem.empty() && !state.ranges.empty()) problem = picture::CycleProblem(state.ranges);
    ::SetDlgItemTextW(dialog, kCycleProblem, Widen(problem).c_str());
    ::EnableWindow(::GetDlgItem(dialog, IDOK), problem.empty());
}

// The fields as typed into the chosen range.
void TakeFields(HWND dialog, State& state) {
    // Text that can't be used leaves the range at its last good value and only shows the message
    // with OK off. How From and To relate is left to CycleProblem.
    const int row = Chosen(dialog);
    if (state.filling || row < 0 || static_cast<std::size_t>(row) >= state.ranges.size()) return;
    // GetDlgItemInt returns 0 for an empty or overflowing field, and 0 is a valid From, so only
    // these flags tell the two apart.
    BOOL fromOk = FALSE, toOk = FALSE, rateOk = FALSE;
    const UINT from = ::GetDlgItemInt(dialog, kCycleFrom, &fromOk, FALSE), to = ::GetDlgItemInt(dialog, kCycleTo, &toOk, FALSE);
    const UINT rate = ::GetDlgItemInt(dialog, kCycleRate, &rateOk, FALSE);
    std::string typed;
    if (!fromOk || from > 255) typed = "From is a whole number from 0 to 255";
    else if (!toOk || to > 255) typed = "To is a whole number from 0 to 255";
    else if (!rateOk || rate < 1 || rate > static_cast<UINT>(picture::kMaxCycleRate))
        typed = "Rate is a whole number from 1 to " + std::to_string(picture::kMaxCycleRate);
    if (typed.empty()) {
        const bool back = ::SendDlgItemMessageW(dialog, kCycleDirection, CB_GETCURSEL, 0, 0) == 1;
        picture::CycleRange& r = state.ranges[static_cast<std::size_t>(row)];
        r = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), back ? -static_cast<int>(rate) : static_cast<int>(rate)};
        ShowRow(dialog, row, r);
    }
    Check(dialog, state, typed);
}

void AddRow(HWND dialog, State& state, const picture::CycleRange& r) {
    const HWND list = ::GetDlgItem(dialog, kCycleList);
    // Taken before the push, so it is the index of the new range and also the row at the end of
    // the list.
    const int row = static_cast<int>(state.ranges.size());
    state.ranges.push_back(r);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    std::wstring first = std::to_wstring(r.lo);
    item.pszText = first.data();
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ShowRow(dialog, row, r);
}

class CCyclingLayout : public CDialogParts {
public:
    explicit CCyclingLayout(HWND dialog) : CDialogParts(dialog) {}
    void Build(State& state);
};

void CCyclingLayout::Build(State& state) {
    const int margin = X(7), gap = X(4), row = RowHeight(), step = row + Y(4);
    const std::wstring intro =
        L"Entries From ... To rotate their colours at Rate steps a second, as a game cycles water or fire. The bank's indices stay "
        L"as they are.";
    const std::wstring labels[] = {L"From:", L"To:", L"Rate (steps/s):", L"Direction:"};
    int label = 0;
    // All labels get the width of the widest one, so the fields line up.
    for (const auto& l : labels) label = std::max(label, Width(l));
    int field = X(60);
    for (const wchar_t* d : kDirections) field = std::max(field, Width(d) + ::GetSystemMetrics(SM_CXVSCROLL) + X(8));
    // The list's columns as wide as their headings, and the fields in two columns under it.
    int columns = 0;
    std::vector<int> widths;
    for (const wchar_t* c : kColumns) widths.push_back(std::max(Width(c), Width(L"Backward")) + X(16));
    for (const int w : widths) columns += w;
    // The widest of the parts sets the width for all. The third term ensures that each half has
    // room for a label, the gap and a field.
    const int whole = std::max({X(220), columns + ::GetSystemMetrics(SM_CXVSCROLL) + X(4), 2 * (label + gap + field) + X(10),
                                ButtonWidth(L"Add Range") + gap + ButtonWidth(L"Remove Range"),
                                BoxWidth() + Width(L"Cycle the colours"), ButtonWidth(L"OK") + gap + ButtonWidth(L"Cancel")});
    int y = margin;
    const int introHeight = Wrapped(intro, whole);
    Make(L"STATIC", intro, SS_LEFT | SS_NOPREFIX, margin, y, whole, introHeight, -1);
    y += introHeight + Y(6);
    // One row more than kListRows, to leave room for the column headings.
    const int listHeight = (kListRows + 1) * (TextHeight() + Y(3)) + Y(4);
    const HWND list = Make(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_GROUP, margin, y, whole,
                           listHeight, kCycleList, WS_EX_CLIENTEDGE);
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (int c = 0; c < 4; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = widths[static_cast<std::size_t>(c)];
        column.pszText = const_cast<wchar_t*>(kColumns[c]);
        column.iSubItem = c;
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    y += listHeight + Y(4);
    const int half = (whole - X(10)) / 2, textTop = (row - TextHeight()) / 2;
    // Must stay in the order of labels, as k indexes both.
    const int ids[] = {kCycleFrom, kCycleTo, kCycleRate, kCycleDirection};
    for (int k = 0; k < 4; ++k) {
        // Fills row by row: From (k = 0) and To (1) on the first line, Rate (2) and Direction (3)
        // on the second.
        const int x = margin + (k % 2) * (half + X(10)), top = y + (k / 2) * step;
        Make(L"STATIC", labels[k], SS_LEFT | SS_NOPREFIX, x, top + textTop, label, TextHeight(), -1);
        const int fx = x + label + gap, fw = half - label - gap;
        if (ids[k] == kCycleDirection) {
            // A combo box's height includes its dropped list, hence the four extra text lines. The
            // box isn't sorted, so its indices match kDirections.
            const HWND combo = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, fx, top, fw, row + 4 * TextHeight(),
                                    kCycleDirection);
            for (const wchar_t* d : kDirections) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d));
            continue;
        }
        const HWND edit = Make(WC_EDITW, L"", ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP | WS_GROUP, fx, top, fw, row, ids[k], WS_EX_CLIENTEDGE);
        // Made with no size, as it places itself inside the right edge of its buddy. Digit
        // grouping is off because GetDlgItemInt doesn't read separators. The range set below
        // limits the arrows only; typed numbers are tested in TakeFields.
        const HWND updown = Make(UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0, -1);
        ::SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        ::SendMessageW(updown, UDM_SETRANGE32, ids[k] == kCycleRate ? 1 : 0, ids[k] == kCycleRate ? picture::kMaxCycleRate : 255);
    }
    y += 2 * step;
    const int add = ButtonWidth(L"Add Range");
    Make(L"BUTTON", L"&Add Range", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, margin, y, add, Y(14), kCycleAdd);
    Make(L"BUTTON", L"&Remove Range", BS_PUSHBUTTON | WS_TABSTOP, margin + add + gap, y, ButtonWidth(L"Remove Range"), Y(14), kCycleRemove);
    y += Y(14) + Y(6);
    const HWND box = Make(L"BUTTON", L"&Cycle the colours", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, margin, y, whole, row, kCycleOn);
    ::SendMessageW(box, BM_SETCHECK, state.on ? BST_CHECKED : BST_UNCHECKED, 0);
    y += step;
    Make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, margin, y, whole, 2 * TextHeight(), kCycleProblem);
    y += 2 * TextHeight() + Y(4);
    Buttons({L"OK", L"Cancel"}, {IDOK, IDCANCEL}, margin + whole, y);
    y += Y(14) + margin;
    Place(whole + 2 * margin, Fit(kCycleList, y, 3 * TextHeight()));
}

// Handles start-up, selection changes in the list, and the buttons and fields. DWLP_USER is set
// before Build, so that notifications sent while the controls are being made already find the
// State.
INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    State* state = StateOf(dialog);
    switch (msg) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state = reinterpret_cast<State*>(lParam);
            CCyclingLayout(dialog).Build(*state);
            // AddRow appends to state->ranges, so the ranges are moved out first; looping over the
            // same vector while it grows would invalidate the loop.
            const auto ranges = std::move(state->ranges);
            state->ranges.clear();
            for (const auto& r : ranges) AddRow(dialog, *state, r);
            if (!state->ranges.empty()) Choose(dialog, 0);
            FillFields(dialog, *state);
            Check(dialog, *state, {});
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // The kind of change isn't looked at: FillFields asks the list again which row is
            // selected, so a deselection turns the fields off.
            if (state && header->idFrom == kCycleList && header->code == LVN_ITEMCHANGED) {
                FillFields(dialog, *state);
                return TRUE;
            }
            return FALSE;
        }
        case WM_COMMAND: {
            if (!state) return FALSE;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case IDOK:
                    // The check box is read only here; the ranges are already up to date from each
                    // edit.
                    state->on = ::IsDlgButtonChecked(dialog, kCycleOn) == BST_CHECKED;
                    ::EndDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL: ::EndDialog(dialog, IDCANCEL); return TRUE;
                case kCycleAdd: {
                    // After the last range, eight entries long.
                    const int lo = state->ranges.empty() ? 16 : std::min(247, state->ranges.back().hi + 1);
                    AddRow(dialog, *state, {static_cast<std::uint8_t>(lo), static_cast<std::uint8_t>(std::min(255, lo + 7)), 8});
                    Choose(dialog, static_cast<int>(state->ranges.size()) - 1);
                    FillFields(dialog, *state);
                    Check(dialog, *state, {});
                    return TRUE;
                }
                case kCycleRemove: {
                    int row = Chosen(dialog);
                    if (row < 0) row = static_cast<int>(state->ranges.size()) - 1;
                    if (row < 0) return TRUE;
                    state->ranges.erase(state->ranges.begin() + row);
                    ::SendDlgItemMessageW(dialog, kCycleList, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
                    // The row that moved up into the gap is chosen, or the new last one: removing
                    // row 2 of three rows chooses row 1.
                    if (!state->ranges.empty()) Choose(dialog, std::min(row, static_cast<int>(state->ranges.size()) - 1));
                    FillFields(dialog, *state);
                    Check(dialog, *state, {});
                    return TRUE;
                }
                default:
                    // Notification codes are only meaningful per control class, so each code is
                    // paired with the kind of control that sends it.
                    if ((code == EN_CHANGE && id != kCycleDirection) || (code == CBN_SELCHANGE && id == kCycleDirection)) {
                        TakeFields(dialog, *state);
                        return TRUE;
                    }
                    return FALSE;
            }
        }
        default: return FALSE;
    }
}

}  // namespace

// Blocks until the dialog closes, which is why State and the template can live on this stack
// frame. Gives nullopt on Cancel and also when the dialog can't be created, as any result but IDOK
// counts as no choice.
std::optional<CyclingChoice> AskCycling(HWND owner, const std::vector<picture::CycleRange>& ranges, bool on) {
    const std::vector<DWORD> memory = DialogTemplate("Colour Cycling");
    State state{ranges, on, false};
    const INT_PTR done = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), owner,
                                                   &Proc, reinterpret_cast<LPARAM>(&state));
    if (done != IDOK) return std::nullopt;
    return CyclingChoice{state.ranges, state.on};
}

}  // namespace zelview::win32
