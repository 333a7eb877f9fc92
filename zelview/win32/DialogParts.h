#pragma once
// What zelview.exe's dialogs of their own share: a dialog's frame made in memory in the
// system's dialog font, and the measures that lay its controls out from that font at the
// window's DPI (dialog units, the width of words, wrapped text), so that no words are cut.
#include <windows.h>

#include <string>
#include <vector>

namespace zelview::win32 {

// The frame alone, titled `title`: its controls are made when it opens (WM_INITDIALOG).
// `resizable`: with a sizing border and Maximize.
std::vector<DWORD> DialogTemplate(const std::string& title, bool resizable = false);
// The window's DPI where Windows can tell it, else the system's.
UINT DialogDpi(HWND hwnd);
inline int Scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), 96); }

class CDialogParts {
public:
    explicit CDialogParts(HWND dialog);
    ~CDialogParts();
    CDialogParts(const CDialogParts&) = delete;
    CDialogParts& operator=(const CDialogParts&) = delete;

protected:
    // Dialog units across and down, in pixels.
    int X(int units) const;
    int Y(int units) const;
    int Width(const std::wstring& text) const;
    // The height of `text` wrapped at `width`.
    int Wrapped(const std::wstring& text, int width) const;
    int ButtonWidth(const std::wstring& text) const;
    // A check box's or a radio button's box and the gap after it.
    int BoxWidth() const;
    int TextHeight() const { return m_textHeight; }
    // A row of a text field, a button or a drop-down list.
    int RowHeight() const;
    HWND Make(const wchar_t* kind, const std::wstring& text, DWORD style, int x, int y, int w, int h, int id, DWORD ex = 0) const;
    // The buttons of `texts` with `ids`, right-aligned to `right` at `y`, the first the default.
    void Buttons(const std::vector<std::wstring>& texts, const std::vector<int>& ids, int right, int y) const;
    // The screen's work area that the dialog's owner is on.
    RECT WorkArea() const;
    // A client area `height` tall, made to fit the work area: the control `stretch` made shorter
    // (to `least` at most) and the controls under it moved up. The height that fits.
    int Fit(int stretch, int height, int least) const;
    // The dialog sized to a client area of `width` x `height`, over its owner, within the
    // work area.
    void Place(int width, int height) const;

    HWND m_dialog;

private:
    HFONT m_font = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    int m_textHeight = 0;
};

}  // namespace zelview::win32
