#pragma once
// The one reader of a bank file: the opened file, its header, its table as far as the file
// holds it, and a bounded read of one image's records. The dump's walk, the edit model and
// zelview's document read banks through it, so that a bank means one thing everywhere.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/FileIo.h"
#include "zel/ZelLayout.h"

namespace bank {

class CBankReader {
public:
    // Opens `path` for reading; false when it cannot be (not there, not a regular file).
    bool Open(const std::string& path);
    // Takes a file already open, of `length` bytes.
    void Take(tool::CFile file, std::uint64_t length);

    // The header, when the file is long enough to hold one (whatever its fields say).
    const std::optional<zel::ZelHeader>& Header() const { return m_header; }
    // The header describes a file of exactly this one's length: the bank check's first test.
    bool Consistent() const { return m_header && m_header->fileSize == m_length; }
    std::uint64_t Length() const { return m_length; }
    tool::CFile& File() { return m_file; }
    const tool::CFile& File() const { return m_file; }

    // How many table entries the file holds: the header's count, or fewer where the file
    // ends first (a 12-byte file may claim 4294967295 images). Entries past these are images
    // that cannot be read.
    std::uint64_t EntriesHeld() const;
    // Entries first ... first + out.size() - 1, all within EntriesHeld(); how many were read
    // (fewer only when the file shrank since it was opened).
    std::size_t ReadEntries(std::uint64_t first, std::span<std::uint32_t> out) const;
    // The whole table the file holds; false when it could not be read in full.
    bool ReadTable(std::vector<std::uint32_t>& table) const;

    // The most bytes one image's records may take, and as many as the file has from `start`.
    std::uint64_t RecordRoom(std::uint64_t start) const;
    enum class Records { kRead, kPastEnd, kShort };
    // The records of the image whose table entry is `start`: RecordRoom(start) bytes.
    Records ReadRecords(std::uint64_t start, std::vector<std::uint8_t>& records) const;

private:
    mutable tool::CFile m_file;  // ReadAt leaves the position alone, so a const read may use it
    std::uint64_t m_length = 0;
    std::optional<zel::ZelHeader> m_header;
};

}  // namespace bank
