#pragma once
// Helpers for tests: a scratch folder that is the current directory while a test runs
// (numbered series lie in the current directory), and whole-file reads and writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/ToolDlg.h"
#include "platform/HeadlessWindow.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// A small file system (tmpfs) mounted on a folder, to see what a full or read-only disk does
// (root writes through permission bits, not through a read-only mount). Needs root;
// Mounted() is false where it cannot be had, and the test then skips with the reason.
class SmallDisk {
public:
    // A read-only disk is filled first with `files` (name, bytes), then made read-only.
    SmallDisk(const std::filesystem::path& where, std::size_t bytes,
              const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& readOnlyFiles = {});
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }

private:
    std::filesystem::path m_where;
    bool m_mounted = false;
    std::string m_why;
};

#define SKIP_UNLESS_MOUNTED(disk) \
    if (!(disk).Mounted()) GTEST_SKIP() << "no small disk for this test: " << (disk).Why()

// Skips the rest of a test on Windows, which lacks what it needs (symbolic links that any
// user may make, device files, permission bits, terminals).
#ifdef _WIN32
#define SKIP_ON_WINDOWS(why) GTEST_SKIP() << "not on Windows: " << (why)
#else
#define SKIP_ON_WINDOWS(why) static_cast<void>(0)
#endif

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
// A named pipe: opening it for reading would wait for a writer that never comes. Windows has
// no pipes among files; there a folder of that name stands in, which is no regular file either.
void MakeFifo(const std::filesystem::path& path);
// A fresh folder under the system's temporary folder, named prefix + six random characters.
std::filesystem::path MakeScratchFolder(const std::string& prefix);
Bytes ReadFile(const std::filesystem::path& path);
bool Exists(const std::filesystem::path& path);

// A bank laid out as zelmerge lays it out: header, table, images back to back.
Bytes MakeBank(std::uint16_t width, std::uint16_t height, const std::vector<Bytes>& images);
// A bank of `count` sprites of 32 x 32, eight drawn ones repeated: the viewer benches' banks.
Bytes MakeSpriteBank(std::size_t count);

// A 256-colour RIFF palette file of 1048 bytes; entry i is red i, green 255 - i, blue i / 2,
// flags 0x55.
Bytes MakePalette();

// The texts of the boxes a headless window showed, in order.
std::vector<std::string> BoxTexts(const platform::CHeadlessWindow& window);

// Clicks into an edit, selects its text, types over it (an empty text: backspace) and
// leaves it with Tab, as a user changes a field.
void TypeAndLeave(platform::CHeadlessWindow& window, int id, const std::string& text);

// A dialog opened on a headless window, as the program opens it.
template <class Dlg>
struct Session {
    Dlg dlg;
    platform::CHeadlessWindow wnd{dlg.Resources().mainDialog, dlg};
    std::string Text(int id) const { return wnd.GetText(id); }
};

}  // namespace testing_support
