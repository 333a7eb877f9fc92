// A stand-in for a paint program in the window tests: it changes the first pixel of an
// indexed PNG to another index and saves the file, in place (inplace) or as a new file
// renamed over it (rename), as paint programs do one or the other.
//   paint_stand_in inplace|rename FILE
#include <windows.h>

#include <string>
#include <vector>

#include "io/FileIo.h"
#include "picture/Png.h"
#include "platform/win32/Utf16.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring mode = argv[1];
    const std::string path = platform::win32::Narrow(argv[2]);
    const auto file = tool::ReadWholeFile(path);
    if (!file) return 1;
    picture::PngPicture picture;
    std::string why;
    if (!picture::ReadPng(file->Bytes(), {}, picture, why) || picture.colour || picture.samples.empty()) return 1;
    picture.samples[0] = picture.samples[0] == 1 ? 2 : 1;
    std::vector<std::uint8_t> png;
    if (!picture::WriteIndexedPng(picture.samples, picture.width, picture.height, picture.colours, true, png)) return 1;
    const std::wstring target = argv[2];
    const std::wstring written = mode == L"rename" ? target + L".new" : target;
    const HANDLE h = ::CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD done = 0;
    const bool ok = ::WriteFile(h, png.data(), static_cast<DWORD>(png.size()), &done, nullptr) && done == png.size();
    ::CloseHandle(h);
    if (!ok) return 1;
    if (mode == L"rename" && !::MoveFileExW(written.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return 1;
    return 0;
}
