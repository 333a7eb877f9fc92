#include "zelview/core/Exports.h"

#include "convert/ImageSource.h"
#include "io/Utf8Path.h"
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
    static_cast<tool::WorkControl&>(watch) = control;
    const bool contiguous = !picks.empty() && picks.back() - picks.front() + 1 == picks.size();
    const auto run = [&](convert::IImageSource& source) {
        if (contiguous) {
            job.from = static_cast<std::uint32_t>(picks.front());
            job.to = static_cast<std::uint32_t>(picks.back());
            return convert::Export(job, source, watch);
        }
        convert::CPickedImages picked(source, picks);
        job.from = 0;
        job.to = static_cast<std::uint32_t>(picks.size() - 1);
        return convert::Export(job, picked, watch);
    };
    if (const auto* doc = viewer.EditDoc()) {
        convert::CEditModelSource model(doc->Model());
        return run(model);
    }
    const CDocument& doc = *viewer.Document();
    if (doc.GetKind() == Kind::Bank && contiguous) {
        // A bank that opened read-only: its file as it is, as zeltool exports it.
        std::error_code ec;
        job.bank = tool::Utf8FromPath(std::filesystem::absolute(tool::PathFromUtf8(doc.Path()), ec));
        job.from = static_cast<std::uint32_t>(picks.front());
        job.to = static_cast<std::uint32_t>(picks.back());
        return convert::ExportBank(job, watch);
    }
    CDocumentSource cells(doc);
    return run(cells);
}

}  // namespace zelview
