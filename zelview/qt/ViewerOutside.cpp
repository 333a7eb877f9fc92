// What the Qt window reaches outside itself: the clipboard as indexed PNG (and a plain image),
// and the paint program, whose saves come back as steps.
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

namespace {

// Moves pictures between the bank and other programs, by the clipboard and by files that a paint
// program edits. Copy offers the selection as PNG and as a plain image; Paste reads either, PNG
// first, and ends in a floating piece, a replaced image or inserted ones. EditInPaintProgram
// writes the current image to a temporary folder, watches it and starts the program;
// TakeBackFromPaintProgram turns a saved file into a Replace. Incoming pictures pass through the
// same colour and size checks as Insert Images. EndPaintEdits must run when the document goes, so
// that no late save lands in another one.
constexpr const char* kPngMime = "image/png";

// A clipboard image (for programs that give pixels only) as an RGBA picture.
picture::PngPicture PictureOfImage(const QImage& source) {
    // This format has the bytes in the order R, G, B, A on every machine, so the rows can be
    // copied as they are.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    picture::PngPicture picture;
    picture.width = static_cast<std::uint32_t>(image.width());
    picture.height = static_cast<std::uint32_t>(image.height());
    picture.colour = true;
    // The size is worked out in std::size_t: 40000 x 40000 x 4 is 6,400,000,000, too much for 32
    // bits.
    picture.samples.resize(std::size_t{picture.width} * picture.height * 4);
    // Copied row by row because a QImage may pad its rows, while samples has none: in a picture 3
    // wide, row 2 starts at byte 2 * 3 * 4 = 24.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), std::size_t{picture.width} * 4, &picture.samples[std::size_t(y) * picture.width * 4]);
    // Alpha is each pixel's fourth byte: 3, 7, 11 and so on. The loop ends at the first one that
    // is not fully opaque.
    for (std::size_t p = 3; p < picture.samples.size() && !picture.transparency; p += 4)
        picture.transparency = picture.samples[p] != 255;
    return picture;
}

}  // namespace

void CViewerWindow::Copy() {
    const auto sel = m_grid->Selection();
    if (!Doc() || sel.empty()) return;
    std::string error;
    // A rectangle's piece, or the selected images.
    auto png = m_viewer.PiecePng();
    if (!png)
        png = SelectionPng(*Doc(), sel, m_viewer.Palette(), [this](std::uint64_t k) -> const Cell& { return m_grid->CellAt(k); }, error);
    if (!png) {
        QMessageBox::warning(this, "zelview", QString::fromStdString(error));
        return;
    }
    auto* mime = new QMimeData;
    // The QByteArray made here copies the bytes, so the clipboard's data does not depend on png.
    mime->setData(kPngMime, QByteArray(reinterpret_cast<const char*>(png->data()), static_cast<qsizetype>(png->size())));
    // The same PNG decoded, for programs that take an image but not the image/png format.
    QImage image;
    image.loadFromData(mime->data(kPngMime), "PNG");
    mime->setImageData(image);
    // The clipboard takes ownership of mime; it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

bool CViewerWindow::Paste(bool over) {
    auto* doc = EditDoc();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!doc || !mime) return false;
    picture::PngPicture picture;
    // PNG comes first because it can carry palette indices, while PictureOfImage yields colours
    // only. A PNG that cannot be read is refused at once, without trying the plain image.
    if (mime->hasFormat(kPngMime)) {
        const QByteArray bytes = mime->data(kPngMime);
        std::string why;
        if (!picture::ReadPng({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}, {},
                              picture, why)) {
            Refuse("the clipboard", QString::fromStdString(why));
            return false;
        }
    } else if (mime->hasImage()) {
        picture = PictureOfImage(qvariant_cast<QImage>(mime->imageData()));
    } else {
        return false;
    }
    // On the image drawn on with the Select tool: a piece that floats.
    if (!over && m_viewer.PastesPiece()) {
        // Taken gives a piece the same remap offer as whole images; of its result only whether
        // there is one matters here.
        const bool floated = Taken("the clipboard", picture, [&](std::optional<picture::ColourOptions> options) {
                                 return m_viewer.PastePiece(picture, options);
                             }).has_value();
        UpdateEditState();
        ViewChanged();  // the Select tool chosen, the piece drawn
        m_grid->viewport()->update();
        return floated;
    }
    auto images = ImagesOf("the clipboard", picture);
    if (!images) return false;
    if (over) {
        // Replacing needs a selection and exactly one image; a picture that gives several changes
        // nothing.
        if (m_grid->Selection().empty() || images->size() != 1) return false;
        if (!m_viewer.Replace(m_grid->Current(), std::move(images->front()))) return false;
        AfterEdit();
        return true;
    }
    if (!m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images))) return false;
    AfterEdit();
    return true;
}

bool CViewerWindow::LaunchPaintProgram(const QString& path, const QString& command) {
    // The command is split into words (double quotes group them), but no shell runs: %f is
    // the file's path as one argument, whatever characters it holds.
    if (command.isEmpty()) {
        // An empty command means the desktop's program. True says that the file was handed over,
        // not that the program has opened it.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
        // Opening Preferences does not try again: the call still returns false, and the user has
        // to repeat the command.
        if (Ask(PaintProgramQuestion(QFileInfo(path).fileName().toStdString() + ": no program to edit PNG files is set up")) ==
            kOpenPreferences)
            PreferencesDialog();
        return false;
    }
    QStringList words;
    for (const std::string& w : PaintCommandWords(command.toStdString(), path.toStdString())) words << QString::fromStdString(w);
    if (words.isEmpty()) return false;
    // The first word is the program, the rest its arguments: "/opt/my paint/run" %f with the file
    // /tmp/a b.png starts /opt/my paint/run with the one argument /tmp/a b.png.
    const QString program = words.takeFirst();
    if (QProcess::startDetached(program, words)) return true;
    if (Ask(PaintProgramQuestion(command.toStdString() + ": cannot be started")) == kOpenPreferences) PreferencesDialog();
    return false;
}

std::optional<QString> CViewerWindow::EditInPaintProgram() {
    auto* doc = EditDoc();
    if (!doc || doc->Count() == 0) return std::nullopt;
    if (!m_paintDir) {
        // Made on first use and shared by later edits until EndPaintEdits. One that cannot be made
        // is dropped again, so the next call starts afresh.
        m_paintDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelview-XXXXXX");
        if (!m_paintDir->isValid()) {
            m_paintDir.reset();
            Refuse("Edit in Paint Program", "no folder for the picture can be made");
            return std::nullopt;
        }
        // Qt stops watching a file that is removed or renamed; the folder's own watch outlasts
        // that.
        m_paintWatcher.addPath(m_paintDir->path());
    }
    std::string error;
    const auto written = PaintOut(m_viewer, m_paintDir->path().toStdString(), m_grid->Current(), error);
    if (!written) {
        QMessageBox::warning(this, "zelview", QString::fromStdString(error));
        return std::nullopt;
    }
    const QString path = QString::fromStdString(*written);
    // Added after the file is written, since a path that does not exist cannot be watched.
    m_paintWatcher.addPath(path);
    LaunchPaintProgram(path, QString::fromStdString(m_settings.PaintCommand()));
    // Returned even if the program did not start: the picture is written and watched either way.
    return path;
}

void CViewerWindow::TakeBackFromPaintProgram(const QString& path) {
    auto* doc = EditDoc();
    if (!doc) return;
    // A job reads the bank: the picture is taken once it has ended.
    if (m_viewer.Busy()) {
        // Tries again every 150 ms until the job is over. The path is captured by value, and with
        // this as context the timer dies with the window.
        QTimer::singleShot(150, this, [this, path] { TakeBackFromPaintProgram(path); });
        return;
    }
    // A file replaced by rename is a new file to watch.
    if (!m_paintWatcher.files().contains(path) && QFileInfo::exists(path)) m_paintWatcher.addPath(path);
    const auto save = PaintSaveOf(m_viewer, path.toStdString());
    if (!save) return;
    auto images = ImagesOf(path, save->picture);
    // The image number is checked against the bank as it is now, since images may have been
    // deleted after the picture was written out: with 5 images, 4 is the last number taken.
    if (!images || images->size() != 1 || save->image >= doc->Count()) return;
    if (m_viewer.Replace(save->image, std::move(images->front()))) AfterEdit();
}

void CViewerWindow::EndPaintEdits() {
    // The watches go before the folder does, so that its removal is not reported as a change.
    if (!m_paintWatcher.files().isEmpty()) m_paintWatcher.removePaths(m_paintWatcher.files());
    if (!m_paintWatcher.directories().isEmpty()) m_paintWatcher.removePaths(m_paintWatcher.directories());
    m_viewer.PaintLoop().Clear();
    m_paintDir.reset();  // removes the folder and the pictures in it
}

}  // namespace zelview
