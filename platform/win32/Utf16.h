/*
 * Converts text in two passes, the first asking the system for the length and the second filling a
 * string of exactly that size; the window text reader ends in the same conversion.
 */
#pragma once
// UTF-8 inside, UTF-16 at the Windows interfaces.
#include <windows.h>

#include <string>

namespace platform::win32 {

inline std::wstring Widen(const std::string& s) {
    // A zero length makes the system call fail, so empty input returns early.
    if (s.empty()) return {};
    const int size = static_cast<int>(s.size());
    // With an explicit byte count no terminator is counted, so the two bytes of "é" give n = 1.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), size, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s.data(), size, w.data(), n);
    return w;
}

inline std::string Narrow(const wchar_t* w, std::size_t length) {
    if (length == 0) return {};
    const int size = static_cast<int>(length);
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, size, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w, size, s.data(), n, nullptr, nullptr);
    return s;
}

inline std::string Narrow(const std::wstring& w) { return Narrow(w.data(), w.size()); }

// A window's text.
inline std::string WindowText(HWND hwnd) {
    if (!hwnd) return {};
    // One extra place holds the terminator: "abc" needs 4, and got is 3.
    std::wstring w(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    const int got = ::GetWindowTextW(hwnd, w.data(), static_cast<int>(w.size()));
    return Narrow(w.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}

}  // namespace platform::win32
