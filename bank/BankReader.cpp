/*
 * Opens a bank and reads its header, table entries and image records, each bounded by the length
 * noted on opening. Take sets that length and the header, on which the other reads depend. A table
 * entry from ReadEntries is the start to pass to ReadRecords, which sizes its read by RecordRoom.
 */
#include "bank/BankReader.h"

#include <algorithm>

#include "zel/ByteReader.h"
#include "zel/ZelFormat.h"

namespace bank {

namespace {
// Table entries are read in slices of this many, so that a forged count costs no memory.
constexpr std::size_t kTableSlice = 16384;
}  // namespace

bool CBankReader::Open(const std::string& path) {
    auto file = tool::CFile::OpenRead(path);
    if (!file) return false;
    const auto length = file->Length();
    // An unknown length counts as 0: Open still succeeds, but there is no header and no entry.
    Take(std::move(*file), length.value_or(0));
    return true;
}

void CBankReader::Take(tool::CFile file, std::uint64_t length) {
    m_file = std::move(file);
    m_length = length;
    m_header.reset();
    std::uint8_t head[zel::kHeaderSize];
    if (m_length >= zel::kHeaderSize && m_file.ReadAt(0, head) == sizeof head) m_header = zel::ReadHeader(head);
}

std::uint64_t CBankReader::EntriesHeld() const {
    if (!m_header || m_length < zel::kHeaderSize) return 0;
    // Division drops an entry cut in half: 30 bytes hold (30 - 12) / 4 = 4 entries.
    return std::min<std::uint64_t>(m_header->imageCount, (m_length - zel::kHeaderSize) / zel::kTableEntrySize);
}

std::size_t CBankReader::ReadEntries(std::uint64_t first, std::span<std::uint32_t> out) const {
    std::uint8_t raw[kTableSlice * zel::kTableEntrySize];
    std::size_t done = 0;
    while (done < out.size()) {
        const std::size_t want = std::min(kTableSlice, out.size() - done);
        const std::size_t got =
            m_file.ReadAt(zel::kHeaderSize + (first + done) * zel::kTableEntrySize, {raw, want * zel::kTableEntrySize}) /
            zel::kTableEntrySize;
        zel::ByteReader reader(std::span<const std::uint8_t>(raw, got * zel::kTableEntrySize));
        // `got` counts whole entries only, so each ReadU32 finds its four bytes.
        for (std::size_t i = 0; i < got; ++i) out[done + i] = *reader.ReadU32();
        done += got;
        if (got < want) break;
    }
    return done;
}

bool CBankReader::ReadTable(std::vector<std::uint32_t>& table) const {
    table.resize(static_cast<std::size_t>(EntriesHeld()));
    return ReadEntries(0, table) == table.size();
}

std::uint64_t CBankReader::RecordRoom(std::uint64_t start) const {
    // A start past the end would wrap the subtraction below. One exactly at the end leaves room
    // for 0 bytes, which ReadRecords reports as kRead with empty records.
    if (!m_header || start > m_length) return 0;
    // No image's records take more than every row a full span.
    return std::min(zel::MaxImageRecords(m_header->width, m_header->height), m_length - start);
}

CBankReader::Records CBankReader::ReadRecords(std::uint64_t start, std::vector<std::uint8_t>& records) const {
    if (!m_header || start > m_length) return Records::kPastEnd;
    records.resize(static_cast<std::size_t>(RecordRoom(start)));
    // On kShort, `records` keeps its full size, though not all of it was filled from the file.
    return m_file.ReadAt(start, records) == records.size() ? Records::kRead : Records::kShort;
}

}  // namespace bank
