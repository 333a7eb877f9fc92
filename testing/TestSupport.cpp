/*
 * Gives tests throwaway folders and small disks, reads and writes whole files, and builds sprite
 * banks and palettes in memory. TempDir moves the whole process into a fresh folder and back, so
 * several of them must nest and end in reverse order. A helper that fails records a non-fatal test
 * failure and the test runs on, while SmallDisk keeps its reason for the test to ask. The bank and
 * palette builders only return bytes, which WriteFile can put on disk.
 */
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "zel/ZelFormat.h"

namespace testing_support {

std::filesystem::path MakeScratchFolder(const std::string& prefix) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        // create_directory returns false for a folder that already exists, so a name in use leads
        // to another attempt and is never shared.
        if (std::filesystem::create_directory(temp / name, ec)) return temp / name;
    }
    ADD_FAILURE() << "cannot make a scratch folder in " << temp;
    return {};
}

TempDir::TempDir() {
    m_path = MakeScratchFolder("zeltest.");
    // Must be read before the change of directory, since the destructor goes back to it.
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Leaves the folder first, because Windows does not remove a current directory. The error
    // codes keep these calls from throwing out of the destructor.
    std::filesystem::current_path(m_previous, ec);
    // Make everything removable again: tests take write permission away.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Deleting an entry on POSIX needs write permission on its folder, not on the file, so
        // only folders are changed. It happens before the increment, which then can descend into
        // the folder.
        if (it->is_directory(ec)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                               std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

SmallDisk::SmallDisk(const std::filesystem::path& where, std::size_t bytes,
                     const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& readOnlyFiles)
    : m_where(where) {
    std::filesystem::create_directories(where);
#ifdef _WIN32
    (void)bytes;
    (void)readOnlyFiles;
    m_why = "Windows has no tmpfs";
#else
    if (::geteuid() != 0) {
        m_why = "mounting a tmpfs needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        m_why = std::string("mount failed: ") + std::strerror(errno);
        return;
    }
    // Set before the files are written, so that the destructor unmounts the disk from here on.
    m_mounted = true;
    if (!readOnlyFiles.empty()) {
        for (const auto& [name, content] : readOnlyFiles) WriteFile(where / name, content);
        // The remount changes the flags of the same tmpfs and keeps its files, so filling has to
        // come first.
        if (::mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) != 0) {
            m_why = std::string("remount read-only failed: ") + std::strerror(errno);
            ::umount2(where.c_str(), MNT_DETACH);
            // Already detached here, so the destructor must not unmount the folder a second time.
            m_mounted = false;
        }
    }
#endif
}

void MakeFifo(const std::filesystem::path& path) {
#ifdef _WIN32
    if (!std::filesystem::create_directory(path)) ADD_FAILURE() << "cannot make the folder " << path;
#else
    if (::mkfifo(path.c_str(), 0644) != 0) ADD_FAILURE() << "cannot make the pipe " << path;
#endif
}

SmallDisk::~SmallDisk() {
#ifndef _WIN32
    if (m_mounted) ::umount2(m_where.c_str(), MNT_DETACH);
#endif
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check reports it too.
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

Bytes MakeSpriteBank(std::size_t count) {
    std::vector<Bytes> eight;
    for (unsigned k = 0; k < 8; ++k) {
        Bytes img(32 * 32, 0);
        for (std::size_t y = 0; y < 32; ++y)
            for (std::size_t x = 0; x < 32; ++x)
                if ((static_cast<double>(x) - 16.0) * (static_cast<double>(x) - 16.0) +
                        (static_cast<double>(y) - 16.0) * (static_cast<double>(y) - 16.0) <
                    150)
                    img[y * 32 + x] = static_cast<std::uint8_t>(1 + (x + y + k) % 250);
        eight.push_back(img);
    }
    std::vector<Bytes> images;
    for (std::size_t k = 0; k < count; ++k) images.push_back(eight[k % 8]);
    return MakeBank(32, 32, images);
}

// Each image must hold at least width * height bytes, row by row. Header and table space is
// reserved first, so the file's size before an image is appended is that image's offset.
Bytes MakeBank(std::uint16_t width, std::uint16_t height, const std::vector<Bytes>& images) {
    const auto count = static_cast<std::uint32_t>(images.size());
    Bytes file(zel::kHeaderSize + zel::kTableEntrySize * count);
    Bytes record(std::size_t{width} + zel::kSpanHeaderSize);
    for (std::uint32_t k = 0; k < count; ++k) {
        const auto at = static_cast<std::uint32_t>(file.size());
        // Stores the offset lowest byte first: 0x1234 becomes 34 12 00 00.
        for (std::size_t b = 0; b < 4; ++b) file[zel::kHeaderSize + 4 * k + b] = static_cast<std::uint8_t>(at >> (8 * b));
        for (std::size_t r = 0; r < height; ++r) {
            const std::span<const std::uint8_t> row(images[k].data() + r * width, width);
            const std::size_t n = zel::EncodeRow(row, record);
            file.insert(file.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
    // Written last, because the header takes the final file size.
    zel::WriteHeader({static_cast<std::uint32_t>(file.size()), width, height, count},
                     std::span<std::uint8_t, zel::kHeaderSize>(file.data(), zel::kHeaderSize));
    return file;
}

Bytes MakePalette() {
    // Sizes are little-endian and fixed for 256 entries: 24 bytes here plus 1024 make 1048. The
    // RIFF size 0x0410 (1040) leaves out the first 8 bytes, and the data size 0x0404 (1028) is 4
    // bytes plus the entries.
    Bytes p = {'R', 'I', 'F', 'F', 0x10, 0x04, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a', 0x04, 0x04, 0, 0, 0x00, 0x03, 0x00, 0x01};
    for (int i = 0; i < 256; ++i) {
        p.insert(p.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i / 2), 0x55});
    }
    return p;
}

void TypeAndLeave(platform::CHeadlessWindow& window, int id, const std::string& text) {
    window.Focus(id);
    window.SelectAll(id);
    // Typing an empty string would delete nothing, so backspace removes the selection instead.
    window.Type(id, text.empty() ? "\b" : text);
    window.Tab();
}

std::vector<std::string> BoxTexts(const platform::CHeadlessWindow& window) {
    std::vector<std::string> texts;
    for (const auto& box : window.Boxes()) texts.push_back(box.spec.text);
    return texts;
}

}  // namespace testing_support
