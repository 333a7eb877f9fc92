// Our dialog template as the bytes of a DLGTEMPLATEEX: the header with styles, size in
// dialog units, caption and font, then one DLGITEMTEMPLATEEX per control, each starting on
// a DWORD boundary, with the control's class as a predefined atom or a class name.
#include "platform/win32/Win32DialogWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "platform/win32/Utf16.h"

namespace platform::win32 {

namespace {

class CTemplateWriter {
public:
    void Word(unsigned v) {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Dword(std::uint32_t v) {
        Word(v & 0xFFFFu);
        Word(v >> 16);
    }
    void Short(int v) { Word(static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)))); }
    void Text(const std::string& utf8) {
        for (wchar_t c : Widen(utf8)) Word(static_cast<unsigned>(c));
        Word(0);
    }
    void Ordinal(unsigned atom) {
        Word(0xFFFF);
        Word(atom);
    }
    void Align() {
        while (m_bytes.size() % 4) m_bytes.push_back(0);
    }
    std::vector<std::uint32_t> Done() {
        Align();
        std::vector<std::uint32_t> out(m_bytes.size() / 4);
        std::memcpy(out.data(), m_bytes.data(), m_bytes.size());
        return out;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The predefined control classes' atoms.
constexpr unsigned kButtonAtom = 0x0080;
constexpr unsigned kEditAtom = 0x0081;
constexpr unsigned kStaticAtom = 0x0082;

DWORD ControlStyle(const ControlTemplate& c) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (c.style & kTabStop) style |= WS_TABSTOP;
    if (c.style & kGroup) style |= WS_GROUP;
    if (c.style & kBorder) style |= WS_BORDER;
    switch (c.kind) {
        case ControlKind::DefPushButton: style |= BS_DEFPUSHBUTTON; break;
        case ControlKind::PushButton: style |= BS_PUSHBUTTON; break;
        case ControlKind::Edit:
            style |= (c.style & kRightAlign) ? ES_RIGHT : ES_LEFT;
            if (c.style & kAutoHScroll) style |= ES_AUTOHSCROLL;
            if (c.style & kDigitsOnly) style |= ES_NUMBER;
            break;
        case ControlKind::UpDown:
            if (c.style & kSetBuddyInt) style |= UDS_SETBUDDYINT;
            if (c.style & kAutoBuddy) style |= UDS_AUTOBUDDY;
            if (c.style & kArrowKeys) style |= UDS_ARROWKEYS;
            if (c.style & kNoThousands) style |= UDS_NOTHOUSANDS;
            break;
        case ControlKind::Static:
            style |= SS_LEFT;
            // A status line shows a file name or a message as it is: '&' is no mnemonic there.
            if (c.id != kStaticId) style |= SS_NOPREFIX;
            break;
        case ControlKind::Icon: style |= SS_ICON; break;
    }
    return style;
}

}  // namespace

// The program icon's resource number, which the About box's icon control shows.
constexpr unsigned kIconResource = 128;

std::vector<std::uint32_t> BuildDialogTemplate(const DialogTemplate& tmpl) {
    CTemplateWriter w;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    if (tmpl.appWindow) {
        style |= WS_VISIBLE;
        exStyle |= WS_EX_APPWINDOW;
    }
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: the extended form
    w.Dword(0);      // help ID
    w.Dword(exStyle);
    w.Dword(style);
    w.Word(static_cast<unsigned>(tmpl.controls.size()));
    w.Short(0);  // at (0,0): the window centres the dialog itself
    w.Short(0);
    w.Short(tmpl.cx);
    w.Short(tmpl.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the standard dialog class
    w.Text(tmpl.caption);
    w.Word(static_cast<unsigned>(tmpl.fontPoints));
    w.Word(FW_NORMAL);
    w.Word(0);  // italic (a byte): no; character set (a byte): ANSI_CHARSET
    w.Text(tmpl.fontName);
    for (const auto& c : tmpl.controls) {
        w.Align();
        w.Dword(0);  // help ID
        w.Dword(0);  // extended style
        w.Dword(ControlStyle(c));
        w.Short(c.x);
        w.Short(c.y);
        w.Short(c.cx);
        w.Short(c.cy);
        w.Dword(static_cast<std::uint32_t>(c.id));  // a label's -1 as the resource compiler writes it
        switch (c.kind) {
            case ControlKind::DefPushButton:
            case ControlKind::PushButton: w.Ordinal(kButtonAtom); break;
            case ControlKind::Edit: w.Ordinal(kEditAtom); break;
            case ControlKind::Static:
            case ControlKind::Icon: w.Ordinal(kStaticAtom); break;
            case ControlKind::UpDown: w.Text("msctls_updown32"); break;
        }
        if (c.kind == ControlKind::Icon) {
            w.Ordinal(kIconResource);
        } else {
            w.Text(c.text);
        }
        w.Word(0);  // no creation data
    }
    return w.Done();
}

}  // namespace platform::win32
