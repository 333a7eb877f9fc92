#include "bank/BankImages.h"

#include <algorithm>
#include <new>

namespace bank {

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

CBankImages::CBankImages(const std::string& path) {
    if (!m_reader.Open(path) || !m_reader.Consistent()) return;
    m_header = m_reader.Header();
    m_maxRecords = zel::MaxImageRecords(m_header->width, m_header->height);
}

bool CBankImages::Walk(std::uint64_t lo, std::uint64_t hi, bool readAhead) {
    m_next = 1;
    m_last = 0;
    if (!m_header) return true;
    if (!m_slice) m_slice.reset(new (std::nothrow) std::uint32_t[kTableSlice]);
    if (!m_slice) return false;
    m_records.reset();
    m_records.emplace(m_reader.File(), m_reader.Length(), WindowCapacity(m_maxRecords), readAhead);
    m_sliceFirst = 0;
    m_sliceCount = 0;
    const std::uint64_t entries = m_reader.EntriesHeld();
    if (entries > 0 && lo < entries) {
        m_next = lo;
        m_last = std::min(hi, entries - 1);
    }
    return true;
}

bool CBankImages::Next(std::uint32_t& index, std::span<const std::uint8_t>& records) {
    if (m_next > m_last) return false;
    const std::uint64_t j = m_next++;
    if (j - m_sliceFirst >= m_sliceCount) {
        m_sliceFirst = j;
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kTableSlice, m_last - j + 1));
        m_sliceCount = m_reader.ReadEntries(j, {m_slice.get(), want});
        if (m_sliceCount == 0) {  // the bank was shortened: no further entries
            m_next = 1;
            m_last = 0;
            return false;
        }
    }
    const std::uint32_t start = m_slice[static_cast<std::size_t>(j - m_sliceFirst)];
    records = m_records->Bytes(start, static_cast<std::size_t>(std::min(m_maxRecords, m_reader.Length())));
    index = static_cast<std::uint32_t>(j);
    return true;
}

}  // namespace bank
