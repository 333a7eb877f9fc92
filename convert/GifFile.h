#pragma once
// An animated GIF written to a file so that a failure loses nothing: the frames go through
// a buffer into a new file beside the target, which replaces it only once the GIF is whole.
// The GIF export writes through it.
#include <cstdint>
#include <optional>
#include <string>

#include "io/BufferedWriter.h"
#include "io/FileIo.h"
#include "picture/Gif.h"

namespace convert {

class CGifFile {
public:
    // Starts the GIF of frames of width x height at `fps` frames a second. False when the
    // file cannot be made or the GIF cannot be started; nothing is replaced then.
    bool Open(const std::string& name, std::uint32_t width, std::uint32_t height, const picture::Palette& palette,
              bool transparentZero, std::uint32_t fps) {
        if (!m_file.Open(name)) return false;
        m_writer.emplace(m_file.File());
        return m_gif.Open([this](std::span<const std::uint8_t> bytes) {
            m_writer->Write(bytes);
            return true;
        }, width, height, palette, transparentZero, picture::GifDelayOf(fps));
    }
    picture::CGifWriter& Gif() { return m_gif; }
    // Ends the GIF and replaces the target; false, with the target as it was, when anything
    // failed since Open.
    bool Commit() { return m_gif.Close() && m_writer && m_writer->Flush() && m_file.Commit(); }

private:
    tool::CReplaceFile m_file;
    std::optional<tool::CBufferedWriter> m_writer;
    picture::CGifWriter m_gif;
};

}  // namespace convert
