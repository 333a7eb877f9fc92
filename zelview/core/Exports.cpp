/*
 * Writes the images on show to PNG files, one sheet or a GIF, and returns what to tell the user,
 * or an empty text when there is nothing to say. Each of the three entry points checks for images
 * and a busy viewer, builds its job on ShownExportJob, and runs ExportShown inside the caller's
 * runner. ExportShown then decides where the pixels come from: the edit model, the bank's file or
 * the document's cells.
 */
#include "zelview/core/Exports.h"

#include "convert/ImageSource.h"
#include "io/FileIo.h"
#include "io/Utf8Path.h"
#include "zelview/core/ExportReport.h"
#include "zelview/core/DocumentSource.h"

namespace zelview {

convert::ExportJob ShownExportJob(const CViewer& viewer, bool indexZeroAsColour) {
    convert::ExportJob job;
    job.palette = viewer.Palette();
    job.transparentZero = !indexZeroAsColour;
    return job;
}

convert::Outcome ExportShown(const CViewer& viewer, convert::ExportJob job, const std::vector<std::uint64_t>& picks,
                             const tool::WorkControl& control) {
    convert::JobControl watch;
    // Sets only the base part; what JobControl adds keeps its defaults.
    static_cast<tool::WorkControl&>(watch) = control;
    // For ascending picks without repeats: 3, 4, 5 gives 5 - 3 + 1 = 3, a run, while 2, 4 gives 3
    // against 2 picks. The empty test comes first because front and back need an element.
    const bool contiguous = !picks.empty() && picks.back() - picks.front() + 1 == picks.size();
    const auto run = [&](convert::IImageSource& source) {
        if (contiguous) {
            job.from = static_cast<std::uint32_t>(picks.front());
            job.to = static_cast<std::uint32_t>(picks.back());
            return convert::Export(job, source, watch);
        }
        // Scattered picks are renumbered from 0: picks 2, 5, 9 are exported as images 0 to 2 of
        // the wrapper.
        convert::CPickedImages picked(source, picks);
        job.from = 0;
        job.to = static_cast<std::uint32_t>(picks.size() - 1);
        return convert::Export(job, picked, watch);
    };
    // Comes before the file, so edits not yet saved are exported too.
    if (const auto* doc = viewer.EditDoc()) {
        convert::CEditModelSource model(doc->Model());
        return run(model);
    }
    // The callers have already returned if there is no document.
    const CDocument& doc = *viewer.Document();
    if (doc.GetKind() == Kind::Bank && contiguous) {
        // A bank that opened read-only: its file as it is, as zeltool exports it.
        std::error_code ec;
        // The form with an error code does not throw.
        job.bank = tool::Utf8FromPath(std::filesystem::absolute(tool::PathFromUtf8(doc.Path()), ec));
        job.from = static_cast<std::uint32_t>(picks.front());
        job.to = static_cast<std::uint32_t>(picks.back());
        return convert::ExportBank(job, watch);
    }
    CDocumentSource cells(doc);
    return run(cells);
}

namespace {
std::string NameOf(const std::string& path) { return tool::Utf8FromPath(tool::PathFromUtf8(path).filename()); }
}  // namespace

std::string ExportAllShown(const CViewer& viewer, const std::string& folder, const std::string& base, const CViewer::JobRunner& run) {
    const CDocument* doc = viewer.Document();
    if (!doc || doc->Count() == 0) return "0 png files from 0 exported.";
    if (viewer.Busy()) return {};
    convert::ExportJob job = ShownExportJob(viewer, viewer.Flag(ViewFlag::kIndexZeroAsColour));
    job.base = tool::Utf8FromPath(tool::PathFromUtf8(folder) / tool::PathFromUtf8(base));
    // Every index from 0 up, so ExportShown takes this as one run.
    std::vector<std::uint64_t> all(static_cast<std::size_t>(doc->Count()));
    for (std::uint64_t k = 0; k < all.size(); ++k) all[static_cast<std::size_t>(k)] = k;
    convert::Outcome outcome;
    // The work fills a local by reference, so the runner must be done with it before it returns.
    run({"Exporting", "images"}, [&](const tool::WorkControl& control) { outcome = ExportShown(viewer, job, all, control); });
    return ExportReport(outcome, ResultLine(outcome, "png files", "exported"));
}

std::string ExportSelectedShown(const CViewer& viewer, const std::string& path, const CViewer::JobRunner& run) {
    const CDocument* doc = viewer.Document();
    if (!doc || doc->Count() == 0 || viewer.Busy()) return {};
    const std::string file = tool::WithExtension(path, "png");
    convert::ExportJob job = ShownExportJob(viewer, viewer.Flag(ViewFlag::kIndexZeroAsColour));
    job.sheet = file;
    const auto picks = viewer.Selection().Selected();
    convert::Outcome outcome;
    const bool finished = run({"Exporting", "images"}, [&](const tool::WorkControl& control) { outcome = ExportShown(viewer, job, picks, control); });
    // A whole export says nothing; what was skipped, or a cancel, is told.
    if (finished && outcome.notes.empty()) return {};
    return ExportReport(outcome, ResultLine(outcome, "images", "exported into " + NameOf(file)));
}

std::string ExportAnimationShown(const CViewer& viewer, const std::string& path, std::uint32_t scale, const CViewer::JobRunner& run) {
    const CDocument* doc = viewer.Document();
    if (!doc || doc->Count() == 0) return "No images to export.";
    if (viewer.Busy()) return {};
    const std::string file = tool::WithExtension(path, "gif");
    convert::ExportJob job = ShownExportJob(viewer, viewer.Flag(ViewFlag::kIndexZeroAsColour));
    job.gif = file;
    job.scale = scale;
    job.fps = static_cast<std::uint32_t>(viewer.Fps());
    // The frames go through CPlayback with the selection and the image count, and the result may
    // be scattered; ExportShown handles both cases.
    const auto frames = CPlayback::FramesOf(viewer.Selection().Selected(), doc->Count());
    convert::Outcome outcome;
    run({"Exporting", "frames"}, [&](const tool::WorkControl& control) { outcome = ExportShown(viewer, job, frames, control); });
    return ExportReport(outcome, ResultLine(outcome, "frames", "exported into " + NameOf(file)));
}

}  // namespace zelview
