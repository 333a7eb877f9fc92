#pragma once
// The images of a range of a bank, in table order, as their records. The table is read in
// slices and the records through a read window, so that memory does not grow with the
// bank. The bank is taken as it is now: it may have changed since the check.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "bank/BankReader.h"
#include "io/ReadWindow.h"
#include "zel/ZelFormat.h"

namespace bank {

class CBankImages {
public:
    explicit CBankImages(const std::string& path);
    CBankImages(const CBankImages&) = delete;
    CBankImages& operator=(const CBankImages&) = delete;

    // The header, when the file is a bank whose header describes a file of exactly its
    // length; nothing otherwise, and then no image either.
    const std::optional<zel::ZelHeader>& Header() const { return m_header; }
    // How many table entries, from the first, the file really holds (at most the count).
    std::uint64_t EntriesHeld() const { return m_header ? m_reader.EntriesHeld() : 0; }

    // Starts the walk over images lo to hi. `readAhead`: the records are read ahead in a
    // second thread. False when memory is short.
    bool Walk(std::uint64_t lo, std::uint64_t hi, bool readAhead);

    // The next image of the range that the table holds: its number and its records, as many
    // bytes as an image can take or as the bank has left. Only images in the bank come:
    // the walk ends at its last image, and at the last table entry the file really holds
    // (a 12-byte file may claim 4294967295 images; walking them all would take minutes and
    // find none). The records stay valid until the next call.
    bool Next(std::uint32_t& index, std::span<const std::uint8_t>& records);

private:
    CBankReader m_reader;
    std::optional<zel::ZelHeader> m_header;
    std::uint64_t m_maxRecords = 0;
    std::optional<tool::CReadWindow> m_records;
    std::uint64_t m_next = 1;  // the walk: the next entry and the last (none until Walk)
    std::uint64_t m_last = 0;
    std::unique_ptr<std::uint32_t[]> m_slice;  // table entries m_sliceFirst on
    std::uint64_t m_sliceFirst = 0;
    std::size_t m_sliceCount = 0;
};

}  // namespace bank
