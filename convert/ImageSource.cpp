#include "convert/ImageSource.h"

#include "zel/ZelFormat.h"

namespace convert {

bool CBankFileSource::Decode(std::uint64_t k, std::vector<std::uint8_t>& image, std::string& why) {
    if (!Readable()) return false;
    if (!m_pending && !m_ended) {
        std::uint32_t index = 0;
        std::span<const std::uint8_t> records;
        if (m_bank.Next(index, records)) m_pending = {index, records};
        else m_ended = true;
    }
    // The walk skips what the table does not hold: such an image has no records.
    if (!m_pending || m_pending->first != k) {
        why = "its table entry lies past the end of the file";
        return false;
    }
    const auto records = m_pending->second;
    m_pending.reset();
    const auto& header = *m_bank.Header();
    if (zel::DecodeRecords(records, header.width, header.height, image)) return true;
    why = zel::DescribeRecords(records, header.width, header.height).fault;
    return false;
}

}  // namespace convert
