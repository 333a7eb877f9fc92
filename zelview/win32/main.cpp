// zelview.exe: the viewer and editor of banks on Windows.
//   zelview.exe [--palette FILE] [FILE]   shows FILE (a bank, a PCX or a PNG file)
//   zelview.exe --register | --unregister the per-user file association (see Register.h)
//   zelview.exe --help | --version
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "io/FileIo.h"
#include "platform/win32/Utf16.h"
#include "tool/Version.h"
#include "zelview/win32/Register.h"
#include "zelview/win32/ViewerFrame.h"

namespace {

constexpr const char* kUsage =
    "Usage: zelview.exe [FILE] [--palette FILE]\n"
    "       zelview.exe --register | --unregister\n"
    "Shows, edits and plays ZEL banks, raw series, PCX and PNG files in their colours.\n"
    "  --palette FILE  the colours: a palette file of any format the tools read\n"
    "  --register      .zel files open with this zelview for the current user, and it stands in\n"
    "                  Open with for .pcx and .png\n"
    "  --unregister    takes away what --register made\n"
    "                  (each leaves another copy's association, while that copy is there)\n"
    "  --help          this text; --version: the version\n"
    "zelview Help (F1) lists the keys.";

// Words for a program without a console: to the output it was given, or else to the console
// it was started from, if any.
void Say(const std::string& text, DWORD which = STD_ERROR_HANDLE) {
    HANDLE out = ::GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE) {
        if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
        out = ::GetStdHandle(which);
    }
    const HANDLE err = out;
    DWORD written = 0;
    const std::string line = text + "\n";
    ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::wstring ExePath() {
    std::wstring path(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    using platform::win32::Narrow;
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::wstring> args(argv + 1, argv + argc);
    ::LocalFree(argv);
    std::string error;
    if (args.size() == 1 && (args[0] == L"--help" || args[0] == L"-h")) {
        Say(kUsage, STD_OUTPUT_HANDLE);
        return 0;
    }
    if (args.size() == 1 && (args[0] == L"--version" || args[0] == L"-v")) {
        Say(std::string("zelview ") + tool::kVersion, STD_OUTPUT_HANDLE);
        return 0;
    }
    if (args.size() == 1 && (args[0] == L"--register" || args[0] == L"--unregister")) {
        std::string note;
        const bool done = args[0] == L"--register" ? zelview::win32::RegisterFiles(ExePath(), error, &note)
                                                   : zelview::win32::UnregisterFiles(ExePath(), error, &note);
        if (!done) Say("zelview: " + error);
        if (!note.empty()) Say("zelview: " + note);
        return done ? 0 : 1;
    }
    std::string palette, file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == L"--palette" && i + 1 < args.size()) palette = Narrow(args[++i]);
        else if (file.empty()) file = Narrow(args[i]);
    }
    zelview::win32::CViewerFrame frame;
    frame.quitWhenClosed = true;
    if (!frame.Create(show)) return 1;
    // The palette given, else the one chosen last (quietly passed over when it is gone).
    if (palette.empty()) {
        const std::string last = frame.Settings().Palette();
        if (!last.empty() && tool::IsRegularFile(last)) frame.LoadPalette(last);
    } else {
        frame.LoadPalette(palette);
    }
    if (!file.empty()) frame.Open(file);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (::TranslateAcceleratorW(frame.Handle(), frame.Accelerators(), &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
