/*
 * Builds and runs two modal dialogs. Each Show function hands a template in memory to Windows, and
 * the dialog procedure adds the controls on WM_INITDIALOG, measures their text and then sizes the
 * window round them. A layout object is made afresh for the message at hand, so what must outlast
 * a message is kept with the window: Help finds its controls again by id, and About keeps a
 * pointer to its state in DWLP_USER.
 */
#include "zelview/win32/HelpWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "platform/win32/Utf16.h"
#include "zelview/core/Commands.h"
#include "zelview/win32/DialogParts.h"

namespace zelview::win32 {

using platform::win32::Widen;

namespace {

constexpr int kIconResource = 128;
const wchar_t* const kHelpColumns[] = {L"Menu", L"Command", L"Keys"};

// The edit control's line ends.
std::wstring Lines(const std::string& text) {
    // A multi-line edit control breaks a line only at CR LF, so "a\nb" becomes "a\r\nb". The text
    // must come with bare \n, for an existing \r\n would get a second \r.
    std::wstring out;
    for (const wchar_t c : Widen(text)) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

// Build runs once, when the dialog starts, and Arrange again at each change of size. Arrange looks
// the controls up by id, so a temporary object made for one message is enough.
class CHelpLayout : public CDialogParts {
public:
    explicit CHelpLayout(HWND dialog) : CDialogParts(dialog) {}
    void Build() {
        // The 10 by 10 size here and for the table is a placeholder until Arrange runs.
        Make(WC_EDITW, Lines(HelpIntro() + "\nA * marks a command for a bank open for editing."),
             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, 0, 0, 10, 10, kHelpWords, WS_EX_CLIENTEDGE);
        const HWND list = Make(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP, 0, 0, 10, 10, kHelpTable, WS_EX_CLIENTEDGE);
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        const std::vector<HelpRow> rows = HelpRows();
        // Each column starts at its heading's width and grows to its widest cell. Commands are
        // measured with the " *" whether they carry it or not, so the mark always has room.
        int widths[3] = {Width(kHelpColumns[0]), Width(kHelpColumns[1]), Width(kHelpColumns[2])};
        for (const HelpRow& r : rows) {
            widths[0] = std::max(widths[0], Width(Widen(r.menu)));
            widths[1] = std::max(widths[1], Width(Widen(r.command + " *")));
            widths[2] = std::max(widths[2], Width(Widen(r.keys)));
        }
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.cx = widths[c] + X(12);
            // The structure's text pointer is not const because it also serves for reading a
            // column back; inserting one does not write through it.
            column.pszText = const_cast<wchar_t*>(kHelpColumns[c]);
            column.iSubItem = c;
            ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The strings are held in an array because the messages below take pointers into them;
            // the list view keeps its own copy of the text.
            std::wstring cells[3] = {Widen(rows[i].menu), Widen(rows[i].command + (rows[i].editing ? " *" : "")), Widen(rows[i].keys)};
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = cells[0].data();
            // Inserting an item fills only the first column. The index it returns is the row the
            // other two columns are then set on.
            const auto row = ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            for (int c = 1; c < 3; ++c) {
                LVITEMW sub{};
                sub.iSubItem = c;
                sub.pszText = cells[c].data();
                ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
            }
        }
        // With IDCANCEL as its id the button sends the same command as Escape and the title bar's
        // close box.
        Make(L"BUTTON", L"Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, ButtonWidth(L"Close"), Y(14), IDCANCEL);
        // As wide as the table, as tall as the work area lets, up to its rows.
        const RECT work = WorkArea();
        // The three columns with the padding each was given, then the vertical scroll bar and a
        // little for the borders, so that no horizontal scrolling is needed unless the cap below
        // cuts in.
        const int tableWidth = widths[0] + widths[1] + widths[2] + 3 * X(12) + ::GetSystemMetrics(SM_CXVSCROLL) + X(4);
        const int width = std::min<int>(std::max(tableWidth, X(320)) + 2 * X(7), (work.right - work.left) * 9 / 10);
        const int height = std::min<int>(Y(360), (work.bottom - work.top) * 9 / 10);
        Place(width, height);
        // Called outright, so the controls leave their placeholder sizes even if placing the
        // window sent no WM_SIZE.
        Arrange();
    }
    // The words above, the table in the rest, Close at the bottom right.
    void Arrange() const {
        RECT client{};
        ::GetClientRect(m_dialog, &client);
        const int margin = X(7), button = Y(14), close = ButtonWidth(L"Close");
        const int inner = std::max(0, static_cast<int>(client.right) - 2 * margin);
        // Three margins: above the words, above the button and below it. With a client height of
        // 500, a margin of 10, a button of 20 and a gap of 5, body is 450, the words get 180 and
        // the table 265; the table ends at 460 and the button starts at 470. The clamps to 0 keep
        // a very small window from giving negative sizes.
        const int body = std::max(0, static_cast<int>(client.bottom) - 3 * margin - button);
        const int words = body * 2 / 5;
        ::MoveWindow(::GetDlgItem(m_dialog, kHelpWords), margin, margin, inner, words, TRUE);
        ::MoveWindow(::GetDlgItem(m_dialog, kHelpTable), margin, margin + words + Y(4), inner, std::max(0, body - words - Y(4)), TRUE);
        ::MoveWindow(::GetDlgItem(m_dialog, IDCANCEL), client.right - margin - close, client.bottom - margin - button, close, button, TRUE);
    }
};

INT_PTR CALLBACK HelpProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            CHelpLayout(dialog).Build();
            // The words from their start, none chosen; the table to move in with the keys.
            ::SendDlgItemMessageW(dialog, kHelpWords, EM_SETSEL, 0, 0);
            ::SetFocus(::GetDlgItem(dialog, kHelpTable));
            // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control
            // itself.
            return FALSE;
        case WM_SIZE:
            CHelpLayout(dialog).Arrange();
            return TRUE;
        case WM_COMMAND:
            // The dialog manager sends IDOK for Enter when it knows of no default button, so that
            // closes the window too.
            if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
                ::EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

// Lives on ShowAboutWindow's stack for as long as the modal dialog runs. The words are borrowed;
// the icon is loaded on WM_INITDIALOG and destroyed on WM_DESTROY.
struct About {
    const std::string* words;
    HICON icon = nullptr;
};

INT_PTR CALLBACK AboutProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, such as
    // WM_SETFONT.
    auto* about = reinterpret_cast<About*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            about = reinterpret_cast<About*>(lParam);
            class CParts : public CDialogParts {
            public:
                using CDialogParts::CDialogParts;
                void Build(About& a) {
                    const int margin = X(7), side = Scaled(48, DialogDpi(m_dialog));
                    const int whole = X(300);
                    // Loaded without LR_SHARED, so it is this dialog's to destroy: the static
                    // control does not take it over. If loading fails the icon's place stays
                    // blank.
                    a.icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, side,
                                                             side, LR_DEFAULTCOLOR));
                    const HWND icon = Make(L"STATIC", L"", SS_ICON | SS_REALSIZEIMAGE, margin, margin, side, side, kAboutIcon);
                    if (a.icon) ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(a.icon), 0);
                    const std::wstring words = Widen(*a.words + "\n\nFree software under the MIT licence. The notices of the "
                                                                "libraries it is made with:");
                    // Icon, gap and text together are as wide as the notices: with whole 600, side
                    // 48 and a gap of 14, the text gets 538.
                    const int textX = margin + side + X(7), textWidth = whole - side - X(7);
                    // The height depends on where the lines wrap, so it is measured at the final
                    // width before the control is made.
                    const int h = Wrapped(words, textWidth);
                    Make(L"STATIC", words, SS_LEFT | SS_NOPREFIX, textX, margin, textWidth, h, kAboutWords);
                    // The notices start below the taller of the text and the icon, so short words
                    // cannot let them overlap the icon.
                    int y = margin + std::max(h, side) + Y(6);
                    const int notices = Y(150);
                    const HWND edit = Make(WC_EDITW, L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, margin, y,
                                           whole, notices, kAboutNotices, WS_EX_CLIENTEDGE);
                    // Longer than an edit control takes by default; shown from its start.
                    ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
                    ::SetWindowTextW(edit, Lines(AboutNotices()).c_str());
                    ::SendMessageW(edit, EM_SETSEL, 0, 0);
                    y += notices + Y(6);
                    Buttons({L"OK"}, {IDOK}, margin + whole, y);
                    Place(whole + 2 * margin, Fit(kAboutNotices, y + Y(14) + margin, 4 * TextHeight()));
                }
            };
            CParts(dialog).Build(*about);
            ::SetFocus(::GetDlgItem(dialog, IDOK));
            return FALSE;
        }
        case WM_DESTROY:
            // The state is still alive here, as the modal call returns only after the window is
            // destroyed.
            if (about && about->icon) ::DestroyIcon(about->icon);
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(dialog, IDOK);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace

void ShowHelpWindow(HWND owner) {
    // The vector must live until the modal call returns. Its DWORD elements give the alignment a
    // dialog template needs.
    const std::vector<DWORD> memory = DialogTemplate("zelview Help", true);
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), owner, &HelpProc, 0);
}

void ShowAboutWindow(HWND owner, const std::string& words) {
    const std::vector<DWORD> memory = DialogTemplate("About zelview");
    About about{&words, nullptr};
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), owner, &AboutProc,
                              reinterpret_cast<LPARAM>(&about));
}

}  // namespace zelview::win32
