// Save and Save As, the same for both windows: written on the job's thread, put in place on
// the window's, the document opened again from a new place.
#include "zelview/core/Viewer.h"

#include "io/FileIo.h"
#include "io/Utf8Path.h"

namespace zelview {

CViewer::Saved CViewer::SaveTo(const std::string& target, const JobRunner& run, const Asker& ask, std::string& error,
                               bool* moved) {
    if (moved) *moved = false;
    CEditDocument* doc = EditDoc();
    if (!doc || Busy()) {
        error = doc ? "a job is running" : "no bank is open for editing";
        return Saved::kRefused;
    }
    // The version opened kept aside first where its copy is made. A copy still being made
    // does not hold up the save where the saved file may replace the one held open (the old
    // version stays ours alone); where it may not (Windows), the save waits for it, so that
    // the steps before the save can still be undone.
    if (tool::CReplaceFile::kOpenTargetBlocksReplace) doc->TakeAside(true);
    else doc->TakeOrStopAside();
    // Another program's version at the bank's own place is replaced only when the user says so.
    if (doc->Model().PathChanged() && tool::SameFile(target, doc->Path())) {
        const std::string name = tool::Utf8FromPath(tool::PathFromUtf8(doc->Path()).filename());
        if (ask(ReplaceQuestion(name)) != kReplaceIt) return Saved::kCancelled;
        doc->Model().AcceptPathVersion();
    }
    const bank::CEditModel& model = doc->Model();
    std::unique_ptr<bank::CBankWriter> written;
    const bool finished = run({"Saving", "images"}, [&](const tool::WorkControl& control) { written = model.WriteSave(target, error, control); });
    if (!finished) return Saved::kCancelled;
    if (!written || !doc->CommitSave(std::move(written), target, error)) return Saved::kRefused;
    if (doc->Path() != target) {
        std::string why;
        if (auto reopened = CEditDocument::Open(target, why)) {
            Show(std::move(reopened), m_selection.Current());
            if (moved) *moved = true;
        }
    }
    return Saved::kWritten;
}

}  // namespace zelview
