#pragma once
// Helpers for tests: a scratch folder that is the current directory while a test runs
// (numbered series lie in the current directory), and whole-file reads and writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ToolDlg.h"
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

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);
bool Exists(const std::filesystem::path& path);

// A bank laid out as zelmerge lays it out: header, table, images back to back.
Bytes MakeBank(std::uint16_t width, std::uint16_t height, const std::vector<Bytes>& images);

// The texts of the boxes a headless window showed, in order.
std::vector<std::string> BoxTexts(const platform::CHeadlessWindow& window);

// A dialog opened on a headless window, as the program opens it.
template <class Dlg>
struct Session {
    Dlg dlg;
    platform::CHeadlessWindow wnd{dlg.Resources().mainDialog, dlg};
    std::string Text(int id) const { return wnd.GetText(id); }
};

}  // namespace testing_support
