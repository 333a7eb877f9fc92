#include "zelview/win32/Fields.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/Utf16.h"
#include "zelview/win32/Scoped.h"

namespace zelview::win32 {

namespace {

constexpr WORD kFirstEdit = 100, kPreviewId = 90, kSaidId = 91;
constexpr short kPreviewHeight = 96;  // dialog units
constexpr int kPreviewSide = 144;     // pixels: the larger side of each picture
constexpr int kLabelWidth = 90, kEditWidth = 160, kRow = 18, kMargin = 7;  // dialog units

// The template as words: DLGTEMPLATE, its items (each DLGITEMTEMPLATE on a DWORD boundary),
// classes given by their atoms, texts in UTF-16.
class CTemplate {
public:
    void Word(WORD w) { m_words.push_back(w); }
    void Text(const std::wstring& text) {
        for (const wchar_t c : text) m_words.push_back(static_cast<WORD>(c));
        m_words.push_back(0);
    }
    void Align() {
        if (m_words.size() % 2 != 0) m_words.push_back(0);
    }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const std::wstring& text) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (const short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
        Word(id);
        Word(0xFFFF);
        Word(atom);
        Text(text);
        Word(0);  // no creation data
    }
    const std::vector<WORD>& Words() const { return m_words; }

private:
    std::vector<WORD> m_words;
};

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

struct State {
    const std::vector<Field>* fields;
    std::vector<std::string> values;
    const PreviewOf* preview;
    CScopedBitmap shown;  // the preview's bitmap, as the picture control shows it
};

std::vector<std::string> Values(HWND dialog, const State& state) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < state.fields->size(); ++i)
        values.push_back(platform::win32::WindowText(::GetDlgItem(dialog, kFirstEdit + static_cast<int>(i))));
    return values;
}

// The preview as a bitmap: each picture scaled by a whole number up to kPreviewSide, see-through
// pixels over light gray.
HBITMAP BitmapOf(const Preview& p) {
    if (p.width == 0 || p.height == 0 || p.before.size() != std::size_t{p.width} * p.height * 4 || p.after.size() != p.before.size())
        return nullptr;
    const int scale = std::max(1, kPreviewSide / static_cast<int>(std::max(p.width, p.height)));
    const int w = static_cast<int>(p.width) * scale, h = static_cast<int>(p.height) * scale, gap = 8;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 2 * w + gap;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    auto* out = static_cast<std::uint8_t*>(bits);
    const int stride = (2 * w + gap) * 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2 * w + gap; ++x) {
            std::uint8_t* px = out + y * stride + x * 4;
            px[0] = px[1] = px[2] = 0xF0, px[3] = 0;
            if (x >= w && x < w + gap) continue;
            const auto& from = x < w ? p.before : p.after;
            const std::size_t sx = static_cast<std::size_t>((x < w ? x : x - w - gap) / scale), sy = static_cast<std::size_t>(y / scale);
            const std::uint8_t* c = &from[(sy * p.width + sx) * 4];
            const unsigned a = c[3];
            for (int k = 0; k < 3; ++k) px[2 - k] = static_cast<std::uint8_t>((c[k] * a + 0xCC * (255 - a)) / 255);
        }
    return bitmap;
}

void ShowPreview(HWND dialog, State& state) {
    if (!state.preview || !*state.preview) return;
    const auto made = (*state.preview)(Values(dialog, state));
    ::SetDlgItemTextW(dialog, kSaidId, platform::win32::Widen(made ? made->said : std::string()).c_str());
    CScopedBitmap bitmap(made ? BitmapOf(*made) : nullptr);
    ::SendDlgItemMessageW(dialog, kPreviewId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
    state.shown = std::move(bitmap);
}

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<State*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state = reinterpret_cast<State*>(lParam);
            for (std::size_t i = 0; i < state->fields->size(); ++i)
                ::SetDlgItemTextW(dialog, kFirstEdit + static_cast<int>(i), platform::win32::Widen((*state->fields)[i].value).c_str());
            ShowPreview(dialog, *state);
            return TRUE;
        }
        case WM_DESTROY:
            if (state) state->shown.Reset();
            return FALSE;
        case WM_COMMAND:
            if (HIWORD(wParam) == EN_CHANGE && state) {
                ShowPreview(dialog, *state);
                return TRUE;
            }
            if (LOWORD(wParam) == IDOK) {
                state->values = Values(dialog, *state);
                ::EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace

std::optional<std::vector<std::string>> AskFields(HWND owner, const std::string& title, const std::vector<Field>& fields,
                                                  const std::string& note, const PreviewOf& preview) {
    CTemplate t;
    const auto count = static_cast<short>(fields.size());
    const short width = kMargin * 3 + kLabelWidth + kEditWidth;
    const short noteHeight = note.empty() ? short{0} : short{kRow * 3};
    const short previewHeight = preview ? static_cast<short>(kPreviewHeight + kRow * 2) : short{0};
    const short height = static_cast<short>(kMargin * 2 + noteHeight + kRow * (count + 1) + 4 + previewHeight);
    t.Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    t.Word(static_cast<WORD>(count * 2 + 2 + (note.empty() ? 0 : 1) + (preview ? 2 : 0)));
    for (const short v : {short{0}, short{0}, width, height}) t.Word(static_cast<WORD>(v));
    t.Word(0);  // no menu
    t.Word(0);  // the dialog class
    t.Text(platform::win32::Widen(title));
    t.Word(9);
    t.Text(L"Segoe UI");
    if (!note.empty())
        t.Item(SS_LEFT, kMargin, kMargin, static_cast<short>(width - 2 * kMargin), static_cast<short>(noteHeight - 4), static_cast<WORD>(-1),
               kStatic, platform::win32::Widen(note));
    for (short i = 0; i < count; ++i) {
        const auto y = static_cast<short>(kMargin + noteHeight + kRow * i);
        t.Item(SS_LEFT, kMargin, static_cast<short>(y + 2), kLabelWidth, 10, static_cast<WORD>(-1), kStatic,
               platform::win32::Widen(fields[static_cast<std::size_t>(i)].label));
        t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, static_cast<short>(kMargin * 2 + kLabelWidth), y, kEditWidth, 12,
               static_cast<WORD>(kFirstEdit + i), kEdit, L"");
    }
    if (preview) {
        const auto top = static_cast<short>(kMargin + noteHeight + kRow * count);
        t.Item(SS_BITMAP, kMargin, top, static_cast<short>(width - 2 * kMargin), static_cast<short>(kPreviewHeight - 4), kPreviewId, kStatic, L"");
        t.Item(SS_LEFT, kMargin, static_cast<short>(top + kPreviewHeight), static_cast<short>(width - 2 * kMargin),
               static_cast<short>(kRow * 2 - 4), kSaidId, kStatic, L"");
    }
    const auto buttons = static_cast<short>(kMargin + noteHeight + kRow * count + 4 + previewHeight);
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, static_cast<short>(width - kMargin * 2 - 100), buttons, 50, 14, IDOK, kButton, L"OK");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, static_cast<short>(width - kMargin - 50), buttons, 50, 14, IDCANCEL, kButton, L"Cancel");
    // DLGTEMPLATE must sit on a DWORD boundary: a vector of DWORDs holds the words.
    std::vector<DWORD> memory((t.Words().size() + 1) / 2);
    std::memcpy(memory.data(), t.Words().data(), t.Words().size() * sizeof(WORD));
    State state{&fields, {}, &preview, {}};
    const INT_PTR done = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), owner,
                                                   &Proc, reinterpret_cast<LPARAM>(&state));
    if (done != IDOK) return std::nullopt;
    return state.values;
}

}  // namespace zelview::win32
