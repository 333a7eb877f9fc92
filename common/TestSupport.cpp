/*
 * Backs tests with real files; a failed set-up, read or write goes through ADD_FAILURE, which
 * marks the test failed but lets it run on. TempDir changes the current directory of the whole
 * process for its lifetime, so relative names given to WriteFile, ReadFile and Exists land in its
 * folder, and nested instances must end in reverse order. MakeBank builds a bank in memory, which
 * a test can alter before writing it out.
 */
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "zel/ZelFormat.h"

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp overwrites the X characters in this string, which is why the path is taken from it
    // only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "zeltest.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    m_path = pattern;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

TempDir::~TempDir() {
    // The error_code overloads keep a failed cleanup from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    // Make everything removable again: tests take write permission away.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                               std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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

// The table starts blank: each offset is filled in once its image's place is known, and the header
// is written last because it carries the total size. Each image must hold width * height bytes.
Bytes MakeBank(std::uint16_t width, std::uint16_t height, const std::vector<Bytes>& images) {
    const auto count = static_cast<std::uint32_t>(images.size());
    Bytes file(zel::kHeaderSize + zel::kTableEntrySize * count);
    Bytes record(std::size_t{width} + zel::kSpanHeaderSize);
    for (std::uint32_t k = 0; k < count; ++k) {
        const auto at = static_cast<std::uint32_t>(file.size());
        // Offsets are stored low byte first: 300 becomes 2c 01 00 00.
        for (std::size_t b = 0; b < 4; ++b) file[zel::kHeaderSize + 4 * k + b] = static_cast<std::uint8_t>(at >> (8 * b));
        for (std::size_t r = 0; r < height; ++r) {
            const std::span<const std::uint8_t> row(images[k].data() + r * width, width);
            const std::size_t n = zel::EncodeRow(row, record);
            file.insert(file.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
    zel::WriteHeader({static_cast<std::uint32_t>(file.size()), width, height, count},
                     std::span<std::uint8_t, zel::kHeaderSize>(file.data(), zel::kHeaderSize));
    return file;
}

std::vector<std::string> BoxTexts(const platform::CHeadlessWindow& window) {
    std::vector<std::string> texts;
    for (const auto& box : window.Boxes()) texts.push_back(box.spec.text);
    return texts;
}

}  // namespace testing_support
