#include "bank/BankWriter.h"

#include <new>

#include "io/AlignUp.h"
#include "zel/ByteReader.h"
#include "zel/ZelFormat.h"
#include "zel/ZelLayout.h"

namespace bank {

using namespace tool;

namespace {

// The largest length a bank can have: its fileSize field is 32 bits.

// Every row of every image is encoded into one record buffer, so where it lies counts for
// every row. It is placed with its span on a cache line (the 4-byte header just before)
// and, for rows of up to 4032 pixels, within one page: a store across two pages costs many
// times a plain one, and a buffer lying across a page boundary made the encoding of sprite
// rows of 1024 pixels take 1.8 times as long.
constexpr std::size_t RecordBlockSize(std::size_t width) { return width + zel::kSpanHeaderSize + kPageSize + kCacheLine; }
std::span<std::uint8_t> PlaceRecord(std::uint8_t* block, std::size_t width) {
    return {AlignUp(block, kPageSize) + kCacheLine - zel::kSpanHeaderSize, width + zel::kSpanHeaderSize};
}

}  // namespace

bool CBankWriter::Open(const std::string& target, std::size_t width, std::size_t height, std::uint64_t count) {
    const std::uint64_t tableEnd = zel::kHeaderSize + zel::kTableEntrySize * count;
    if (width > zel::kMaxImageSide || height > zel::kMaxImageSide || tableEnd > zel::kMaxBankSize) return false;
    m_table.reset(new (std::nothrow) std::uint8_t[tableEnd]());
    m_recordBlock.reset(new (std::nothrow) std::uint8_t[RecordBlockSize(width)]);
    if (!m_table || !m_recordBlock || !m_out.Open(target)) return false;
    m_tableBytes = {m_table.get(), static_cast<std::size_t>(tableEnd)};
    m_record = PlaceRecord(m_recordBlock.get(), width);
    m_width = width;
    m_height = height;
    m_count = count;
    zel::WriteHeader({0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                      static_cast<std::uint32_t>(count)},
                     m_tableBytes.first<zel::kHeaderSize>());
    // Header and table first (table entries as zero placeholders), then every image front to
    // back; the table and fileSize are written again at the end.
    m_writer.emplace(m_out.File());
    m_writer->Write(m_tableBytes);
    m_running = tableEnd;
    m_fits = true;
    return true;
}

bool CBankWriter::Add(std::span<const std::uint8_t> image) {
    if (image.size() != m_width * m_height || !BeginImage()) return m_fits = false;
    // The rows at once (AddRow's work without its checks, which an export of thousands of
    // sprites would pay for every row).
    for (std::size_t r = 0; r < m_height; ++r) {
        const std::size_t size = zel::EncodeRow(image.subspan(r * m_width, m_width), m_record);
        m_running += size;
        if (m_running > zel::kMaxBankSize) return m_fits = false;
        m_writer->Write(m_record.first(size));
    }
    m_rowsLeft.reset();
    return true;
}

bool CBankWriter::BeginImage() {
    if (!m_fits || m_added >= m_count || m_rowsLeft) return m_fits = false;
    zel::PutU32(m_tableBytes.data() + zel::kHeaderSize + zel::kTableEntrySize * m_added,
                static_cast<std::uint32_t>(m_running));
    ++m_added;
    m_rowsLeft = m_height;
    return true;
}

bool CBankWriter::AddRow(std::span<const std::uint8_t> row) {
    if (!m_fits || !m_rowsLeft || *m_rowsLeft == 0 || row.size() != m_width) return m_fits = false;
    --*m_rowsLeft;
    const std::size_t size = zel::EncodeRow(row, m_record);
    m_running += size;
    if (m_running > zel::kMaxBankSize) return m_fits = false;
    m_writer->Write(m_record.first(size));
    return true;
}

bool CBankWriter::EndImage() {
    if (!m_fits || !m_rowsLeft || *m_rowsLeft != 0) return m_fits = false;
    m_rowsLeft.reset();
    return true;
}

bool CBankWriter::AddRecords(std::span<const std::uint8_t> records) {
    if (!m_fits || m_added >= m_count || m_rowsLeft) return m_fits = false;
    zel::PutU32(m_tableBytes.data() + zel::kHeaderSize + zel::kTableEntrySize * m_added,
                static_cast<std::uint32_t>(m_running));
    ++m_added;
    m_running += records.size();
    if (m_running > zel::kMaxBankSize) return m_fits = false;
    m_writer->Write(records);
    return true;
}

bool CBankWriter::AddRecordRun(std::span<const std::uint8_t> bytes, std::span<const std::size_t> ends) {
    if (!m_fits || m_rowsLeft || ends.size() > m_count - m_added || (!ends.empty() && ends.back() != bytes.size()))
        return m_fits = false;
    std::size_t from = 0;
    for (const std::size_t end : ends) {
        if (end < from) return m_fits = false;
        zel::PutU32(m_tableBytes.data() + zel::kHeaderSize + zel::kTableEntrySize * m_added,
                    static_cast<std::uint32_t>(m_running + from));
        ++m_added;
        from = end;
    }
    m_running += bytes.size();
    if (m_running > zel::kMaxBankSize) return m_fits = false;
    m_writer->Write(bytes);
    return true;
}

bool CBankWriter::Finish() {
    if (m_finished) return true;
    if (!m_fits || m_added != m_count) return false;
    zel::PutU32(m_tableBytes.data(), static_cast<std::uint32_t>(m_running));
    m_finished = m_writer->Flush() && m_out.File().Seek(0) && m_out.File().WriteAll(m_tableBytes) && m_out.Sync();
    return m_finished;
}

bool CBankWriter::Commit() { return Finish() && m_out.Commit(); }

}  // namespace bank
