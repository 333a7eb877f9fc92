// The Qt window's dialogs of the Image menu (Replace Index, Resize Canvas) and of a picture
// drawn on as a copy (the offer, Save As). The core does the work (ReplaceIndexInSelected,
// ResizeCanvas, BeginPictureEdit, SavePicture); these only ask.
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "io/FileIo.h"
#include "io/Utf8Path.h"
#include "picture/ImageOps.h"
#include "zel/ZelLayout.h"
#include "zelview/core/FileDialogs.h"
#include "zelview/qt/FileFilters.h"
#include "zelview/qt/ViewerWindow.h"

namespace zelview {

namespace {

// The dialog is the box's parent and deletes it, so callers keep the pointer only while their
// dialog lives. The object name lets code find the box among the dialog's children.
QSpinBox* NumberBox(QDialog* dialog, const char* name, int lo, int hi, int value) {
    auto* box = new QSpinBox(dialog);
    box->setObjectName(name);
    // The range goes before the value because a spin box clamps to the range it has: under the
    // default 0 to 99, a start value of 200 would become 99.
    box->setRange(lo, hi);
    box->setValue(value);
    return box;
}

// OK and Cancel under `form`; whether OK was pressed.
bool Run(QDialog& dialog, QFormLayout* form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // exec() runs its own event loop until a button, Escape or the window's close ends it; only OK
    // gives Accepted, so callers treat all other endings as a cancel.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// The right button's colour starts as the index to replace and the left button's as the one
// written. Both boxes hold 0 to 255, so the casts to a byte lose nothing. AfterEdit runs only when
// the core reports a change.
void CViewerWindow::ReplaceIndexDialog() {
    QDialog dialog(this);
    dialog.setObjectName("replaceIndexDialog");
    dialog.setWindowTitle("Replace Index");
    auto* form = new QFormLayout(&dialog);
    // The primary colour is the one to write, as in a paint program's replace.
    auto* from = NumberBox(&dialog, "from", 0, 255, m_viewer.Drawing().Colour(MouseButton::kRight));
    auto* to = NumberBox(&dialog, "to", 0, 255, m_viewer.Drawing().Colour(MouseButton::kLeft));
    form->addRow("Replace index:", from);
    form->addRow("With index:", to);
    if (!Run(dialog, form)) return;
    if (m_viewer.ReplaceIndexInSelected(static_cast<std::uint8_t>(from->value()), static_cast<std::uint8_t>(to->value())))
        AfterEdit();
}

// Does nothing without a document to edit. The boxes start at the model's present size and allow 1
// to kMaxImageSide.
void CViewerWindow::ResizeCanvasDialog() {
    const CEditDocument* doc = EditDoc();
    if (!doc) return;
    QDialog dialog(this);
    dialog.setObjectName("resizeCanvasDialog");
    dialog.setWindowTitle("Resize Canvas");
    auto* form = new QFormLayout(&dialog);
    const int side = static_cast<int>(zel::kMaxImageSide);
    auto* width = NumberBox(&dialog, "width", 1, side, static_cast<int>(doc->Model().Width()));
    auto* height = NumberBox(&dialog, "height", 1, side, static_cast<int>(doc->Model().Height()));
    auto* anchor = new QComboBox(&dialog);
    anchor->setObjectName("anchor");
    // Items are added in the order of Anchors(), so the combo's index can look up the same list
    // once the dialog is accepted.
    for (const picture::AnchorName& a : picture::Anchors()) anchor->addItem(a.name);
    anchor->setCurrentText("Centre");
    form->addRow("Width:", width);
    form->addRow("Height:", height);
    form->addRow("Anchor:", anchor);
    if (!Run(dialog, form)) return;
    std::string why;
    // currentIndex() is -1 when no item is chosen; max turns that into the first anchor instead of
    // an index out of range.
    const auto chosen = picture::Anchors()[static_cast<std::size_t>(std::max(anchor->currentIndex(), 0))].anchor;
    if (!m_viewer.ResizeCanvas(static_cast<std::uint32_t>(width->value()), static_cast<std::uint32_t>(height->value()), chosen, why))
        return Refuse("Resize Canvas", QString::fromStdString(why));
    AfterEdit();
}

// Asks first, and starts the copy only on kDrawOnCopy; any other answer leaves the viewer as it
// is. The bare file name serves both the question and the title of a refusal.
void CViewerWindow::OfferPictureEdit() {
    if (!Doc()) return;
    const std::string name = QFileInfo(QString::fromStdString(Doc()->Path())).fileName().toStdString();
    if (Ask(PictureEditQuestion(name)) != kDrawOnCopy) return;
    std::string error;
    if (!m_viewer.BeginPictureEdit(error)) return Refuse(QString::fromStdString(name), QString::fromStdString(error));
    Shown(m_viewer.Selection().Current());
}

// Returns false when the document has no picture it came from, or when the file dialog is
// cancelled. A path is asked for if `as` is set or nothing was saved yet; otherwise the picture
// goes to savedTo again, and `kind` plays no part.
bool CViewerWindow::SavePicture(bool as, Kind kind) {
    const CEditDocument* doc = EditDoc();
    if (!doc || !doc->Origin()) return false;
    std::string target = doc->Origin()->savedTo;
    const FileDialog dialog = kind == Kind::Pcx ? FileDialog::kSavePcx : FileDialog::kSavePng;
    if (as || target.empty()) {
        const QString path = QFileDialog::getSaveFileName(this, "Save Picture As", QString::fromStdString(OfferedCopyName(doc->Origin()->source)),
                                                          FilterOf(dialog));
        if (path.isEmpty()) return false;
        target = tool::WithExtension(path.toStdString(), ExtensionOf(dialog));
    }
    return SavePictureTo(target);
}

// True only for kWritten. A failure with a text is shown under the target's name; one without a
// text just returns false.
bool CViewerWindow::SavePictureTo(const std::string& target) {
    std::string error;
    if (m_viewer.SavePicture(target, error) != CViewer::Saved::kWritten) {
        if (!error.empty()) Refuse(QString::fromStdString(target), QString::fromStdString(error));
        return false;
    }
    Shown(m_viewer.Selection().Current());
    return true;
}

}  // namespace zelview
