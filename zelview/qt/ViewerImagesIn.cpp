// Pictures coming into the bank on the Qt window: the core's images of a picture or of PNG
// files, the offer to remap in its dialog, the size refusal and the notes, and Insert Images.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QDesktopServices>
#include <QDir>
#include <QInputDialog>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "zelview/core/Outside.h"
#include "zelview/core/StatusWords.h"
#include "convert/PngFile.h"
#include "io/FileIo.h"
#include "picture/ColourRules.h"
#include "zelview/core/ExportReport.h"
#include "zelview/qt/FileFilters.h"
#include "zelview/core/PaintCommand.h"
#include "zelview/qt/ViewerWindow.h"

#include "zelview/qt/RemapDialog.h"
#include "zel/ZelLayout.h"

namespace zelview {

// Turns pictures from outside into images that fit the open bank, asking the user where colours do
// not match. A single picture goes through Taken, which tries it as it is, offers a remap through
// AskRemap if its colours are refused, and tries once more with the options chosen. A list of
// files goes to the core in one job that calls AskRemap back when needed. Both return nothing when
// no editable bank is open, the viewer is busy or the user declines. Insert Images sits on top and
// hands the result to the viewer as one step.
std::optional<picture::ColourOptions> CViewerWindow::AskRemap(const QString& name, const CViewer::PictureImages& got,
                                                              const picture::PngPicture& picture) {
    const QString refusal = QFileInfo(name).fileName() + ": " + QString::fromStdString(RefusalText(got.report));
    if (!got.remapWouldTake) {
        QMessageBox::warning(this, "zelview", refusal);
        return std::nullopt;
    }
    // The choices, with the picture before and after them.
    const auto* doc = EditDoc();
    const std::uint32_t w = doc ? doc->Model().Width() : 0, h = doc ? doc->Model().Height() : 0;
    // The palette, its size and its name are taken once, so each preview in the dialog is worked
    // out against the same values.
    const picture::Palette palette = m_viewer.Palette();
    const std::size_t entries = m_viewer.PaletteEntries();
    const std::string paletteName = m_viewer.PaletteName();
    // The dialog calls this lambda for its picture after the remap. It only computes images and
    // changes nothing in the bank; when none results, the reason goes out through why. The locals
    // it refers to outlive the dialog, which ends in this method.
    CRemapDialog dialog(this, refusal, &picture, w, h, palette,
                        [&](const picture::ColourOptions& options, std::string& why) -> std::optional<std::vector<std::uint8_t>> {
                            CViewer::PictureImages images = CViewer::ImagesOf(picture, palette, entries, paletteName, w, h, options);
                            if (images.images.empty()) {
                                why = images.report.error;
                                return std::nullopt;
                            }
                            // A picture may give several images; the preview takes the first.
                            return std::move(images.images.front());
                        });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Options();
}

void CViewerWindow::RefuseSize(const QString& name, const CViewer::PictureImages& got) {
    const auto* doc = EditDoc();
    Refuse(name, QString::fromStdString(WrongSizeText(got.width, got.height, doc ? doc->Model().Width() : 0, doc ? doc->Model().Height() : 0)));
}

// Without notes the status line keeps the words it had.
void CViewerWindow::TellColourNotes(const QString& name, const picture::ColourReport& report) {
    if (report.notes.empty()) return;
    m_status->setText(QString::fromStdString(NotesText(QFileInfo(name).fileName().toStdString(), report.notes)));
}

std::optional<std::vector<bank::Pixels>> CViewerWindow::ImagesOf(const QString& name, const picture::PngPicture& picture) {
    return Taken(name, picture, [&](std::optional<picture::ColourOptions> options) { return m_viewer.ImagesOf(picture, options); });
}

// Shared by pasting whole images and pasting a piece: give does the actual work and may be called
// twice, first without options, then with those from the remap dialog. It must therefore leave
// nothing behind when it fails.
std::optional<std::vector<bank::Pixels>> CViewerWindow::Taken(const QString& name, const picture::PngPicture& picture,
                                                              const std::function<CViewer::PictureImages(std::optional<picture::ColourOptions>)>& give) {
    if (!EditDoc() || m_viewer.Busy()) return std::nullopt;
    CViewer::PictureImages got = give(std::nullopt);
    // No images and no wrong size means that the colours were refused. A wrong size skips the
    // dialog, since no remap would change it.
    if (got.images.empty() && !got.wrongSize) {
        const auto options = AskRemap(name, got, picture);
        if (!options) return std::nullopt;
        got = give(options);
    }
    // Told before the size is looked at, so notes on the colours reach the status line even when
    // the picture is then refused.
    TellColourNotes(name, got.report);
    if (got.wrongSize) {
        RefuseSize(name, got);
        return std::nullopt;
    }
    if (got.images.empty()) return std::nullopt;
    // The move is written out because a member of a local is not moved by itself on return;
    // without it the images would be copied.
    return std::move(got.images);
}

std::optional<std::vector<bank::Pixels>> CViewerWindow::ImagesOfFiles(const QStringList& paths) {
    if (!EditDoc() || m_viewer.Busy()) return std::nullopt;
    std::vector<std::string> files;
    // Same order and length as paths, so a file number from the core picks the name in either
    // list.
    for (const QString& path : paths) files.push_back(path.toStdString());
    // The core reads them on the job's thread and asks for the remap once; this window words
    // what came of it.
    CViewer::FilesIn got = m_viewer.ImagesOfFiles(
        files, Runner(),
        [&](std::size_t file, const CViewer::PictureImages& colours, const picture::PngPicture& picture) {
            return AskRemap(paths[static_cast<qsizetype>(file)], colours, picture);
        });
    if (got.noted) TellColourNotes(paths[static_cast<qsizetype>(*got.noted)], got.notes);
    if (got.end == CViewer::FilesIn::End::kImages) return std::move(got.images);
    // An end that is neither images nor a refusal returns without a box; got.refused is read only
    // past this line.
    if (got.end != CViewer::FilesIn::End::kRefused) return std::nullopt;
    const QString& path = paths[static_cast<qsizetype>(got.refused)];
    // The most direct reason wins: the core's own words first, then the size, then the colours.
    if (!got.why.empty()) Refuse(path, QString::fromStdString(got.why));
    else if (got.colours.wrongSize) RefuseSize(path, got.colours);
    else Refuse(path, QString::fromStdString(RefusalText(got.colours.report)));
    return std::nullopt;
}

void CViewerWindow::InsertImagesDialog() {
    auto* doc = EditDoc();
    if (!doc) return Refuse("Insert Images", "images go into a bank: open one, or make a new one");
    const QStringList chosen = QFileDialog::getOpenFileNames(this, "Insert Images", StartIn(Doc() ? Doc()->Path() : std::string()),
                                                             FilterOf(FileDialog::kInsertImages));
    if (chosen.isEmpty()) return;
    std::vector<std::string> files;
    for (const QString& path : chosen) files.push_back(path.toStdString());
    // Sorted before anything is read, so the order in which the file dialog lists the files does
    // not matter. The sort works on std::string, hence the conversion there and back.
    SortByNumber(files);
    QStringList paths;
    for (const std::string& file : files) paths << QString::fromStdString(file);
    const auto images = ImagesOfFiles(paths);
    if (!images) return;
    // The place is asked for after the job, not before: the window stays usable meanwhile, and the
    // selection may have moved.
    if (m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images))) AfterEdit();
}

}  // namespace zelview
