#pragma once
// A conversion job watched from a terminal: each note printed on stderr as it arises
// ("zeltool: ..."), a run of images with one fault as one line once it ends, the count shown in place while it runs (CProgress), and the colour notes
// of the first ten files (or frames) only, then one line that counts the rest.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/Progress.h"
#include "convert/Outcome.h"

namespace zeltool {

class CTerminalJob {
public:
    CTerminalJob(std::FILE* err, std::string verb) : m_err(err), m_verb(std::move(verb)) {
        m_control.noted = [this](const convert::Note& note) { Noted(note); };
        m_control.progress = [this](std::uint64_t done, std::uint64_t total) {
            if (!m_progress) m_progress.emplace(m_err, m_verb, total);
            m_progress->Step(done);
        };
    }
    CTerminalJob(const CTerminalJob&) = delete;
    CTerminalJob& operator=(const CTerminalJob&) = delete;

    // The control to hand the job; valid while this object lives.
    const convert::JobControl& Control() { return m_control; }
    // After the job: the progress line cleared, and the count of the colour notes not shown.
    void Finish();

    static constexpr std::size_t kNamed = 10;

private:
    void Noted(const convert::Note& note);
    void PutRun();  // the run of image notes held back, if any

    std::FILE* m_err;
    std::string m_verb;
    std::optional<CProgress> m_progress;
    // The colour notes: how many files (or frames) had them, and the last one's name.
    std::uint64_t m_noted = 0;
    bool m_frames = false;
    std::string m_lastFile;
    std::optional<std::uint64_t> m_lastImage;
    std::optional<convert::Note> m_run;  // the image notes of one fault in a row, so far
    convert::JobControl m_control;
};

}  // namespace zeltool
