#pragma once
// Writes a new ZEL bank image by image, so that a failure loses nothing: header and table,
// then every image's row records through a buffer, front to back, into a new file beside
// the target; at the end the table and fileSize, fsync, and the rename over the target.
// The pack of raw files, the import of PNG files and the save of an edited bank all write
// through it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "io/BufferedWriter.h"
#include "io/FileIo.h"

namespace bank {

class CBankWriter {
public:
    // Starts the bank of `count` images of width x height that will replace `target`. False
    // when the bank cannot store those sides or that many images, memory is short, or the
    // new file cannot be made; nothing is written then.
    bool Open(const std::string& target, std::size_t width, std::size_t height, std::uint64_t count);
    // Encodes the next image, width * height bytes. False once the bank would grow past
    // the 4 GiB its fileSize can tell; the bank can then not be committed.
    bool Add(std::span<const std::uint8_t> image);
    // The next image row by row, for an image too large to hold: BeginImage, then AddRow for
    // each of its `height` rows (width bytes each), then EndImage. Add is the same at once.
    bool BeginImage();
    bool AddRow(std::span<const std::uint8_t> row);
    bool EndImage();
    // The next image as the records another bank stores for it, copied byte for byte (an
    // edit's unchanged images): the caller has walked them as an image of this size.
    bool AddRecords(std::span<const std::uint8_t> records);
    // Several images' records back to back, the k-th ending at ends[k]: written at once.
    bool AddRecordRun(std::span<const std::uint8_t> bytes, std::span<const std::size_t> ends);
    // After the last image: writes the table and fileSize and puts the new file on disk, not
    // yet in the target's place (the long part of the end, which a caller may do on another
    // thread). False on any failure or when fewer than `count` images came.
    bool Finish();
    // Finishes, where that was not done, and replaces the target. False, with the target as
    // it was, on any failure or when fewer than `count` images came.
    bool Commit();
    // A Commit refused because another program changed the target or put another file in
    // its place since Open: that version stays.
    bool TargetChanged() const { return m_out.TargetChanged(); }
    // After a failure: the system's words for it where it gave any ("no space left on device").
    std::string Why() const { return m_out.Why(); }

    std::size_t Width() const { return m_width; }
    std::size_t Height() const { return m_height; }

private:
    tool::CReplaceFile m_out;
    std::optional<tool::CBufferedWriter> m_writer;
    std::unique_ptr<std::uint8_t[]> m_table, m_recordBlock;
    std::span<std::uint8_t> m_tableBytes, m_record;
    std::size_t m_width = 0, m_height = 0;
    std::uint64_t m_count = 0, m_added = 0, m_running = 0;
    bool m_fits = false;
    bool m_finished = false;
    std::optional<std::size_t> m_rowsLeft;  // of the image begun, while rows come
};

}  // namespace bank
