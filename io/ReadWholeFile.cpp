// A whole file's bytes through the file interface, the same on every system.
#include <limits>
#include <new>

#include "io/FileIo.h"

namespace tool {

std::optional<CFileBytes> ReadWholeFile(const std::string& path) {
    auto file = CFile::OpenRead(path);
    if (!file) return std::nullopt;
    const auto length = file->Length();
    if (!length || *length > std::numeric_limits<std::size_t>::max() / 2) return std::nullopt;
    const auto size = static_cast<std::size_t>(*length);
    // Memory short: the caller reports it like an unreadable file.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (!bytes || file->Read({bytes.get(), size}) != size) return std::nullopt;
    return CFileBytes(std::move(bytes), size);
}

}  // namespace tool
