/*
 * Runs the conversion jobs on a terminal and words their result. Each function hands the
 * terminal's control to convert, finishes the terminal, then prints one result line on `out` and
 * returns the outcome unchanged, so the caller can still judge whether it was complete.
 */
#include "cli/PngBridge.h"

#include "cli/DialogDriver.h"
#include "cli/TerminalJob.h"
#include "tool/Series.h"

namespace zeltool {

using tool::Num;

Outcome ExportPng(const ExportJob& job, std::FILE* out, std::FILE* err) {
    CTerminalJob terminal(err, "exported");
    const Outcome outcome = convert::ExportBank(job, terminal.Control());
    terminal.Finish();
    // A cycling export makes many frames from one image, so its line gives cycleFrames. If it fell
    // short, the plain frame count below is told instead.
    if (job.gif && !job.cycle.empty() && outcome.Complete())
        PutLine(out, "image " + Num(job.from) + " with its palette cycling: " + Num(outcome.cycleFrames) + " frames exported into " +
                         *job.gif + ".");
    else if (job.gif)
        PutLine(out, tool::Counted(outcome.done, "frames") + " from " + Num(outcome.total) + " exported into " + *job.gif + ".");
    else if (job.sheet)
        PutLine(out, tool::Counted(outcome.done, "images") + " from " + Num(outcome.total) + " exported into " + *job.sheet + ".");
    else
        PutLine(out, tool::Counted(outcome.done, "png files") + " from " + Num(outcome.total) + " exported.");
    return outcome;
}

// A GIF is asked about before a sheet, and a job with neither is a series of PNG files.
Outcome ImportPng(const ImportJob& job, std::FILE* out, std::FILE* err) {
    CTerminalJob terminal(err, "imported");
    const Outcome outcome = convert::Import(job, terminal.Control());
    terminal.Finish();
    // Nothing is imported unless all is: the old bank stays as it was.
    PutLine(out, tool::Counted(outcome.done, job.gif ? "frames" : job.sheet ? "images" : "png files") + " from " +
                     Num(outcome.total) + " imported.");
    return outcome;
}

}  // namespace zeltool
