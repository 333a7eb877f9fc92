/*
 * Turns the notes of a running job into lines on stderr, joining neighbouring images with one
 * fault into a held run that the next different note, or Finish, prints.
 */
#include "cli/TerminalJob.h"

#include "cli/DialogDriver.h"
#include "cli/Wording.h"
#include "tool/Series.h"

namespace zeltool {

void CTerminalJob::Noted(const convert::Note& note) {
    // A run of images with one fault is one line, once it ends.
    if (m_run && convert::ContinuesRun(*m_run, note)) {
        // Only the end moves: a run begun at image 4 and continued by 5 and 6 covers 4 to 6.
        m_run->lastImage = note.lastImage.value_or(*note.image);
        return;
    }
    PutRun();
    if (convert::AboutAnImage(note.kind) && note.image) {
        m_run = note;
        return;
    }
    if (m_progress) m_progress->Clear();
    if (note.kind == convert::NoteKind::kColourNote) {
        // The notes of one file (or frame) come together.
        if (m_noted == 0 || note.file != m_lastFile || note.image != m_lastImage) ++m_noted;
        m_lastFile = note.file;
        m_lastImage = note.image;
        m_frames = note.frames;
        if (m_noted > kNamed) return;
    }
    PutLine(m_err, "zeltool: " + WordNote(note));
}

void CTerminalJob::PutRun() {
    if (!m_run) return;
    if (m_progress) m_progress->Clear();
    PutLine(m_err, "zeltool: " + WordNote(*m_run));
    m_run.reset();
}

void CTerminalJob::Finish() {
    PutRun();
    if (m_progress) m_progress->Clear();
    // With 13 files noted, ten were named, so the line counts 3 more.
    if (m_noted > kNamed)
        PutLine(m_err, "zeltool: " + tool::Num(m_noted - kNamed) + " more " + (m_frames ? "frames" : "files") +
                           " were matched by colour or remapped");
}

}  // namespace zeltool
