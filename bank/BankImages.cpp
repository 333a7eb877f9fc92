#include "bank/BankImages.h"

#include <algorithm>
#include <new>

#include "zel/ByteReader.h"

namespace bank {

using namespace tool;

namespace {

// The records are read through a window of 512 KiB, or of one image's largest records if
// more. Measured on 1 MiB images, a window of eight images was slower by a fifth: its
// bytes had left the processor's cache between the read that brought them and the walk
// over them.
std::size_t WindowCapacity(std::uint64_t imageRecords) {
    constexpr std::uint64_t kMin = 512u << 10;
    return static_cast<std::size_t>(std::max(imageRecords, kMin));
}

// Table entries are read in slices of this many, next to the window over the records.
constexpr std::size_t kTableSlice = 16384;

}  // namespace

CBankImages::CBankImages(const std::string& path) : m_file(CFile::OpenRead(path)) {
    const auto length = m_file ? m_file->Length() : std::nullopt;
    std::uint8_t head[zel::kHeaderSize];
    if (!length || *length < zel::kHeaderSize || m_file->ReadAt(0, head) != zel::kHeaderSize) return;
    m_header = zel::ReadHeader(head);
    if (m_header && m_header->fileSize != *length) m_header.reset();
    if (!m_header) return;
    m_length = *length;
    m_maxRecords = zel::MaxImageRecords(m_header->width, m_header->height);
}

bool CBankImages::Walk(std::uint64_t lo, std::uint64_t hi, bool readAhead) {
    m_next = 1;
    m_last = 0;
    if (!m_header) return true;
    if (!m_slice) m_slice.reset(new (std::nothrow) std::uint8_t[kTableSlice * zel::kTableEntrySize]);
    if (!m_slice) return false;
    m_records.reset();
    m_records.emplace(*m_file, m_length, WindowCapacity(m_maxRecords), readAhead);
    m_sliceFirst = 0;
    m_sliceCount = 0;
    const std::uint64_t entries =
        std::min<std::uint64_t>(m_header->imageCount, (m_length - zel::kHeaderSize) / zel::kTableEntrySize);
    if (entries > 0 && lo < entries) {
        m_next = lo;
        m_last = std::min(hi, entries - 1);
    }
    return true;
}

bool CBankImages::Next(std::uint32_t& index, std::span<const std::uint8_t>& records) {
    while (m_next <= m_last) {
        const std::uint64_t j = m_next++;
        if (j - m_sliceFirst >= m_sliceCount) {
            m_sliceFirst = j;
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kTableSlice, m_last - j + 1));
            m_sliceCount = m_file->ReadAt(zel::kHeaderSize + j * zel::kTableEntrySize,
                                          {m_slice.get(), want * zel::kTableEntrySize}) / zel::kTableEntrySize;
            if (m_sliceCount == 0) {  // the bank was shortened: no further entries
                m_next = 1;
                m_last = 0;
                return false;
            }
        }
        zel::ByteReader entry({m_slice.get(), m_sliceCount * zel::kTableEntrySize},
                              static_cast<std::size_t>(j - m_sliceFirst) * zel::kTableEntrySize);
        const auto start = entry.ReadU32();
        if (!start) continue;
        records = m_records->Bytes(*start, static_cast<std::size_t>(std::min(m_maxRecords, m_length)));
        index = static_cast<std::uint32_t>(j);
        return true;
    }
    return false;
}

}  // namespace bank
