#pragma once
// What the files of zelview.exe's frame share: its child windows' ids, its timers, its messages,
// and small helpers. Private to the frame's files.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "picture/Decimal.h"
#include "picture/Png.h"
#include "zelview/core/Commands.h"
#include "zelview/core/Job.h"
#include "zelview/core/PaletteMove.h"
#include "zelview/win32/DialogParts.h"
#include "zelview/win32/Scoped.h"

namespace zelview::win32::frame {
inline constexpr const wchar_t* kClass = L"zelview.frame";
// The window's first size, in pixels at 100 %.
inline constexpr int kWindowWidth = 900, kWindowHeight = 640;
inline constexpr int kGridId = 1, kStatusId = 2, kSwatchesId = 3, kToolbarId = 4, kFpsId = 5;
inline constexpr UINT_PTR kPaintTimer = 1, kMotionTimer = 2, kWatchTimer = 4;
// A change to the shown file seen during a job is looked at again this long after.
inline constexpr UINT kWatchTick = 300;


inline constexpr UINT kJobEnded = WM_APP + 1;           // the job's thread: the work has returned
inline constexpr UINT kFolderChanged = WM_APP + 2;      // a watch's thread: its folder changed (wParam: which)
inline constexpr WPARAM kShownFolder = 1, kPaintFolder = 2;
inline constexpr const wchar_t* kProgressClass = L"zelview.progress";
inline constexpr int kCancelId = 2;
inline constexpr int kFirstAnswer = 1000;  // a task dialog's first button of answers

// A whole number of `text`, from `least` to `most`; nothing for anything else.
inline std::optional<std::uint32_t> Number(const std::string& text, std::uint32_t least, std::uint32_t most) {
    const auto n = picture::ParseDecimal(text, 9);
    if (!n || *n < least || *n > most) return std::nullopt;
    return *n;
}

// The dithers as the drop-down lists name them, in the core's order, and the one a name is.
inline std::vector<std::string> DitherChoices() {
    std::vector<std::string> names;
    for (const picture::Dither d : CMoveToPalette::Dithers()) names.push_back(CMoveToPalette::DitherName(d));
    return names;
}

inline picture::Dither DitherOf(const std::string& chosen) {
    for (const picture::Dither d : CMoveToPalette::Dithers())
        if (CMoveToPalette::DitherName(d) == chosen) return d;
    return picture::Dither::kNone;
}

// The progress window's own: Cancel asks the job to stop.
inline LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == kCancelId) {
        if (auto* job = reinterpret_cast<CJob*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))) job->Cancel();
        return 0;
    }
    if (msg == WM_CLOSE) {
        if (auto* job = reinterpret_cast<CJob*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))) job->Cancel();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}
// ms between looks at the paint folder besides its watch's (a save the system did not tell).
inline constexpr UINT kPaintTick = 1000;

inline std::wstring ExePath() {
    std::wstring path(32768, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// A DIB of 8 bits with the palette, bottom-up as CF_DIB is read: what a paint program that
// takes no PNG pastes.
inline HGLOBAL DibOf(const picture::PngPicture& picture) {
    const std::size_t w = picture.width, h = picture.height;
    const std::size_t stride = (w + 3) & ~std::size_t{3};
    const std::size_t size = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + stride * h;
    CScopedGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, size));
    const CLocked<std::uint8_t> locked(memory);
    auto* bytes = locked.Get();
    if (!bytes) return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = static_cast<LONG>(w);
    header.biHeight = static_cast<LONG>(h);
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biClrUsed = 256;
    std::memcpy(bytes, &header, sizeof header);
    auto* colours = bytes + sizeof header;
    for (std::size_t i = 0; i < 256; ++i) {
        const RGBQUAD q{picture.colours[3 * i + 2], picture.colours[3 * i + 1], picture.colours[3 * i], 0};
        std::memcpy(colours + i * sizeof q, &q, sizeof q);
    }
    std::uint8_t* rows = colours + 256 * sizeof(RGBQUAD);
    std::memset(rows, 0, stride * h);
    for (std::size_t y = 0; y < h; ++y) std::memcpy(rows + (h - 1 - y) * stride, &picture.samples[y * w], w);
    return memory.Release();
}


inline std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The window's DPI where Windows can tell it (10, version 1607 on), else the system's.
inline UINT DpiOf(HWND hwnd) { return DialogDpi(hwnd); }
using win32::Scaled;

}  // namespace zelview::win32::frame
