// The palette of zelview's window: loading it in any format and writing it out, moving the
// bank to another palette, the palette cycling and the marking of an index.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

#include "zelview/core/PaletteMove.h"
#include "zelview/core/StatusWords.h"
#include "convert/Recolour.h"
#include "io/FileIo.h"
#include "picture/PaletteFormats.h"
#include "zelview/qt/CyclingDialog.h"
#include "zelview/qt/FileFilters.h"
#include "zelview/qt/Swatches.h"
#include "zelview/qt/ViewerWindow.h"

namespace zelview {

// Keeps three holders of the palette in step: the viewer core, the window's copy m_paletteFile,
// and the widgets. A new palette enters through SetPalette, while one changed inside the core
// comes back through SyncPaletteFromViewer, which compares it with the copy to see what needs
// redoing. Both paths lead to ApplyShownPalette, which hands the colours as currently shown to the
// grid and swatches and adjusts the tick timer. Loading, exporting and moving the bank build on
// these and put their outcome on the status line. This overload widens a plain palette first.
void CViewerWindow::SetPalette(const picture::Palette& palette, const QString& source) { SetPalette(picture::WholePalette(palette), source); }

// The viewer decides first: when it returns false, the window's copy, the widgets, the settings
// and the menu all stay as they were.
void CViewerWindow::SetPalette(const picture::PaletteColours& palette, const QString& source) {
    if (!m_viewer.SetPaletteFile(palette, source.toStdString())) return;
    m_paletteFile = palette;
    // The ranges this palette cycles, as they were last set for it.
    ApplyShownPalette();
    // A PNG file's indices follow the palette: the cell shows what an import would store.
    if (Doc() && Doc()->GetKind() == Kind::Png) {
        m_grid->SetDocument(Doc(), m_grid->Current());
        m_status->setText(QString::fromStdString(Doc()->Status()));
    }
    // The palette chosen last is used again at the next start.
    m_settings.SetPalette(source.toStdString());
    // The menu takes its check marks from the viewer's palette source, so it is rebuilt after the
    // viewer has the new one.
    RebuildPaletteMenu();
}

// Also runs from Tick whenever cycling moved the colours, so it touches just the display and
// leaves m_paletteFile and the settings alone.
void CViewerWindow::ApplyShownPalette() {
    const picture::Palette shown = m_viewer.ShownPalette();
    m_grid->SetPalette(shown);
    m_swatches->SetPalette(shown);
    if (QAction* a = m_actions.count(CommandId::kCycleColours) ? m_actions.at(CommandId::kCycleColours) : nullptr) {
        // Commands hang on the action's triggered signal, which setChecked does not emit, so
        // showing the state here cannot run the command again.
        a->setChecked(m_viewer.Cycling().On());
        a->setEnabled(!m_viewer.Cycling().Ranges().empty());
    }
    // Cycling may have begun or ended with this palette, and the timer has to follow.
    UpdateTicks();
}

void CViewerWindow::SyncPaletteFromViewer() {
    // The core's palette, edited or brought back by an undo, shown as it is.
    const picture::PaletteColours now = m_viewer.PaletteFile();
    // Both tests must hold for the palette to count as unchanged. Then the marks on the swatches
    // are brought up to date and the document, settings and menu are left alone.
    if (now.SameAs(m_paletteFile) && now.colours == m_paletteFile.colours) {
        ShowEntries();
        return;
    }
    m_paletteFile = now;
    ApplyShownPalette();
    if (Doc() && Doc()->GetKind() == Kind::Png) {
        m_grid->SetDocument(Doc(), m_grid->Current());
        m_status->setText(QString::fromStdString(Doc()->Status()));
    }
    m_grid->Refresh();
    m_settings.SetPalette(m_viewer.PaletteSource());
    RebuildPaletteMenu();
    ShowEntries();
}

// Returns false without a message while the viewer is busy. With quiet set, an unreadable file is
// not reported either: the constructor uses this for the last palette and falls back to grayscale.
bool CViewerWindow::LoadPalette(const QString& path, bool quiet) {
    if (m_viewer.Busy()) return false;
    auto read = ReadPalettePath(path.toStdString());
    if (!read.palette) {
        if (!quiet) Refuse(path, QString::fromStdString(read.error));
        return false;
    }
    // The absolute path is what the settings keep, so the palette is found at the next start
    // whatever the working directory is then.
    SetPalette(*read.palette, QFileInfo(path).absoluteFilePath());
    // What the reader made of the file, never in silence; and the entries past a short one.
    const std::string said = PaletteLoadText(QFileInfo(path).fileName().toStdString(), read.palette->note, read.palette->count);
    // Set after SetPalette, which writes the document's status for a PNG file and would otherwise
    // replace this text.
    if (!said.empty()) m_status->setText(QString::fromStdString(said));
    return true;
}

// Writes a copy: the viewer's palette, its name and its source do not change, unlike in
// SavePaletteDialog.
bool CViewerWindow::ExportPalette(const QString& path, picture::PaletteFormat format) {
    picture::PaletteColours palette = m_viewer.PaletteFile();
    // A nameless palette takes the file's name up to the last dot: "fire.old.pal" gives
    // "fire.old".
    if (palette.name.empty()) palette.name = QFileInfo(path).completeBaseName().toStdString();
    const auto bytes = picture::WritePaletteFile(palette, format);
    tool::CReplaceFile out;
    // The steps short-circuit in this order, so Commit is reached when the bytes were produced,
    // written and synced, and a failure anywhere ends in the same refusal.
    if (!bytes || !out.Open(path.toStdString()) || !out.File().WriteAll(*bytes) || !out.Sync() || !out.Commit()) {
        Refuse(path, "cannot be written");
        return false;
    }
    m_status->setText(QString::fromStdString(PaletteWrittenText(QFileInfo(path).fileName().toStdString(), picture::PaletteFormatName(format), palette.count)));
    return true;
}

void CViewerWindow::ExportPaletteDialog() {
    // One filter a format, in the order they are written; the one chosen is the format.
    QStringList filters;
    const std::vector<picture::PaletteFormat> formats = picture::WrittenPaletteFormats();
    for (const FileKind& kind : PaletteExportKinds())
        filters << QString::fromStdString(kind.name) + " (" + QString::fromStdString(kind.patterns.front()) + ")";
    QString chosen;
    const QString path =
        QFileDialog::getSaveFileName(this, "Export Palette As", StartIn(m_viewer.PaletteSource()), filters.join(";;"), &chosen);
    if (path.isEmpty()) return;
    const auto at = filters.indexOf(chosen);
    // The filter's position picks the format, so PaletteExportKinds must list its kinds in the
    // order of WrittenPaletteFormats. A filter that is not found gives -1, which becomes 0, the
    // first format.
    ExportPalette(path, formats[static_cast<std::size_t>(std::max<qsizetype>(0, at))]);
}

// Returns true once the move has been applied. Without ask, the plan made from the options passed
// in is applied with no dialog.
bool CViewerWindow::MoveBankToPalette(const QString& path, picture::ColourOptions options, bool ask) {
    // The core's flow: the bank read first, then the choices, each with what it would move
    // and the current image before and after.
    CMoveToPalette move;
    if (!move.Start(m_viewer, m_paletteFile, path.toStdString(), Runner())) {
        // An empty refusal means there is nothing to tell the user, so the move just ends.
        if (!move.Refusal().empty()) QMessageBox::warning(this, "zelview", QString::fromStdString(move.Refusal()));
        return false;
    }
    const auto& dithers = CMoveToPalette::Dithers();
    // A dither missing from the list yields the list's size, one past the end. The combo box
    // clamps that to the last entry: with 3 dithers, 3 becomes 2.
    const auto ditherAt = [&](picture::Dither d) {
        return static_cast<int>(std::find(dithers.begin(), dithers.end(), d) - dithers.begin());
    };
    CMoveToPalette::Plan plan = move.PlanFor(picture::IndexListText(options.reserved), options.dither);
    if (ask) {
        QDialog dialog(this);
        dialog.setObjectName("moveDialog");
        dialog.setWindowTitle("Move Bank to Palette");
        auto* layout = new QVBoxLayout(&dialog);
        auto* said = new QLabel(&dialog);
        said->setObjectName("moved");
        said->setWordWrap(true);
        layout->addWidget(said);
        auto* form = new QFormLayout;
        auto* reserve = new QLineEdit(QString::fromStdString(picture::IndexListText(options.reserved)), &dialog);
        reserve->setObjectName("reserve");
        reserve->setPlaceholderText("e.g. 240-255,7");
        form->addRow("&Reserved indices:", reserve);
        auto* dither = new QComboBox(&dialog);
        dither->setObjectName("dither");
        for (const picture::Dither d : dithers) dither->addItem(QString::fromStdString(CMoveToPalette::DitherName(d)));
        dither->setCurrentIndex(std::min(ditherAt(options.dither), static_cast<int>(dithers.size()) - 1));
        form->addRow("&Dither:", dither);
        layout->addLayout(form);
        auto* preview = new QLabel(&dialog);
        preview->setObjectName("preview");
        layout->addWidget(preview);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
        QPushButton* moveButton = buttons->addButton("Move", QDialogButtonBox::AcceptRole);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        // Replans from the two fields at each change. It writes to the outer plan, so what Apply
        // receives later is the plan last previewed.
        const auto update = [&] {
            plan = move.PlanFor(reserve->text().toStdString(), dithers[static_cast<std::size_t>(std::max(0, dither->currentIndex()))]);
            // A plan that is not ok, such as one from text that does not parse, cannot be
            // accepted.
            moveButton->setEnabled(plan.ok);
            said->setText(QString::fromStdString(plan.said));
            const int w = static_cast<int>(plan.width), h = static_cast<int>(plan.height);
            if (plan.before.empty() || w == 0 || h == 0) return preview->clear();
            // Whole-number scaling towards 160 pixels on the longer side, never below 1. A 32 x 24
            // image gets 160 / 32 = 5, so each half is 160 x 120, the pixmap is 328 wide with its
            // gap of 8, and the second half starts at x = 168. Images over 160 keep their own
            // size.
            const int scale = std::max(1, 160 / std::max(w, h));
            QPixmap shown(2 * w * scale + 8, h * scale);
            shown.fill(Qt::transparent);
            QPainter p(&shown);
            // QImage wraps the plan's bytes without copying them. They are drawn into the pixmap
            // at once, so a later replan may replace them.
            p.drawImage(QRect(0, 0, w * scale, h * scale), QImage(plan.before.data(), w, h, 4 * w, QImage::Format_RGBA8888));
            p.drawImage(QRect(w * scale + 8, 0, w * scale, h * scale), QImage(plan.after.data(), w, h, 4 * w, QImage::Format_RGBA8888));
            p.end();
            preview->setPixmap(shown);
        };
        connect(reserve, &QLineEdit::textChanged, &dialog, update);
        connect(dither, &QComboBox::currentIndexChanged, &dialog, update);
        // The fields were filled before the signals were connected, so the first plan and preview
        // need this call.
        update();
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    std::string why;
    // The viewer is changed here and not before; cancelling the dialog has already returned.
    if (!move.Apply(m_viewer, plan, Runner(), why)) {
        if (!why.empty()) QMessageBox::warning(this, "zelview", QString::fromStdString(why));
        return false;
    }
    SyncPaletteFromViewer();
    m_paletteFile = move.To();
    AfterEdit();
    m_status->setText(QString::fromStdString(MovedText(plan.made, move.ToName())));
    return true;
}

void CViewerWindow::MoveBankToPaletteDialog() {
    const QString path = QFileDialog::getOpenFileName(this, "Move Bank to Palette", StartIn(m_viewer.PaletteSource()),
                                                      FilterOf(FileDialog::kLoadPalette));
    if (!path.isEmpty()) MoveBankToPalette(path, picture::RemapOptions());
}

void CViewerWindow::SetCycling(std::vector<picture::CycleRange> ranges, bool on) {
    m_viewer.SetCycling(std::move(ranges), on);
    ApplyShownPalette();
}

void CViewerWindow::ColourCyclingDialog() {
    // The last argument is true when cycling is on or no ranges exist yet, and false when there
    // are ranges but cycling is switched off.
    CCyclingDialog dialog(this, m_viewer.Cycling().Ranges(), m_viewer.Cycling().On() || m_viewer.Cycling().Ranges().empty());
    if (dialog.exec() == QDialog::Accepted) SetCycling(dialog.Ranges(), dialog.On());
}

// With no index the grid's mark is cleared and the document's status comes back; without a
// document the status line keeps its text.
void CViewerWindow::OnSwatchHovered(std::optional<unsigned> index) {
    m_grid->SetMarkedIndex(index);
    if (index) {
        const QString words = QString::fromStdString(m_viewer.EntryWords(*index));
        m_swatches->SetWords(words);
        m_status->setText(QString::fromStdString(SwatchText(m_viewer.Palette(), *index)));
    }
    else if (Doc())
        m_status->setText(QString::fromStdString(Doc()->Status()));
}

}  // namespace zelview
