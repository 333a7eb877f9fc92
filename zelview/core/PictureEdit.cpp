// A PNG or PCX file's picture drawn on as a copy: offered at a press, made a bank of its one
// image, and saved only as a picture of its kind to a file other than the one it came from.
#include "zelview/core/Viewer.h"

#include "io/FileIo.h"
#include "io/Utf8Path.h"
#include "picture/PcxWriter.h"
#include "picture/Png.h"

namespace zelview {

bool CViewer::OffersPictureEdit(std::int64_t x, std::int64_t y) const {
    if (!m_doc || Busy() || m_playback.Active() || (m_doc->GetKind() != Kind::Png && m_doc->GetKind() != Kind::Pcx)) return false;
    if (m_drawing.Tool() == ToolId::kEyedropper) return false;  // it only looks
    const auto pixel = m_view.PixelAt(x, y);
    return pixel && pixel->first >= 0 && pixel->second >= 0 && pixel->first < m_doc->CellWidth() && pixel->second < m_doc->CellHeight();
}

bool CViewer::BeginPictureEdit(std::string& error) {
    if (!m_doc || Busy()) return false;
    auto edit = CEditDocument::OfPicture(*m_doc, error);
    if (!edit) return false;
    return Show(std::move(edit), 0);
}

std::optional<Kind> CViewer::PictureKind() const {
    const CEditDocument* doc = EditDoc();
    if (!doc || !doc->Origin()) return std::nullopt;
    return doc->Origin()->kind;
}

CViewer::Saved CViewer::SavePicture(const std::string& target, std::string& error) {
    CEditDocument* doc = EditDoc();
    if (!doc || !doc->Origin() || Busy() || doc->Count() != 1) return Saved::kCancelled;
    const auto& origin = *doc->Origin();
    const std::string name = tool::Utf8FromPath(tool::PathFromUtf8(origin.source).filename());
    if (tool::SameFile(target, origin.source)) {
        error = name + " is the picture drawn on, and stays as it is: save the drawing under another name";
        return Saved::kRefused;
    }
    // A floating piece goes down first: the file has what the window shows.
    PlaceFloating();
    picture::IndexedImage image{doc->Model().Width(), doc->Model().Height(), {}};
    std::string why;
    if (!doc->Model().ImagePixels(0, image.pixels, why)) {
        error = why;
        return Saved::kRefused;
    }
    std::vector<std::uint8_t> bytes;
    const bool encoded = origin.kind == Kind::Pcx ? picture::WritePcx8(image, m_palette, bytes)
                                                  : picture::WriteIndexedPng(image.pixels, image.width, image.height, m_palette, true, bytes);
    if (!encoded) {
        error = "the picture can't be written as " + std::string(origin.kind == Kind::Pcx ? "a PCX file" : "a PNG file");
        return Saved::kRefused;
    }
    tool::CReplaceFile out;
    if (!out.Open(target) || !out.File().WriteAll(bytes) || !out.Sync() || !out.Commit()) {
        error = tool::Utf8FromPath(tool::PathFromUtf8(target).filename()) + " cannot be written";
        return Saved::kRefused;
    }
    doc->SavedTo(target);
    return Saved::kWritten;
}

}  // namespace zelview
