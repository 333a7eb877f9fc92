#pragma once
// One image's records read a row at a time, for an image too large to decode whole: its
// records are checked first (DescribeRecords), so that every row then decodes, and only the
// records and one row are held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zel/ByteReader.h"
#include "zel/ZelFormat.h"
#include "zel/ZelLayout.h"

namespace zel {

class CRecordRows {
public:
    // Takes the records of an image of width x height; false, with what breaks them, when
    // they break the format. Records past the image's own are dropped.
    bool Start(std::vector<std::uint8_t> records, std::size_t width, std::size_t height, std::string& fault) {
        const ImageReport report = DescribeRecords(records, width, height);
        if (!report.fault.empty()) {
            fault = report.fault;
            return false;
        }
        records.resize(static_cast<std::size_t>(report.bytes));
        m_records = std::move(records);
        m_width = width;
        m_rowsLeft = height;
        m_at = 0;
        return true;
    }
    // The next row into `row` (width bytes); false past the last.
    bool Next(std::span<std::uint8_t> row) {
        if (m_rowsLeft == 0 || row.size() != m_width) return false;
        --m_rowsLeft;
        // Start checked the records; each read is bounded all the same.
        ByteReader r(m_records, m_at);
        const auto x = r.ReadU16();
        if (!x) return false;
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        if (*x != kEmptyRow) {
            const auto length = r.ReadU16();
            const auto bytes = length ? r.ReadBytes(*length) : std::nullopt;
            if (!bytes || std::size_t{*x} + bytes->size() > row.size()) return false;
            std::copy(bytes->begin(), bytes->end(), row.begin() + *x);
        }
        m_at = r.Offset();
        return true;
    }

    // The bytes the image's records take.
    std::size_t Size() const { return m_records.size(); }
    // Past the next row without copying it.
    bool Skip() {
        if (m_rowsLeft == 0) return false;
        ByteReader r(m_records, m_at);
        const auto x = r.ReadU16();
        if (!x) return false;
        if (*x != kEmptyRow) {
            const auto length = r.ReadU16();
            if (!length || !r.ReadBytes(*length)) return false;
        }
        --m_rowsLeft;
        m_at = r.Offset();
        return true;
    }

private:
    std::vector<std::uint8_t> m_records;
    std::size_t m_width = 0, m_rowsLeft = 0, m_at = 0;
};

}  // namespace zel
