/*
 * Prints a job's notes between progress updates and caps the colour notes, counting files or
 * frames rather than notes.
 */
#include "cli/TerminalJob.h"

#include "cli/DialogDriver.h"
#include "cli/Wording.h"
#include "tool/Series.h"

namespace zeltool {

void CTerminalJob::Noted(const convert::Note& note) {
    if (m_progress) m_progress->Clear();
    if (note.kind == convert::NoteKind::kColourNote) {
        // The notes of one file (or frame) come together.
        if (m_noted == 0 || note.file != m_lastFile || note.image != m_lastImage) ++m_noted;
        m_lastFile = note.file;
        m_lastImage = note.image;
        m_frames = note.frames;
        // The count is raised before this test, so the eleventh file onwards stays silent but
        // still reaches Finish: 13 files give "3 more".
        if (m_noted > kNamed) return;
    }
    PutLine(m_err, "zeltool: " + WordNote(note));
}

void CTerminalJob::Finish() {
    if (m_progress) m_progress->Clear();
    if (m_noted > kNamed)
        PutLine(m_err, "zeltool: " + tool::Num(m_noted - kNamed) + " more " + (m_frames ? "frames" : "files") +
                           " were matched by colour or remapped");
}

}  // namespace zeltool
