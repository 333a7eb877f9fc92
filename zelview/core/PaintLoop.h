#pragma once
// The round trip to a paint program, as bookkeeping: which file stands for which image, the
// bytes written or last taken from it, and so whether a change to the file is a save not yet
// taken. The window writes the files, starts the program and watches the folder.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelview {

class CPaintLoop {
public:
    // `path` stands for image `image`, and holds `bytes` now.
    void Track(const std::string& path, std::uint64_t image, std::vector<std::uint8_t> bytes) {
        m_files[path] = {image, std::move(bytes)};
    }
    // The image `path` stands for, when it now holds other bytes than were last taken.
    std::optional<std::uint64_t> NewSave(const std::string& path, std::span<const std::uint8_t> bytes) const {
        const auto it = m_files.find(path);
        if (it == m_files.end() || std::equal(bytes.begin(), bytes.end(), it->second.taken.begin(), it->second.taken.end()))
            return std::nullopt;
        return it->second.image;
    }
    // The save in `bytes` is taken: the same bytes again are no new save.
    void Taken(const std::string& path, std::span<const std::uint8_t> bytes) {
        if (const auto it = m_files.find(path); it != m_files.end()) it->second.taken.assign(bytes.begin(), bytes.end());
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& entry : m_files) files.push_back(entry.first);
        return files;
    }
    void Clear() { m_files.clear(); }

private:
    struct File {
        std::uint64_t image = 0;
        std::vector<std::uint8_t> taken;
    };
    std::map<std::string, File> m_files;
};

}  // namespace zelview
