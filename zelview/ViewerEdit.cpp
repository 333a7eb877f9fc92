// The viewer's editing: the File and Edit menus' steps on the edit model, the clipboard as
// indexed PNG, saves, and the question before edits are set aside.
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
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "convert/PngFile.h"
#include "convert/Sheet.h"
#include "io/FileIo.h"
#include "picture/ColourRules.h"
#include "zelview/ViewerWindow.h"
#include "zel/ZelLayout.h"

namespace zelview {

namespace {

// Copy writes under this name and Paste asks for it first. Were the two to differ, Paste would
// fall back to the plain image and see RGBA pixels only.
constexpr const char* kPngMime = "image/png";

// A clipboard image (for programs that give pixels only) as an RGBA picture.
picture::PngPicture PictureOfImage(const QImage& source) {
    // One fixed layout, four bytes a pixel with alpha last, whatever the source held; the offsets
    // below depend on it.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    picture::PngPicture picture;
    picture.width = static_cast<std::uint32_t>(image.width());
    picture.height = static_cast<std::uint32_t>(image.height());
    picture.colour = true;
    picture.samples.resize(std::size_t{picture.width} * picture.height * 4);
    // Copied row by row, so nothing rests on the distance QImage keeps between its scan lines. Row
    // y goes to y * width * 4: with a width of 10, row 2 starts at byte 80.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), std::size_t{picture.width} * 4, &picture.samples[std::size_t(y) * picture.width * 4]);
    // Alpha lies at bytes 3, 7, 11 and so on. The first value other than 255 settles the question
    // and ends the loop.
    for (std::size_t p = 3; p < picture.samples.size() && !picture.transparency; p += 4)
        picture.transparency = picture.samples[p] != 255;
    return picture;
}

}  // namespace

// Null when nothing is open, and also when the document shown is not an editable bank. The menu
// steps test for it before they touch the model.
CEditDocument* CViewerWindow::EditDoc() const { return dynamic_cast<CEditDocument*>(m_doc.get()); }

// Fills the Edit menu and connects the watcher of the paint files. Actions made through add are
// gathered in m_editActions, which UpdateEditState disables while no bank is open; Select All and
// Preferences bypass it and stay enabled. It is meant to run once per window: a second run would
// add the menu again and connect the watcher twice.
void CViewerWindow::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    const auto add = [&](const QString& text, QList<QKeySequence> keys, auto slot) {
        QAction* a = edit->addAction(text, this, slot);
        a->setShortcuts(keys);
        m_editActions.push_back(a);
        return a;
    };
    m_undo = add("&Undo", {QKeySequence::Undo}, [this] {
        // The undo may have removed the current image; AfterEdit lowers an index past the end to
        // the last image.
        if (auto* doc = EditDoc(); doc && doc->Model().Undo()) AfterEdit(m_grid->Current(), m_grid->Current());
    });
    m_redo = add("&Redo", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, [this] {
        if (auto* doc = EditDoc(); doc && doc->Model().Redo()) AfterEdit(m_grid->Current(), m_grid->Current());
    });
    edit->addSeparator();
    add("Cu&t", {QKeySequence::Cut}, [this] {
        Copy();
        DeleteSelected();
    });
    add("&Copy", {QKeySequence::Copy}, [this] { Copy(); });
    add("&Paste", {QKeySequence::Paste}, [this] { Paste(false); });
    add("Paste &Over", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)}, [this] { Paste(true); });
    add("&Delete", {QKeySequence::Delete}, [this] { DeleteSelected(); });
    add("D&uplicate", {QKeySequence(Qt::CTRL | Qt::Key_D)}, [this] {
        auto* doc = EditDoc();
        const auto sel = m_grid->Selection();
        // The model takes a first and a last index, so a selection with gaps is left alone: images
        // 3, 4 and 6 span 6 - 3 + 1 = 4 places but are three. The test relies on the selection
        // being in ascending order.
        if (!doc || sel.empty() || sel.back() - sel.front() + 1 != sel.size()) return;
        // The copies lie right behind their originals and become the selection: after duplicating
        // 2 to 4, images 5 to 7 are selected.
        if (doc->Model().Duplicate(sel.front(), sel.back())) AfterEdit(sel.back() + 1, sel.back() + sel.size());
    });
    add("Move &Earlier", {QKeySequence(Qt::ALT | Qt::Key_Left)}, [this] { MoveSelected(false); });
    add("Move &Later", {QKeySequence(Qt::ALT | Qt::Key_Right)}, [this] { MoveSelected(true); });
    edit->addSeparator();
    edit->addAction("Select &All", QKeySequence::SelectAll, m_grid, &CGridView::SelectAll);
    edit->addSeparator();
    add("Edit in &Paint Program", {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { EditInPaintProgram(); });
    edit->addAction("Pre&ferences...", this, &CViewerWindow::PreferencesDialog);
    // A paint program saves in place or by renaming a new file over the old: the folder is
    // watched as well as the files, and a file is read a moment after it changed.
    const auto changed = [this](const QString& path) {
        // The path is captured by value, as the signal's reference is gone when the timer fires.
        // One save may raise several signals and so start several timers; TakeBackFromPaintProgram
        // drops the repeats by comparing the bytes.
        QTimer::singleShot(150, this, [this, path] { TakeBackFromPaintProgram(path); });
    };
    connect(&m_paintWatcher, &QFileSystemWatcher::fileChanged, this, changed);
    // The folder's signal does not say which file changed, so each file handed out is looked at
    // again.
    connect(&m_paintWatcher, &QFileSystemWatcher::directoryChanged, this, [this, changed](const QString&) {
        for (const auto& entry : m_paintEdits) changed(entry.first);
    });
}

void CViewerWindow::PreferencesDialog() {
    bool ok = false;
    const QString command = QInputDialog::getText(
        this, "Preferences",
        "Paint program (%f stands for the file, double quotes group words; empty: the desktop's program for PNG files):",
        QLineEdit::Normal,
        QSettings().value("paintCommand").toString(), &ok);
    // An empty command is a valid answer and selects the desktop's program; Cancel leaves the
    // stored command as it was.
    if (ok) QSettings().setValue("paintCommand", command.trimmed());
}

// Writes the current image, not the whole selection, as a PNG file in a temporary folder and
// starts a program on it without waiting. Changes come back later through the watcher and
// TakeBackFromPaintProgram. The path is returned even when no program could be started, because
// the file is then written and watched all the same; nullopt means that no picture was handed out.
std::optional<QString> CViewerWindow::EditInPaintProgram() {
    auto* doc = EditDoc();
    if (!doc || doc->Count() == 0) return std::nullopt;
    const std::uint64_t k = m_grid->Current();
    const Cell& cell = m_grid->CellAt(k);
    if (!cell.fault.empty()) {
        Refuse(QString("image %1").arg(k), QString::fromStdString(cell.fault));
        return std::nullopt;
    }
    // The folder is made at the first use and serves later pictures until EndPaintEdits. A failed
    // one is dropped again, so that the next attempt tries anew.
    if (!m_paintDir) {
        m_paintDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelview-XXXXXX");
        if (!m_paintDir->isValid()) {
            m_paintDir.reset();
            Refuse("Edit in Paint Program", "no folder for the picture can be made");
            return std::nullopt;
        }
        m_paintWatcher.addPath(m_paintDir->path());
    }
    const QString stem = doc->Path().empty() ? QString("untitled") : QFileInfo(QString::fromStdString(doc->Path())).completeBaseName();
    // The number in the name lets several images be out at once: image 12 of sprites.zel becomes
    // sprites-12.png.
    const QString path = m_paintDir->filePath(QString("%1-%2.png").arg(stem).arg(k));
    std::vector<std::uint8_t> png;
    if (!convert::ReplaceWithPng(path.toStdString(), cell.pixels, doc->CellWidth(), doc->CellHeight(), m_palette, true, png)) {
        Refuse(path, "cannot be written");
        return std::nullopt;
    }
    // The bytes just written count as already taken, so the signals raised by our own write are
    // not mistaken for an edit.
    m_paintEdits[path] = {k, QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()))};
    m_paintWatcher.addPath(path);
    // The command is split into words (double quotes group them), but no shell runs: %f is
    // the file's path as one argument, whatever characters it holds.
    const QString command = QSettings().value("paintCommand").toString();
    if (command.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) Refuse(path, "no program to open PNG files is set up");
    } else {
        QStringList words = QProcess::splitCommand(command);
        bool named = false;
        for (QString& w : words)
            if (w.contains("%f")) {
                w.replace("%f", path);
                named = true;
            }
        // A command without %f gets the path as its last argument. After this the list has at
        // least one word, which takeFirst needs.
        if (!named) words << path;
        const QString program = words.takeFirst();
        if (!QProcess::startDetached(program, words)) Refuse(program, "cannot be started");
    }
    return path;
}

// Runs a moment after a signal, perhaps several times for one save or for a file that did not
// change. A file that cannot be read yet leaves the entry untouched, so a later signal tries it
// again.
void CViewerWindow::TakeBackFromPaintProgram(const QString& path) {
    const auto it = m_paintEdits.find(path);
    auto* doc = EditDoc();
    if (it == m_paintEdits.end() || !doc) return;
    // A file replaced by rename is a new file to watch.
    if (!m_paintWatcher.files().contains(path) && QFileInfo::exists(path)) m_paintWatcher.addPath(path);
    const auto file = tool::ReadWholeFile(path.toStdString());
    if (!file) return;
    const QByteArray bytes(reinterpret_cast<const char*>(file->Bytes().data()), static_cast<qsizetype>(file->Size()));
    // Equal bytes mean our own write or a further signal for a save already taken.
    if (bytes == it->second.taken) return;
    picture::PngPicture picture;
    std::string why;
    // A file still being written is read again at its next change.
    if (!picture::ReadPng(file->Bytes(), {}, picture, why)) return;
    // Marked before ImagesOf, which may open a question box. Timers go on firing while that box is
    // open, and without the mark the same bytes would bring up a second question. A picture
    // refused by the user is not asked about again until the file changes.
    it->second.taken = bytes;
    const std::uint64_t k = it->second.image;
    auto images = ImagesOf(path, picture);
    // Only a picture of exactly one image can replace one, so a sheet that ImagesOf has cut up is
    // dropped here. The bank may also have become shorter since the picture was handed out.
    if (!images || images->size() != 1 || k >= doc->Count()) return;
    if (doc->Model().Replace(k, std::move(images->front()))) AfterEdit(k, k);
}

// Watching ends before the folder is removed, so that the removal raises no signals. The tests for
// empty lists are there because Qt warns when it is asked to remove none. A timer still running
// finds no entry in m_paintEdits and does nothing.
void CViewerWindow::EndPaintEdits() {
    if (!m_paintWatcher.files().isEmpty()) m_paintWatcher.removePaths(m_paintWatcher.files());
    if (!m_paintWatcher.directories().isEmpty()) m_paintWatcher.removePaths(m_paintWatcher.directories());
    m_paintEdits.clear();
    m_paintDir.reset();  // removes the folder and the pictures in it
}

void CViewerWindow::UpdateEditState() {
    auto* doc = EditDoc();
    // Undo and Redo are in this list too, so this must come before the lines that set them from
    // the model's history.
    for (QAction* a : m_editActions) a->setEnabled(doc != nullptr);
    if (doc) {
        const auto& model = doc->Model();
        m_undo->setEnabled(model.CanUndo());
        m_redo->setEnabled(model.CanRedo());
        m_undo->setText(model.CanUndo() ? "&Undo " + QString::fromStdString(model.UndoName()) : "&Undo");
        m_redo->setText(model.CanRedo() ? "&Redo " + QString::fromStdString(model.RedoName()) : "&Redo");
    }
    const QString name = m_doc ? (m_doc->Path().empty() ? QString("Untitled") : QFileInfo(QString::fromStdString(m_doc->Path())).fileName())
                               : QString();
    // Qt shows [*] as its mark for a modified window, or as nothing. The title has to hold it
    // before setWindowModified asks for the mark, and MaySetEditsAside cuts the title there to get
    // the bank's name.
    setWindowTitle(m_doc ? name + "[*] - zelview" : QString("zelview"));
    setWindowModified(doc && doc->Model().Modified());
}

// The common end of a change to the model: first and last are the images to select afterwards, and
// either may lie past the end. When images 8 and 9 of ten are deleted, first is 8 but the count is
// now 8, so image 7 is selected. An editable bank must be open, as the pointer is used without a
// test.
void CViewerWindow::AfterEdit(std::uint64_t first, std::uint64_t last) {
    StopPlayback();
    auto* doc = EditDoc();
    // Comes before the counts are read below, which must be those after the edit.
    doc->Refresh();
    m_grid->SetDocument(m_doc.get(), std::min(first, doc->Count() ? doc->Count() - 1 : 0));
    // An emptied bank has nothing to select, and its count less 1 would wrap round to a huge
    // index.
    if (doc->Count() > 0) m_grid->SelectRange(std::min(first, doc->Count() - 1), std::min(last, doc->Count() - 1));
    m_status->setText(QString::fromStdString(m_doc->Status()));
    UpdateEditState();
}

void CViewerWindow::DeleteSelected() {
    auto* doc = EditDoc();
    const auto sel = m_grid->Selection();
    if (!doc || sel.empty() || !doc->Model().DeleteSome(sel)) return;
    // The first freed place now holds the image that followed it, unless the end was deleted, and
    // that image is selected.
    AfterEdit(sel.front(), sel.front());
}

void CViewerWindow::MoveSelected(bool later) {
    auto* doc = EditDoc();
    const auto sel = m_grid->Selection();
    if (!doc || sel.empty() || sel.back() - sel.front() + 1 != sel.size()) return;
    const std::uint64_t from = sel.front(), to = sel.back();
    // A block at the edge stays where it is; for an earlier move this also keeps from - 1 below
    // from wrapping round.
    if (later ? to + 1 >= doc->Count() : from == 0) return;
    // The target is the place the block goes in front of, in the numbering before the move. Moving
    // 2 and 3 later gives 5, behind image 4, and they become 3 and 4; moving them earlier gives 1,
    // and they become 1 and 2.
    if (doc->Model().Move(from, to, later ? to + 2 : from - 1))
        AfterEdit(later ? from + 1 : from - 1, later ? to + 1 : to - 1);
}

// Turns a decoded picture into index images of the bank's size: one, or several from a sheet one
// image high. Colours are first tried without remapping; if they are refused, the user may accept
// the nearest ones. The result is nullopt without a bank, on a refusal or when the size does not
// fit. The name serves messages only.
std::optional<std::vector<bank::Pixels>> CViewerWindow::ImagesOf(const QString& name, const picture::PngPicture& picture) {
    auto* doc = EditDoc();
    if (!doc) return std::nullopt;
    const std::uint32_t w = doc->Model().Width(), h = doc->Model().Height();
    const auto give = [&](bool remap, picture::IndexedImage& image, picture::ColourReport& report) {
        picture::CColourRules rules(m_palette, picture::kPaletteEntries, PaletteName(), false, {remap, false});
        return rules.GiveIndices(picture, image, report);
    };
    picture::IndexedImage image;
    picture::ColourReport report;
    if (!give(false, image, report)) {
        const std::string refusal = report.error;
        picture::IndexedImage remapped;
        picture::ColourReport again;
        QMessageBox box(QMessageBox::Warning, "zelview", QFileInfo(name).fileName() + ": " + QString::fromStdString(refusal),
                        QMessageBox::Cancel, this);
        QPushButton* remap = nullptr;
        // The remapping is carried out before the question, so the button appears only when it
        // would succeed, and its result is ready to use.
        if (give(true, remapped, again)) remap = box.addButton("Remap to Nearest Colours", QMessageBox::AcceptRole);
        box.exec();
        // Closing the box by Cancel or Escape also ends here, with nothing taken.
        if (!remap || box.clickedButton() != remap) return std::nullopt;
        image = std::move(remapped);
        report = std::move(again);
    }
    if (!report.notes.empty()) {
        QStringList notes;
        for (const auto& n : report.notes) notes << QString::fromStdString(n);
        m_status->setText(QFileInfo(name).fileName() + ": " + notes.join("; "));
    }
    std::vector<bank::Pixels> cells;
    if (image.width == w && image.height == h) {
        cells.push_back(std::move(image.pixels));
    } else if (image.height == h && image.width % w == 0) {
        // A sheet one image high: each of its cells.
        const convert::CSheet sheet(image.width / w, w, h);
        // A picture of 96 x 32 for a bank of 32 x 32 gives 96 / 32 = 3 images, from left to right.
        for (std::uint32_t c = 0; c < image.width / w; ++c) {
            bank::Pixels cell(std::size_t{w} * h);
            sheet.Cut(image.pixels, c, cell);
            cells.push_back(std::move(cell));
        }
    } else {
        Refuse(name, QString("%1 x %2, not %3 x %4 as the images of the bank").arg(image.width).arg(image.height).arg(w).arg(h));
        return std::nullopt;
    }
    return cells;
}

// All or nothing: the first file that cannot be read or is refused ends the whole list, so the
// bank does not get half a choice. A sheet adds several images, so the result may be longer than
// the list of paths.
std::optional<std::vector<bank::Pixels>> CViewerWindow::ImagesOfFiles(const QStringList& paths) {
    std::vector<bank::Pixels> all;
    for (const QString& path : paths) {
        const auto file = tool::ReadWholeFile(path.toStdString());
        picture::PngPicture picture;
        std::string why = file ? std::string() : "file not found";
        if (!file || !picture::ReadPng(file->Bytes(), {}, picture, why)) {
            Refuse(path, QString::fromStdString(why));
            return std::nullopt;
        }
        auto images = ImagesOf(path, picture);
        if (!images) return std::nullopt;
        for (auto& image : *images) all.push_back(std::move(image));
    }
    return all;
}

void CViewerWindow::InsertImagesDialog() {
    auto* doc = EditDoc();
    if (!doc) return Refuse("Insert Images", "images go into a bank: open one, or make a new one");
    QStringList paths = QFileDialog::getOpenFileNames(this, "Insert Images", QString(), "PNG Files (*.png)");
    if (paths.isEmpty()) return;
    // In the order of their numbers: spr2.png before spr10.png.
    const auto key = [](const QString& path) {
        const QString stem = QFileInfo(path).completeBaseName();
        // Splits off the number at the end: spr10 gives spr and 10. A name without one counts as
        // 0, so spr.png comes before spr1.png.
        qsizetype digits = stem.size();
        while (digits > 0 && stem[digits - 1].isDigit()) --digits;
        return std::pair{stem.left(digits), stem.mid(digits).toULongLong()};
    };
    // Names with equal keys, such as spr1 and spr01, keep the order the dialog gave them.
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
    const auto images = ImagesOfFiles(paths);
    if (!images) return;
    const auto sel = m_grid->Selection();
    // Right behind the last selected image, or at the end of the bank when none is selected.
    const std::uint64_t at = sel.empty() ? doc->Count() : sel.back() + 1;
    const std::size_t n = images->size();
    if (doc->Model().Insert(at, *images)) AfterEdit(at, at + n - 1);
}

// Reads the grid's cells and not the edit model, so a document to show is all it needs.
void CViewerWindow::Copy() {
    const auto sel = m_grid->Selection();
    if (!m_doc || sel.empty()) return;
    const std::uint32_t w = m_doc->CellWidth(), h = m_doc->CellHeight();
    // One image as itself, several as a sheet one image high; index 0 transparent.
    const convert::CSheet layout(sel.size(), w, h);
    // Three images of 32 x 16 make one sheet of 96 x 16, 1536 bytes with one byte a pixel.
    std::vector<std::uint8_t> sheet(std::size_t{w} * sel.size() * h);
    for (std::size_t i = 0; i < sel.size(); ++i) {
        const Cell& cell = m_grid->CellAt(sel[i]);
        // One image that cannot be decoded refuses the whole copy, and the clipboard keeps what it
        // held.
        if (!cell.fault.empty()) return Refuse(QString("image %1").arg(sel[i]), QString::fromStdString(cell.fault));
        layout.Paste(sheet, i, cell.pixels);
    }
    std::vector<std::uint8_t> png;
    const auto width = static_cast<std::uint32_t>(std::size_t{w} * sel.size());
    if (!picture::WriteIndexedPng(sheet, width, h, m_palette, true, png)) return Refuse("Copy", "memory is short");
    // The clipboard takes ownership in setMimeData. A return added between here and there would
    // have to delete the object.
    auto* mime = new QMimeData;
    mime->setData(kPngMime, QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())));
    QImage image;
    image.loadFromData(mime->data(kPngMime), "PNG");
    // Offered as a plain image as well, for programs that do not ask for PNG data. It is decoded
    // from the same bytes, so both forms show the same picture.
    mime->setImageData(image);
    QApplication::clipboard()->setMimeData(mime);
}

// Inserts the clipboard's images behind the selection or, with over, replaces the current image by
// a single one. True means that the bank was changed.
bool CViewerWindow::Paste(bool over) {
    auto* doc = EditDoc();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!doc || !mime) return false;
    picture::PngPicture picture;
    // Asked for before the plain image, because a PNG can carry a palette, while the other way
    // yields RGBA samples.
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
    auto images = ImagesOf("the clipboard", picture);
    if (!images) return false;
    const auto sel = m_grid->Selection();
    if (over) {
        if (sel.empty() || images->size() != 1) return false;
        const std::uint64_t k = m_grid->Current();
        if (!doc->Model().Replace(k, std::move(images->front()))) return false;
        AfterEdit(k, k);
        return true;
    }
    const std::uint64_t at = sel.empty() ? doc->Count() : sel.back() + 1;
    // Counted here because the next line moves the images away.
    const std::size_t n = images->size();
    if (!doc->Model().Insert(at, std::move(*images))) return false;
    AfterEdit(at, at + n - 1);
    return true;
}

// Serves Save too, which passes the bank's own path; that case needs no reopening.
bool CViewerWindow::SaveAs(const QString& path) {
    auto* doc = EditDoc();
    if (!doc) return false;
    std::string error;
    // The watcher would take our own rename for another program's.
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    const bool saved = doc->Model().Save(path.toStdString(), error);
    // Done before the result is looked at, so that a failed save leaves the old file watched as
    // before.
    if (!doc->Model().Path().empty()) m_watcher.addPath(QString::fromStdString(doc->Model().Path()));
    if (!saved) {
        QMessageBox::warning(this, "zelview", QString::fromStdString(error));
        return false;
    }
    if (doc->Model().Path().empty() || path.toStdString() != doc->Model().Path()) {
        // Saved elsewhere (or a new bank saved at last): that file is the bank from now on.
        std::string why;
        if (auto reopened = CEditDocument::Open(path.toStdString(), why)) {
            // Read before the grid gets the new document, so that the same image stays current.
            const std::uint64_t current = m_grid->Current();
            RememberRecent(QFileInfo(path).absoluteFilePath());
            // The document that doc points to may be gone after this, so doc must not be used
            // below; UpdateEditState fetches it anew.
            ShowDocument(std::move(reopened), current);
        }
    }
    UpdateEditState();
    return true;
}

bool CViewerWindow::Save() {
    auto* doc = EditDoc();
    if (!doc) return false;
    if (doc->Model().Path().empty()) {
        const QString path = QFileDialog::getSaveFileName(this, "Save Bank", QString(), "ZEL Banks (*.zel)");
        // A cancelled dialog gives an empty path and counts as not saved, which keeps
        // MaySetEditsAside from giving up the edits.
        return !path.isEmpty() && SaveAs(path);
    }
    return SaveAs(QString::fromStdString(doc->Model().Path()));
}

// True lets the caller drop the document: nothing was changed, the changes were saved, or the user
// gave them up. A save that fails or is cancelled gives false, which calls off the closing or the
// new bank.
bool CViewerWindow::MaySetEditsAside() {
    auto* doc = EditDoc();
    if (!doc || !doc->Model().Modified()) return true;
    const auto answer = QMessageBox::question(this, "zelview", "Save the changes to " + windowTitle().section("[*]", 0, 0) + "?",
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return Save();
    return answer == QMessageBox::Discard;
}

void CViewerWindow::closeEvent(QCloseEvent* event) {
    if (MaySetEditsAside()) event->accept();
    else event->ignore();
}

void CViewerWindow::NewBankDialog() {
    // Discard changes nothing by itself: if the size dialog is then cancelled, the old bank stays
    // open with its edits.
    if (!MaySetEditsAside()) return;
    QDialog dialog(this);
    dialog.setWindowTitle("New Bank");
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* s : {width, height}) {
        // Keeps out 0 and sides above the format's limit, so the casts to unsigned below lose
        // nothing.
        s->setRange(1, static_cast<int>(zel::kMaxImageSide));
        s->setValue(32);
    }
    form->addRow("Width:", width);
    form->addRow("Height:", height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    std::string error;
    auto doc = CEditDocument::New(static_cast<std::uint32_t>(width->value()), static_cast<std::uint32_t>(height->value()), error);
    // On failure the bank shown before stays, as it has not been touched yet.
    if (!doc) return Refuse("New Bank", QString::fromStdString(error));
    m_raw.reset();
    ShowDocument(std::move(doc), std::nullopt);
}

// The keys are written out by hand here, so a shortcut changed in BuildEditMenu must be changed in
// this text as well.
void CViewerWindow::ShowHelp() {
    QMessageBox::information(
        this, "zelview Help",
        "Keys and mouse:\n"
        "Click selects an image, Shift+click a range, Ctrl+click adds or removes one.\n"
        "Arrow keys move the current image; Shift+arrows extend the selection.\n"
        "Enter or a double-click shows one image large; Escape goes back to the grid.\n"
        "Ctrl+wheel, Ctrl++, Ctrl+- and Ctrl+0 zoom.\n\n"
        "Frames: Space plays the selected images (or all of them) one image large, at the frames "
        "per second set in the status bar, and pauses; while paused, Left and Right step; Escape "
        "goes back to the grid. View > Play Back and Forth and View > Onion Skin (the frame before, "
        "faintly under the current one). File > Export Animation writes them as an animated GIF.\n\n"
        "Editing a bank:\n"
        "Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo; Ctrl+X, Ctrl+C, Ctrl+V cut, copy and paste "
        "(as indexed PNG); Ctrl+Shift+V pastes over the current image; Del deletes; Ctrl+D "
        "duplicates; Alt+Left and Alt+Right move the selection; Ctrl+A selects all; Ctrl+I "
        "inserts PNG files after the selection; Ctrl+S saves, Ctrl+Shift+S saves as; Ctrl+N "
        "makes a new bank; Ctrl+W closes.\n\n"
        "Pasted and inserted pictures take their indices by colour in the palette shown, as "
        "zeltool import does.");
}

}  // namespace zelview
