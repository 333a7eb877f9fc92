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

namespace {

// The ranges remembered for each palette file, by its path.

// The palette file at `path`, of any format.
QImage Indexed(const bank::Pixels& pixels, std::uint32_t w, std::uint32_t h, const picture::Palette& palette) {
    QImage image(pixels.data(), static_cast<int>(w), static_cast<int>(h), static_cast<int>(w), QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (std::size_t i = 0; i < picture::kPaletteEntries; ++i)
        colours.push_back(i == 0 ? qRgba(0, 0, 0, 0) : qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    image.setColorTable(colours);
    return image.copy();
}

}  // namespace

void CViewerWindow::SetPalette(const picture::Palette& palette, const QString& source) { SetPalette(picture::WholePalette(palette), source); }

void CViewerWindow::SetPalette(const picture::PaletteColours& palette, const QString& source) {
    if (!m_viewer.SetPalette(palette.colours, source.toStdString(), palette.count)) return;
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
    RebuildPaletteMenu();
}

void CViewerWindow::ApplyShownPalette() {
    const picture::Palette shown = m_viewer.ShownPalette();
    m_grid->SetPalette(shown);
    m_swatches->SetPalette(shown);
    if (QAction* a = m_actions.count(CommandId::kCycleColours) ? m_actions.at(CommandId::kCycleColours) : nullptr) {
        a->setChecked(m_viewer.Cycling().On());
        a->setEnabled(!m_viewer.Cycling().Ranges().empty());
    }
    UpdateTicks();
}

void CViewerWindow::SyncPaletteFromViewer() {
    if (m_viewer.Palette() == m_paletteFile.colours && m_viewer.PaletteEntries() == m_paletteFile.count) return;
    SetPalette(picture::WholePalette(m_viewer.Palette(), m_viewer.PaletteEntries()), QString::fromStdString(m_viewer.PaletteSource()));
}

bool CViewerWindow::LoadPalette(const QString& path, bool quiet) {
    if (m_viewer.Busy()) return false;
    auto read = ReadPalettePath(path.toStdString());
    if (!read.palette) {
        if (!quiet) Refuse(path, QString::fromStdString(read.error));
        return false;
    }
    SetPalette(*read.palette, QFileInfo(path).absoluteFilePath());
    // What the reader made of the file, never in silence; and the entries past a short one.
    const std::string said = PaletteLoadText(QFileInfo(path).fileName().toStdString(), read.palette->note, read.palette->count);
    if (!said.empty()) m_status->setText(QString::fromStdString(said));
    return true;
}

bool CViewerWindow::ExportPalette(const QString& path, picture::PaletteFormat format) {
    picture::PaletteColours palette = m_paletteFile;
    if (palette.name.empty()) palette.name = QFileInfo(path).completeBaseName().toStdString();
    const auto bytes = picture::WritePaletteFile(palette, format);
    tool::CReplaceFile out;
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
    ExportPalette(path, formats[static_cast<std::size_t>(std::max<qsizetype>(0, at))]);
}

bool CViewerWindow::MoveBankToPalette(const QString& path, picture::ColourOptions options, bool ask) {
    auto* doc = EditDoc();
    if (!doc || m_viewer.Busy() || doc->Count() == 0) return false;
    auto read = ReadPalettePath(path.toStdString());
    if (!read.palette) {
        Refuse(path, QString::fromStdString(read.error));
        return false;
    }
    // The indices the bank uses, every image read on the job's thread.
    const bank::CEditModel& model = doc->Model();
    IndicesUsed got;
    if (!RunJob({"Reading", "images"}, [&](const tool::WorkControl& control) { got = IndicesOf(model, control); })) return false;
    if (!got.broken.empty()) {
        Refuse(QString::fromStdString(doc->Path()), QString::fromStdString(got.broken + "; repair the bank first"));
        return false;
    }
    if (const std::string past = PastPaletteText(got.used, m_paletteFile.count, PaletteName()); !past.empty()) {
        Refuse(QString::fromStdString(doc->Path()), QString::fromStdString(past));
        return false;
    }
    const std::bitset<256>& used = got.used;
    const std::string toName = QFileInfo(path).fileName().toStdString();
    const auto table = [&](const picture::ColourOptions& with) {
        return convert::MakeRecolourTable(m_paletteFile, *read.palette, toName, used, with);
    };
    convert::RecolourTable made = table(options);
    if (ask) {
        // Before and after: the current image in the colours shown, and moved.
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
        dither->addItems({"None (each index to one index)", "Ordered (the same pattern in every frame)", "Floyd-Steinberg"});
        dither->setCurrentIndex(options.dither == picture::Dither::kOrdered ? 1 : options.dither == picture::Dither::kFloydSteinberg ? 2 : 0);
        form->addRow("&Dither:", dither);
        layout->addLayout(form);
        auto* preview = new QLabel(&dialog);
        preview->setObjectName("preview");
        layout->addWidget(preview);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
        QPushButton* move = buttons->addButton("Move", QDialogButtonBox::AcceptRole);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        bank::Pixels before;
        std::string why;
        model.ImagePixels(m_grid->Current(), before, why);
        const auto update = [&] {
            std::string problem;
            picture::ColourOptions with = options;
            static const picture::Dither kDithers[] = {picture::Dither::kNone, picture::Dither::kOrdered,
                                                       picture::Dither::kFloydSteinberg};
            with.dither = kDithers[std::max(0, dither->currentIndex())];
            const QString text = reserve->text().trimmed();
            if (!text.isEmpty()) {
                const auto list = picture::ParseIndexList(text.toStdString(), problem);
                if (list) with.reserved = *list;
            } else {
                with.reserved.reset();
            }
            move->setEnabled(problem.empty());
            if (!problem.empty()) return said->setText(QString::fromStdString(problem));
            made = table(with);
            options = with;
            said->setText(made.used == 0 && !made.notes.empty()
                              ? QString::fromStdString(made.notes.front())
                              : QString("%1 of %2 used colours move to their nearest colour in %3 (largest OKLab distance %4).")
                                    .arg(made.moved).arg(made.used).arg(QString::fromStdString(toName)).arg(made.largest, 0, 'f', 3));
            const bank::Pixels after = MovedPixels(before, made.map, m_paletteFile, *read.palette, toName, with, model.Width(), model.Height());
            const int scale = std::max<int>(1, 160 / std::max<int>(1, static_cast<int>(std::max(model.Width(), model.Height()))));
            const int w = static_cast<int>(model.Width()) * scale, h = static_cast<int>(model.Height()) * scale;
            QPixmap shown(2 * w + 8, h);
            shown.fill(Qt::transparent);
            QPainter p(&shown);
            if (!before.empty()) {
                p.drawImage(QRect(0, 0, w, h), Indexed(before, model.Width(), model.Height(), m_viewer.Palette()));
                p.drawImage(QRect(w + 8, 0, w, h), Indexed(after, model.Width(), model.Height(), read.palette->colours));
            }
            p.end();
            preview->setPixmap(shown);
        };
        connect(reserve, &QLineEdit::textChanged, &dialog, update);
        connect(dither, &QComboBox::currentIndexChanged, &dialog, update);
        update();
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    if (made.used == 0 && !made.notes.empty()) {
        Refuse(path, QString::fromStdString(made.notes.front()));
        return false;
    }
    const std::string source = QFileInfo(path).absoluteFilePath().toStdString();
    std::string why;
    if (!MoveBank(m_viewer, made, m_paletteFile, *read.palette, source, toName, options,
                  Runner(), why)) {
        if (!why.empty()) Refuse(QString::fromStdString(doc->Path()), QString::fromStdString(why));
        return false;
    }
    SyncPaletteFromViewer();
    m_paletteFile = *read.palette;
    AfterEdit();
    m_status->setText(QString::fromStdString(MovedText(made, toName)));
    return true;
}

void CViewerWindow::MoveBankToPaletteDialog() {
    if (!EditDoc()) return;
    const QString path = QFileDialog::getOpenFileName(this, "Move Bank to Palette", StartIn(m_viewer.PaletteSource()),
                                                      FilterOf(FileDialog::kLoadPalette));
    if (!path.isEmpty()) MoveBankToPalette(path, picture::RemapOptions());
}

void CViewerWindow::SetCycling(std::vector<picture::CycleRange> ranges, bool on) {
    m_viewer.SetCycling(std::move(ranges), on);
    ApplyShownPalette();
}

void CViewerWindow::ColourCyclingDialog() {
    CCyclingDialog dialog(this, m_viewer.Cycling().Ranges(), m_viewer.Cycling().On() || m_viewer.Cycling().Ranges().empty());
    if (dialog.exec() == QDialog::Accepted) SetCycling(dialog.Ranges(), dialog.On());
}

void CViewerWindow::OnSwatchHovered(std::optional<unsigned> index) {
    m_grid->SetMarkedIndex(index);
    if (index)
        m_status->setText(QString::fromStdString(SwatchText(m_viewer.Palette(), *index)));
    else if (Doc())
        m_status->setText(QString::fromStdString(Doc()->Status()));
}

}  // namespace zelview
