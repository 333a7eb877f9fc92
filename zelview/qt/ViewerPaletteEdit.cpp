// The window's side of the palette's edits: the system's colour dialog with each colour shown
// live, a colour typed as #RRGGBB, the reserved indices, Save Palette, and the swatches'
// clicks and drags handed to the core.
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStatusBar>

#include "picture/ColourRules.h"
#include "picture/PaletteEdit.h"
#include "zelview/core/FileDialogs.h"
#include "zelview/core/StatusWords.h"
#include "zelview/qt/FileFilters.h"
#include "zelview/qt/Swatches.h"
#include "zelview/qt/ViewerWindow.h"

namespace zelview {

// Passes the user's palette edits to the viewer core and then shows what the core made of them.
// The window does not change colours itself: each handler calls the viewer, and the display is
// refreshed from it by ShowEntries for the choice and marks, or by PaletteChanged for the colours,
// the window's copy and the menu. The colour dialog adds a preview phase, which has to be closed
// with EndColourPreview before PaletteChanged runs. Where the core needs a decision, it asks
// through the Ask callback.
void CViewerWindow::ShowEntries() {
    const auto [lo, hi] = m_viewer.ChosenEntries();
    m_swatches->SetChosen(static_cast<unsigned>(lo), static_cast<unsigned>(hi));
    const CViewer::EntryMarks marks = m_viewer.Marks();
    m_swatches->SetMarks(marks.dim, marks.same, marks.reserved);
}

void CViewerWindow::OnSwatchChosen(unsigned index, bool secondary, bool extend) {
    // The left button chooses the entry (Shift: a range to it) and the primary colour; the
    // right button the secondary colour.
    if (!secondary) m_viewer.ChooseEntry(index, extend);
    // Extending a range leaves both drawing colours as they are. A plain left click changes the
    // entry and the primary colour; a plain right click changes the secondary colour and leaves
    // the chosen entry alone.
    if (!extend) m_viewer.Drawing().SetColour(secondary ? MouseButton::kRight : MouseButton::kLeft, static_cast<std::uint8_t>(index));
    ShowDrawColours();
    ShowEntries();
}

void CViewerWindow::OnSwatchDragged(unsigned from, unsigned onto) {
    std::string why;
    const bool moved = m_viewer.DragEntries(from, onto, [this](const Question& q) { return Ask(q); }, why);
    if (!moved) {
        // A drag can end without a reason, and then no message appears. The entries are shown
        // again from the viewer either way.
        if (!why.empty()) QMessageBox::warning(this, "zelview", QString::fromStdString(why));
        ShowEntries();
        return;
    }
    // A drag may touch the images as well as the palette, so an open document goes through
    // AfterEdit before the palette is synchronised.
    if (Doc()) AfterEdit();
    PaletteChanged();
}

void CViewerWindow::ColourDialog(std::size_t entry) {
    const picture::Palette& p = m_viewer.Palette();
    // The palette is a flat run of red, green, blue bytes: entry 2 starts at byte 6 and ends at
    // byte 8.
    QColorDialog dialog(QColor(p[3 * entry], p[3 * entry + 1], p[3 * entry + 2]), this);
    dialog.setObjectName("colourDialog");
    dialog.setWindowTitle(QString("Colour of Index %1").arg(entry));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Each colour the dialog shows is shown in the grid and the swatches at once.
    connect(&dialog, &QColorDialog::currentColorChanged, this, [this, entry](const QColor& c) {
        // During the preview the grid and swatches are redrawn, but m_paletteFile, the settings
        // and the menu wait until the dialog has closed.
        m_viewer.PreviewEntryColour(entry, {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                                            static_cast<std::uint8_t>(c.blue())});
        ApplyShownPalette();
        m_grid->Refresh();
    });
    const bool chosen = dialog.exec() == QDialog::Accepted;
    if (chosen) {
        const QColor c = dialog.selectedColor();
        // The accepted colour is set once more, so the preview being kept holds exactly what the
        // dialog returned.
        m_viewer.PreviewEntryColour(entry, {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                                            static_cast<std::uint8_t>(c.blue())});
    }
    // Called on both outcomes, with chosen telling the viewer whether the preview is to be kept.
    // The redraw after it shows whatever the viewer then holds.
    m_viewer.EndColourPreview(chosen);
    ApplyShownPalette();
    m_grid->Refresh();
    PaletteChanged();
}

void CViewerWindow::HexColourDialog(std::size_t entry) {
    const std::string now = picture::HexColourText(m_viewer.Palette(), entry);
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Colour as Hex", QString("Index %1's colour (#RRGGBB):").arg(entry),
                                               QLineEdit::Normal, QString::fromStdString(now), &ok);
    if (!ok) return;
    // Spaces around the text are dropped first. For #ff0080 the parts are 255, 0 and 128.
    const auto rgb = picture::ParseHexColour(text.trimmed().toStdString());
    if (!rgb) {
        QMessageBox::warning(this, "zelview", "\"" + text + "\" is not a colour #RRGGBB (#ff0080).");
        return;
    }
    // When the viewer returns false, nothing is refreshed.
    if (m_viewer.SetEntryColour(entry, *rgb)) PaletteChanged();
}

void CViewerWindow::ReservedIndicesDialog() {
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Reserved Indices",
                                               "Indices a sort or a ramp leaves where they are (240-255,7):", QLineEdit::Normal,
                                               QString::fromStdString(picture::IndexListText(m_viewer.ReservedEntries())), &ok);
    if (!ok) return;
    std::string why;
    const auto list = picture::ParseIndexList(text.trimmed().toStdString(), why);
    // A list that does not parse leaves the earlier reserved indices in force.
    if (!list) {
        QMessageBox::warning(this, "zelview", QString::fromStdString(why) + ".");
        return;
    }
    m_viewer.SetReservedEntries(*list);
    // Reserving changes marks and no colours, so the full PaletteChanged is not needed.
    ShowEntries();
}

// Returns true once the file is written. A name is asked for when as is set, when the palette has
// no source yet, or when its format is one that can be read but not written; otherwise the source
// is written over in its own format.
bool CViewerWindow::SavePaletteDialog(bool as) {
    const std::string source = m_viewer.PaletteSource();
    picture::PaletteFormat format = m_viewer.PaletteFile().format;
    const std::vector<picture::PaletteFormat> formats = picture::WrittenPaletteFormats();
    const bool writable = std::find(formats.begin(), formats.end(), format) != formats.end();
    QString path = QString::fromStdString(source);
    if (as || source.empty() || !writable) {
        QStringList filters;
        for (const FileKind& kind : PaletteExportKinds())
            filters << QString::fromStdString(kind.name) + " (" + QString::fromStdString(kind.patterns.front()) + ")";
        // Opens on the palette's present format. This and the lookup after the dialog rely on the
        // filters and formats having the same order.
        QString chosen = writable ? filters.value(static_cast<int>(std::find(formats.begin(), formats.end(), format) - formats.begin()))
                                  : filters.front();
        path = QFileDialog::getSaveFileName(this, "Save Palette As", StartIn(source), filters.join(";;"), &chosen);
        if (path.isEmpty()) return false;
        format = formats[static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(chosen)))];
    }
    std::string error;
    const auto saved = m_viewer.SavePaletteTo(path.toStdString(), format, [this](const Question& q) { return Ask(q); }, error);
    if (saved == CViewer::Saved::kRefused) Refuse(path, QString::fromStdString(error));
    // An outcome that is neither written nor refused returns false with no message.
    if (saved != CViewer::Saved::kWritten) return false;
    m_status->setText(QString::fromStdString(
        PaletteWrittenText(QFileInfo(path).fileName().toStdString(), picture::PaletteFormatName(format), m_viewer.PaletteEntries())));
    PaletteChanged();
    return true;
}

}  // namespace zelview
