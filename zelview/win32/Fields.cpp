/*
 * Runs a modal form built from a list of fields and gives back one string for each, in the same
 * order. AskFields passes a State on its stack to Proc, which has CLayout make the controls with
 * ids computed from each field's index. Values reads those controls back for the preview, the
 * extra buttons and OK alike. A change to a field clears the refusal line and makes the preview
 * again. OK closes the dialog only when RefusalOf finds nothing wrong, and only then are the
 * strings stored for AskFields to return.
 */
#include "zelview/win32/Fields.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "picture/Decimal.h"
#include "platform/win32/Utf16.h"
#include "zelview/win32/DialogParts.h"
#include "zelview/win32/Scoped.h"

namespace zelview::win32 {

using platform::win32::Widen;

namespace {

// Kept below kFieldControl and apart from kRefusalLine, so that none is taken for a field's
// control.
constexpr int kPreviewId = 90, kSaidId = 91, kNoteId = 93;
constexpr int kPreviewSide = 144;  // pixels at 96 DPI: the larger side of each picture
constexpr int kPreviewGap = 8;     // pixels at 96 DPI: between the two pictures

// What the dialog's procedure and its helpers share while the dialog is open. The fields and
// extras are borrowed from AskFields' caller, which is safe to rely on only because the modal call
// doesn't return before the dialog closes.
struct State {
    const std::vector<Field>* fields;
    const FormExtras* extras;
    std::vector<std::string> values;
    CScopedBitmap shown;  // the preview's bitmap, as the picture control shows it
    UINT dpi = 96;
    int side = 0;  // pixels: the larger side of each picture of the preview
};

HWND Control(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

// Reads each control in the form that Field::value uses, so what comes back could be put in as a
// start value. Nothing is checked here: a number is whatever was typed, and FieldRefusal judges it
// later.
std::vector<std::string> Values(HWND dialog, const State& state) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < state.fields->size(); ++i) {
        const Field& f = (*state.fields)[i];
        const int id = kFieldControl + static_cast<int>(i);
        switch (f.kind) {
            case FieldKind::kCheck:
                values.push_back(::SendMessageW(Control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED ? "yes" : "no");
                break;
            case FieldKind::kChoice: {
                // CB_GETCURSEL gives -1 when nothing is chosen, which becomes an empty string. The
                // index fits `choices` because Build adds the items in that order to an unsorted
                // list.
                const auto at = ::SendMessageW(Control(dialog, id), CB_GETCURSEL, 0, 0);
                values.push_back(at >= 0 && static_cast<std::size_t>(at) < f.choices.size() ? f.choices[static_cast<std::size_t>(at)]
                                                                                            : std::string());
                break;
            }
            case FieldKind::kRadio: {
                // A radio field has no control at kFieldControl + i, only its buttons: choice 3 of
                // field 2 has the id 500 + 2 * 16 + 3 = 535. With none checked the value stays
                // empty.
                std::string chosen;
                for (std::size_t k = 0; k < f.choices.size(); ++k)
                    if (::IsDlgButtonChecked(dialog, kFieldRadio + static_cast<int>(i) * kRadioStride + static_cast<int>(k)) == BST_CHECKED)
                        chosen = f.choices[k];
                values.push_back(chosen);
                break;
            }
            default: values.push_back(platform::win32::WindowText(Control(dialog, id)));
        }
    }
    return values;
}

// The preview as a bitmap: each picture scaled by a whole number up to `side`, see-through
// pixels over light gray.
HBITMAP BitmapOf(const Preview& p, int side, int gap) {
    // Both pictures must hold exactly four bytes a pixel, or the loop below would read past their
    // ends. An empty or ill-sized preview gives no bitmap.
    if (p.width == 0 || p.height == 0 || p.before.size() != std::size_t{p.width} * p.height * 4 || p.after.size() != p.before.size())
        return nullptr;
    // Whole-number scaling keeps the pixels square and sharp: a side of 144 shows a 50-pixel
    // picture at 2, so 100 wide. A picture larger than the side would give 0, so it is kept at 1.
    const int scale = std::max(1, side / static_cast<int>(std::max(p.width, p.height)));
    const int w = static_cast<int>(p.width) * scale, h = static_cast<int>(p.height) * scale;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 2 * w + gap;
    // A negative height makes the rows run from the top down, so that y counts the same way in the
    // bitmap and in the pictures.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    auto* out = static_cast<std::uint8_t*>(bits);
    // At 32 bits a pixel each row already ends on a DWORD boundary, so no padding is added.
    const int stride = (2 * w + gap) * 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2 * w + gap; ++x) {
            std::uint8_t* px = out + y * stride + x * 4;
            // The background of the gap; the two pictures overwrite it in their own columns.
            px[0] = px[1] = px[2] = 0xF0, px[3] = 0;
            if (x >= w && x < w + gap) continue;
            const auto& from = x < w ? p.before : p.after;
            // Integer division repeats each source pixel: at scale 3, columns 3 to 5 all read
            // source column 1. The right picture's columns first lose the left picture's width and
            // the gap.
            const std::size_t sx = static_cast<std::size_t>((x < w ? x : x - w - gap) / scale), sy = static_cast<std::size_t>(y / scale);
            const std::uint8_t* c = &from[(sy * p.width + sx) * 4];
            const unsigned a = c[3];
            // The source is R, G, B and the bitmap B, G, R, hence 2 - k. Alpha mixes the colour
            // with 0xCC: 255 at alpha 128 gives (255 * 128 + 204 * 127) / 255 = 229.
            for (int k = 0; k < 3; ++k) px[2 - k] = static_cast<std::uint8_t>((c[k] * a + 0xCC * (255 - a)) / 255);
        }
    return bitmap;
}

// Makes the preview again from the controls as they stand, before any check, so the callback may
// be given values that OK would refuse. When it returns nothing, both the line and the picture are
// cleared.
void ShowPreview(HWND dialog, State& state) {
    if (!state.extras->preview) return;
    const auto made = state.extras->preview(Values(dialog, state));
    ::SetDlgItemTextW(dialog, kSaidId, Widen(made ? made->said : std::string()).c_str());
    CScopedBitmap bitmap(made ? BitmapOf(*made, state.side, Scaled(kPreviewGap, state.dpi)) : nullptr);
    ::SendDlgItemMessageW(dialog, kPreviewId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
    // Done after the control has been given the new bitmap, so that the old one isn't let go while
    // the control still shows it.
    state.shown = std::move(bitmap);
}

// Makes the dialog's controls, each as large as its words in the dialog's font, and the
// dialog as large as they need, within the screen's work area.
class CLayout : public CDialogParts {
public:
    CLayout(HWND dialog, State& state) : CDialogParts(dialog), m_state(state) {}
    void Build();

private:
    State& m_state;
};

// Works in two passes: the first finds the width that the words need, the second makes the
// controls downwards, with y as the next free top. The order of making is also the Tab order. The
// width must be final before the second pass, as the note's wrapping and the fields' widths depend
// on it.
void CLayout::Build() {
    const std::vector<Field>& fields = *m_state.fields;
    const FormExtras& extras = *m_state.extras;
    const int margin = X(7), gap = X(4), rowHeight = RowHeight(), rowStep = rowHeight + Y(4);
    const int indent = X(8);
    // The widths the words need.
    int labels = 0, controls = X(150), browse = 0, whole = X(200);
    for (const Field& f : fields) {
        // A check box spans the whole row, so it mustn't widen the label column. Its words are
        // counted into `whole` further down.
        if (f.kind == FieldKind::kCheck) continue;
        if (f.kind == FieldKind::kRadio) {
            whole = std::max(whole, Width(Widen(f.label)));
            for (const std::string& c : f.choices) whole = std::max(whole, indent + BoxWidth() + Width(Widen(c)));
            continue;
        }
        labels = std::max(labels, Width(Widen(f.label)));
        // Room for the longest choice and the drop-down arrow, which is as wide as a scroll bar.
        if (f.kind == FieldKind::kChoice)
            for (const std::string& c : f.choices) controls = std::max(controls, Width(Widen(c)) + ::GetSystemMetrics(SM_CXVSCROLL) + X(8));
        // One such field is enough to reserve the column in all rows, so that the fields stay
        // equally wide. Zero means that no column is needed.
        if (f.browse) browse = ButtonWidth(L"Browse...");
    }
    const int row = labels + gap + controls + (browse ? gap + browse : 0);
    whole = std::max(whole, row);
    for (const Field& f : fields)
        if (f.kind == FieldKind::kCheck) whole = std::max(whole, BoxWidth() + Width(Widen(f.label)));
    int buttons = 0;
    std::vector<std::wstring> buttonTexts;
    for (const FormButton& b : extras.buttons) buttonTexts.push_back(Widen(b.text));
    buttonTexts.push_back(L"OK");
    buttonTexts.push_back(L"Cancel");
    // This adds a gap after every button, the last included, so one is taken off again below.
    for (const std::wstring& t : buttonTexts) buttons += ButtonWidth(t) + gap;
    whole = std::max(whole, buttons - gap);
    const int side = Scaled(kPreviewSide, m_state.dpi);
    if (extras.preview) whole = std::max(whole, 2 * side + Scaled(kPreviewGap, m_state.dpi));
    // No wider than the screen's work area.
    const RECT work = WorkArea();
    // The margins are left out here because Place gets them added back. The floor of 100 units
    // keeps the width usable if the work area is very small.
    whole = std::min(whole, std::max(X(100), static_cast<int>(work.right - work.left) - 2 * margin - 2 * ::GetSystemMetrics(SM_CXDLGFRAME)));
    // A label's words in the row's middle; the field beside them.
    const int controlWidth = whole - labels - gap - (browse ? gap + browse : 0);
    int y = margin;
    if (!extras.note.empty()) {
        const std::wstring note = Widen(extras.note);
        const int h = Wrapped(note, whole);
        Make(L"STATIC", note, SS_LEFT | SS_NOPREFIX, margin, y, whole, h, kNoteId);
        y += h + Y(6);
    }
    const int textTop = (rowHeight - TextHeight()) / 2;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        const int id = kFieldControl + static_cast<int>(i), labelId = kFieldLabel + static_cast<int>(i);
        const std::wstring label = Widen(f.label), value = Widen(f.value);
        const int x = margin + labels + gap;
        switch (f.kind) {
            case FieldKind::kCheck: {
                const HWND box = Make(L"BUTTON", label, BS_AUTOCHECKBOX | WS_TABSTOP, margin, y, whole, rowHeight, id);
                ::SendMessageW(box, BM_SETCHECK, f.value == "yes" ? BST_CHECKED : BST_UNCHECKED, 0);
                y += rowStep;
                break;
            }
            case FieldKind::kRadio: {
                Make(L"STATIC", label, SS_LEFT | SS_NOPREFIX, margin, y + textTop, whole, TextHeight(), labelId);
                y += rowStep;
                for (std::size_t k = 0; k < f.choices.size(); ++k) {
                    const int radioId = kFieldRadio + static_cast<int>(i) * kRadioStride + static_cast<int>(k);
                    // WS_GROUP on the first choice starts a new group, so that choosing a button
                    // clears only the others of the same field. The arrow keys move within the
                    // group.
                    const HWND radio = Make(L"BUTTON", Widen(f.choices[k]), BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP | WS_TABSTOP : 0), margin + indent,
                                            y, whole - indent, rowHeight, radioId);
                    ::SendMessageW(radio, BM_SETCHECK, f.choices[k] == f.value ? BST_CHECKED : BST_UNCHECKED, 0);
                    y += rowStep;
                }
                break;
            }
            case FieldKind::kChoice: {
                Make(L"STATIC", label, SS_LEFT | SS_NOPREFIX, margin, y + textTop, labels, TextHeight(), labelId);
                // A combo box's height includes its open list. Up to 12 choices get room, with one
                // line to spare, and a longer list scrolls.
                const int items = static_cast<int>(std::min<std::size_t>(f.choices.size(), 12));
                const HWND combo = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, x, y, controlWidth,
                                        rowHeight + (items + 1) * (TextHeight() + 2), id);
                for (const std::string& c : f.choices) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(c).c_str()));
                // A start value that is not among the choices selects the first one. The radio
                // buttons differ: there, none is checked.
                const auto at = std::find(f.choices.begin(), f.choices.end(), f.value);
                ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at == f.choices.end() ? 0 : at - f.choices.begin()), 0);
                y += rowStep;
                break;
            }
            default: {
                Make(L"STATIC", label, SS_LEFT | SS_NOPREFIX, margin, y + textTop, labels, TextHeight(), labelId);
                // ES_NUMBER lets only digits be typed, so it is left out when the range goes below
                // zero and a minus sign is needed.
                const DWORD number = f.kind == FieldKind::kNumber && f.low >= 0 ? ES_NUMBER : 0;
                const HWND edit = Make(WC_EDITW, value, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP | number, x, y, controlWidth, rowHeight, id,
                                       WS_EX_CLIENTEDGE);
                if (f.kind == FieldKind::kNumber) {
                    // Made without a size, because UDM_SETBUDDY fits it into the edit's right end.
                    // UDS_SETBUDDYINT writes the new number into the edit at each step, and
                    // UDS_NOTHOUSANDS keeps separators out of it.
                    const HWND updown = Make(UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0,
                                             kFieldUpDown + static_cast<int>(i));
                    ::SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
                    ::SendMessageW(updown, UDM_SETRANGE32, static_cast<WPARAM>(f.low), static_cast<LPARAM>(f.high));
                    ::SetWindowTextW(edit, value.c_str());  // as typed, not as the up-down would write it
                }
                if (f.browse)
                    Make(L"BUTTON", L"Browse...", BS_PUSHBUTTON | WS_TABSTOP, x + controlWidth + gap, y, browse, rowHeight,
                         kFieldBrowse + static_cast<int>(i));
                y += rowStep;
            }
        }
    }
    if (extras.preview) {
        // SS_CENTERIMAGE keeps the control at the size given here; without it a bitmap control
        // resizes itself to its picture.
        Make(L"STATIC", L"", SS_BITMAP | SS_CENTERIMAGE, margin, y, whole, side, kPreviewId);
        y += side + Y(4);
        Make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, margin, y, whole, 2 * TextHeight(), kSaidId);
        y += 2 * TextHeight() + Y(4);
    }
    // A refusal's words, two lines at most, above the buttons.
    Make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, margin, y, whole, 2 * TextHeight(), kRefusalLine);
    y += 2 * TextHeight() + Y(4);
    // Must follow the order of buttonTexts, since Buttons pairs texts and ids by index.
    std::vector<int> ids;
    for (std::size_t k = 0; k < extras.buttons.size(); ++k) ids.push_back(kFormButton + static_cast<int>(k));
    ids.push_back(IDOK);
    ids.push_back(IDCANCEL);
    Buttons(buttonTexts, ids, margin + whole, y);
    y += Y(14) + margin;
    // On a small screen the preview gives way.
    const int fitted = extras.preview ? Fit(kPreviewId, y, Y(24)) : y;
    // The pictures shrink by as much as Fit took from their control: a side of 144, with y at 1100
    // and 1050 fitted, becomes 94. Without a preview nothing is taken.
    m_state.side = side - (y - fitted);
    Place(whole + 2 * margin, fitted);
}

bool Accept(HWND dialog, State& state) {
    std::vector<std::string> values = Values(dialog, state);
    {
        if (const auto refused = RefusalOf(*state.fields, *state.extras, values)) {
            ::SetDlgItemTextW(dialog, kRefusalLine, Widen(refused->words).c_str());
            // Null for a radio field, whose buttons have ids of their own; then only the words are
            // shown and the focus stays.
            const HWND wrong = Control(dialog, kFieldControl + static_cast<int>(refused->field));
            if (wrong) {
                ::SetFocus(wrong);
                ::SendMessageW(wrong, EM_SETSEL, 0, -1);
            }
            return false;
        }
    }
    state.values = std::move(values);
    return true;
}

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores it, and some messages arrive before that, hence the null
    // checks below.
    auto* state = reinterpret_cast<State*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state = reinterpret_cast<State*>(lParam);
            // Set before Build, which scales the preview's side and gap by it.
            state->dpi = DialogDpi(dialog);
            // The temporary lives for this statement alone, so its device context is released
            // before the preview is made.
            CLayout(dialog, *state).Build();
            ShowPreview(dialog, *state);
            if (const HWND first = ::GetNextDlgTabItem(dialog, nullptr, FALSE)) ::SetFocus(first);
            return FALSE;  // the focus is set
        }
        case WM_DESTROY:
            if (state) state->shown.Reset();
            return FALSE;
        case WM_COMMAND: {
            if (!state) return FALSE;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == IDOK) {
                if (Accept(dialog, *state)) ::EndDialog(dialog, IDOK);
                return TRUE;
            }
            // Escape and the title bar's close button arrive here as well, as the dialog manager
            // turns them into IDCANCEL.
            if (id == IDCANCEL) {
                ::EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            const std::size_t count = state->fields->size();
            // Build makes this button only for a field whose browse function is set, so the call
            // below has something to run.
            if (id >= kFieldBrowse && static_cast<std::size_t>(id - kFieldBrowse) < count && code == BN_CLICKED) {
                const std::size_t i = static_cast<std::size_t>(id - kFieldBrowse);
                const HWND edit = Control(dialog, kFieldControl + static_cast<int>(i));
                // Nothing chosen leaves the field as it was. A new text makes the edit send
                // EN_CHANGE, which brings the preview up to date.
                if (const auto chosen = (*state->fields)[i].browse(dialog, platform::win32::WindowText(edit)))
                    ::SetWindowTextW(edit, Widen(*chosen).c_str());
                return TRUE;
            }
            if (id >= kFormButton && static_cast<std::size_t>(id - kFormButton) < state->extras->buttons.size() && code == BN_CLICKED) {
                // The button gets the values unchecked; RefusalOf runs only at OK.
                state->extras->buttons[static_cast<std::size_t>(id - kFormButton)].click(dialog, Values(dialog, *state));
                return TRUE;
            }
            // The Browse and extra buttons have returned by now, so BN_CLICKED here stands for a
            // check box or a radio button. The refusal goes because it spoke of the values before
            // this change.
            if (code == EN_CHANGE || code == CBN_SELCHANGE || code == BN_CLICKED) {
                ::SetDlgItemTextW(dialog, kRefusalLine, L"");
                ShowPreview(dialog, *state);
                return TRUE;
            }
            return FALSE;
        }
        default: return FALSE;
    }
}

}  // namespace

// Stops at the first wrong field, in the order shown. Text fields and check boxes always pass. If
// the lists differ in length, only the fields that have a value are looked at.
std::optional<Refusal> FieldRefusal(const std::vector<Field>& fields, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        const Field& f = fields[i];
        std::string name = f.label;
        // The label "Width:" is named as "Width" in the sentence.
        if (!name.empty() && name.back() == ':') name.pop_back();
        if (f.kind == FieldKind::kChoice || f.kind == FieldKind::kRadio) {
            // A radio field with nothing checked gives an empty string, which is refused here
            // unless that is itself a choice.
            if (std::find(f.choices.begin(), f.choices.end(), values[i]) == f.choices.end())
                return Refusal{name + ": \"" + values[i] + "\" is none of its choices", i};
            continue;
        }
        if (f.kind != FieldKind::kNumber) continue;
        const auto n = picture::ParseDecimal(values[i], 9);
        // Both ends count as inside: with 1 to 65535, 0 and 65536 are refused. Text that doesn't
        // parse gets the same words as a number out of range.
        if (n && *n >= f.low && *n <= f.high) continue;
        return Refusal{name + " is a whole number from " + std::to_string(f.low) + " to " + std::to_string(f.high), i};
    }
    return std::nullopt;
}

// The extras' check runs only once every field has passed, so it can count on numbers within their
// ranges and on known choices.
std::optional<Refusal> RefusalOf(const std::vector<Field>& fields, const FormExtras& extras, const std::vector<std::string>& values) {
    if (auto refused = FieldRefusal(fields, values)) return refused;
    return extras.check ? extras.check(values) : std::nullopt;
}

std::optional<std::vector<std::string>> AskFields(HWND owner, const std::string& title, const std::vector<Field>& fields,
                                                  const FormExtras& extras) {
    const std::vector<DWORD> memory = DialogTemplate(title);
    // Outlives the dialog, since the modal call below returns only after it has closed; Proc can
    // therefore keep a plain pointer to it.
    State state{&fields, &extras, {}, {}, 96, 0};
    const INT_PTR done = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), owner,
                                                   &Proc, reinterpret_cast<LPARAM>(&state));
    // Cancel and a dialog that couldn't be opened (-1) both end here. IDOK comes only after Accept
    // has filled state.values.
    if (done != IDOK) return std::nullopt;
    return state.values;
}

}  // namespace zelview::win32
