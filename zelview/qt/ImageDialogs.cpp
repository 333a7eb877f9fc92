// The Qt window's dialogs of the Image menu: Replace Index and Resize Canvas. The core does
// the work (CViewer::ReplaceIndexInSelected, CViewer::ResizeCanvas); these only ask.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "picture/ImageOps.h"
#include "zel/ZelLayout.h"
#include "zelview/qt/ViewerWindow.h"

namespace zelview {

namespace {

QSpinBox* NumberBox(QDialog* dialog, const char* name, int lo, int hi, int value) {
    auto* box = new QSpinBox(dialog);
    box->setObjectName(name);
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
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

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
    for (const picture::AnchorName& a : picture::Anchors()) anchor->addItem(a.name);
    anchor->setCurrentText("Centre");
    form->addRow("Width:", width);
    form->addRow("Height:", height);
    form->addRow("Anchor:", anchor);
    if (!Run(dialog, form)) return;
    std::string why;
    const auto chosen = picture::Anchors()[static_cast<std::size_t>(std::max(anchor->currentIndex(), 0))].anchor;
    if (!m_viewer.ResizeCanvas(static_cast<std::uint32_t>(width->value()), static_cast<std::uint32_t>(height->value()), chosen, why))
        return Refuse("Resize Canvas", QString::fromStdString(why));
    AfterEdit();
}

}  // namespace zelview
