// Another program's change to the file shown, and files dropped on the window: what each
// leads to, the same for both windows.
#include "zelview/core/FileDialogs.h"
#include "zelview/core/Viewer.h"

#include <algorithm>

#include "io/Utf8Path.h"

namespace zelview {

CViewer::OnRewrite CViewer::Rewritten(const Asker& ask) {
    if (!m_doc) return OnRewrite::kKeep;
    // A job reads the document: it is looked at again once the job has ended.
    if (Busy()) return OnRewrite::kLater;
    // A picture drawn on is a copy: whatever its file holds now, the drawing stays.
    if (CEditDocument* doc = EditDoc(); doc && doc->Origin() && doc->Model().Modified()) return OnRewrite::kKeep;
    if (CEditDocument* doc = EditDoc(); doc && doc->Model().Modified()) {
        // The edits' version, kept aside where its copy was made before the change.
        doc->TakeAside(true);
        const std::string name = tool::Utf8FromPath(tool::PathFromUtf8(doc->Path()).filename());
        return ask(ReloadQuestion(name)) == kReload ? OnRewrite::kReload : OnRewrite::kKeep;
    }
    return OnRewrite::kReload;
}

std::unique_ptr<CDocument> CViewer::Reopened(std::string& error) const {
    if (!m_doc || m_doc->Path().empty() || m_doc->GetKind() == Kind::RawSeries) return nullptr;
    return CDocument::Open(m_doc->Path(), error, m_doc->ReadOnlyAsked());
}

CViewer::DropPlan CViewer::DropOf(const std::vector<std::string>& files, std::optional<std::uint64_t> under, bool shift) const {
    DropPlan plan;
    if (files.empty() || Busy()) return plan;
    const CEditDocument* doc = EditDoc();
    if (doc && std::all_of(files.begin(), files.end(), [](const std::string& f) { return IsPngName(f); })) {
        under = under && *under < doc->Count() ? under : std::nullopt;
        if (shift && under) {
            plan.kind = DropPlan::Kind::kReplace;
            plan.at = *under;
        } else {
            plan.kind = DropPlan::Kind::kInsert;
            plan.at = under ? *under + 1 : doc->Count();
        }
        return plan;
    }
    plan.kind = DropPlan::Kind::kOpen;
    plan.open = files.front();
    return plan;
}

bool CViewer::Place(const DropPlan& plan, std::vector<bank::Pixels> images) {
    if (images.empty()) return false;
    switch (plan.kind) {
        case DropPlan::Kind::kReplace:
            if (images.size() == 1) return Replace(plan.at, std::move(images.front()));
            return Insert(plan.at + 1, std::move(images));
        case DropPlan::Kind::kInsert: return Insert(plan.at, std::move(images));
        default: return false;
    }
}

}  // namespace zelview
