#pragma once
// The images of an export's range in ascending order, read through the bank's table and a
// window over its records (never the whole bank): each one decoded, or false where the
// bank's format breaks. PNG and GIF export share it.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "bank/BankImages.h"
#include "zel/ZelFormat.h"

namespace zeltool {

class CRangeImages {
public:
    CRangeImages(bank::CBankImages& bank, const zel::ZelHeader& header) : m_bank(bank), m_header(header) {}

    bool Decode(std::uint64_t k, std::vector<std::uint8_t>& image) {
        if (!m_pending && !m_ended) {
            std::uint32_t index = 0;
            std::span<const std::uint8_t> records;
            if (m_bank.Next(index, records)) m_pending = {index, records};
            else m_ended = true;
        }
        // The walk skips what the table does not hold: such an image has no records.
        if (!m_pending || m_pending->first != k) return false;
        const auto records = m_pending->second;
        m_pending.reset();
        return zel::DecodeRecords(records, m_header.width, m_header.height, image);
    }

private:
    bank::CBankImages& m_bank;
    const zel::ZelHeader& m_header;
    std::optional<std::pair<std::uint32_t, std::span<const std::uint8_t>>> m_pending;
    bool m_ended = false;
};

}  // namespace zeltool
