#pragma once
// zelview.exe's Help and About windows. Help is resizable and scrolls: the core's words on
// the mouse and keys above, every command with its keys in a table below. About shows the
// icon, the version, the licence and the notices of the libraries the program is made with.
#include <windows.h>

#include <string>

namespace zelview::win32 {

void ShowHelpWindow(HWND owner);
void ShowAboutWindow(HWND owner, const std::string& about);
// The licence and the notices of the libraries in zelview.exe, as the packages carry them
// (made at build time from their files).
const char* AboutNotices();

// Their controls' ids, for their tests.
inline constexpr int kHelpWords = 100, kHelpTable = 101, kAboutIcon = 110, kAboutWords = 111, kAboutNotices = 112;

}  // namespace zelview::win32
