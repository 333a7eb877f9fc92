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

constexpr const char* kPngMime = "image/png";

// A clipboard image (for programs that give pixels only) as an RGBA picture.
picture::PngPicture PictureOfImage(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    picture::PngPicture picture;
    picture.width = static_cast<std::uint32_t>(image.width());
    picture.height = static_cast<std::uint32_t>(image.height());
    picture.colour = true;
    picture.samples.resize(std::size_t{picture.width} * picture.height * 4);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), std::size_t{picture.width} * 4, &picture.samples[std::size_t(y) * picture.width * 4]);
    for (std::size_t p = 3; p < picture.samples.size() && !picture.transparency; p += 4)
        picture.transparency = picture.samples[p] != 255;
    return picture;
}

}  // namespace

CEditDocument* CViewerWindow::EditDoc() const { return m_viewer.EditDoc(); }

void CViewerWindow::PreferencesDialog() {
    QDialog dialog(this);
    dialog.setObjectName("preferences");
    dialog.setWindowTitle("Preferences");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Edit in Paint Program opens the image in:", &dialog));
    auto* desktop = new QRadioButton("The desktop's program for PNG files", &dialog);
    desktop->setObjectName("desktopProgram");
    auto* own = new QRadioButton("This command:", &dialog);
    own->setObjectName("ownCommand");
    auto* command = new QLineEdit(QString::fromStdString(m_settings.PaintCommandText()), &dialog);
    command->setObjectName("command");
    auto* browse = new QPushButton("Browse...", &dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(own);
    row->addWidget(command, 1);
    row->addWidget(browse);
    layout->addWidget(desktop);
    layout->addLayout(row);
    auto* meaning = new QLabel("%f stands for the image's file, as one word whatever it holds; double quotes keep words "
                               "together. No shell runs the command. Without %f the file comes last.",
                               &dialog);
    meaning->setWordWrap(true);
    layout->addWidget(meaning);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* test = buttons->addButton("Test", QDialogButtonBox::ActionRole);
    test->setObjectName("test");
    layout->addWidget(buttons);
    (m_settings.PaintCommand().empty() ? desktop : own)->setChecked(true);
    const auto chosen = [=] { return own->isChecked() ? command->text().trimmed() : QString(); };
    connect(browse, &QPushButton::clicked, &dialog, [=, &dialog] {
        const QString program = QFileDialog::getOpenFileName(&dialog, "Paint Program");
        if (program.isEmpty()) return;
        command->setText("\"" + QDir::toNativeSeparators(program) + "\" %f");
        own->setChecked(true);
    });
    // A sample image, opened the way chosen: the palette shown, each index once.
    connect(test, &QPushButton::clicked, &dialog, [this, chosen] {
        if (!m_sampleDir) m_sampleDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelview-test-XXXXXX");
        const QString path = m_sampleDir->filePath("zelview-sample.png");
        std::vector<std::uint8_t> indices(256);
        for (unsigned i = 0; i < 256; ++i) indices[i] = static_cast<std::uint8_t>(i);
        if (!m_sampleDir->isValid() || !convert::ReplaceWithPng(path.toStdString(), indices, 16, 16, m_viewer.Palette(), false))
            return Refuse("Test", "the sample image cannot be written");
        LaunchPaintProgram(path, chosen());
    });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    m_settings.SetPaintCommand(chosen().toStdString());
    m_settings.SetPaintCommandText(command->text().trimmed().toStdString());
}

bool CViewerWindow::LaunchPaintProgram(const QString& path, const QString& command) {
    // The command is split into words (double quotes group them), but no shell runs: %f is
    // the file's path as one argument, whatever characters it holds.
    if (command.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
        Refuse(path, "no program to open PNG files is set up");
        return false;
    }
    QStringList words;
    for (const std::string& w : PaintCommandWords(command.toStdString(), path.toStdString())) words << QString::fromStdString(w);
    if (words.isEmpty()) return false;
    const QString program = words.takeFirst();
    if (QProcess::startDetached(program, words)) return true;
    Refuse(program, "cannot be started");
    return false;
}

std::optional<QString> CViewerWindow::EditInPaintProgram() {
    auto* doc = EditDoc();
    if (!doc || doc->Count() == 0) return std::nullopt;
    if (!m_paintDir) {
        m_paintDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelview-XXXXXX");
        if (!m_paintDir->isValid()) {
            m_paintDir.reset();
            Refuse("Edit in Paint Program", "no folder for the picture can be made");
            return std::nullopt;
        }
        m_paintWatcher.addPath(m_paintDir->path());
    }
    std::string error;
    const auto written = PaintOut(m_viewer, m_paintDir->path().toStdString(), m_grid->Current(), error);
    if (!written) {
        QMessageBox::warning(this, "zelview", QString::fromStdString(error));
        return std::nullopt;
    }
    const QString path = QString::fromStdString(*written);
    m_paintWatcher.addPath(path);
    LaunchPaintProgram(path, QString::fromStdString(m_settings.PaintCommand()));
    return path;
}

void CViewerWindow::TakeBackFromPaintProgram(const QString& path) {
    auto* doc = EditDoc();
    if (!doc) return;
    // A job reads the bank: the picture is taken once it has ended.
    if (m_viewer.Busy()) {
        QTimer::singleShot(150, this, [this, path] { TakeBackFromPaintProgram(path); });
        return;
    }
    // A file replaced by rename is a new file to watch.
    if (!m_paintWatcher.files().contains(path) && QFileInfo::exists(path)) m_paintWatcher.addPath(path);
    const auto save = PaintSaveOf(m_viewer, path.toStdString());
    if (!save) return;
    auto images = ImagesOf(path, save->picture);
    if (!images || images->size() != 1 || save->image >= doc->Count()) return;
    if (m_viewer.Replace(save->image, std::move(images->front()))) AfterEdit();
}

void CViewerWindow::EndPaintEdits() {
    if (!m_paintWatcher.files().isEmpty()) m_paintWatcher.removePaths(m_paintWatcher.files());
    if (!m_paintWatcher.directories().isEmpty()) m_paintWatcher.removePaths(m_paintWatcher.directories());
    m_viewer.PaintLoop().Clear();
    m_paintDir.reset();  // removes the folder and the pictures in it
}

void CViewerWindow::UpdateEditState() {
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(m_viewer.CanRun(id));
        // The check marks are the core's.
        if (action->isCheckable()) action->setChecked(m_viewer.Checked(id));
        if (id == CommandId::kUndo || id == CommandId::kRedo || id == CommandId::kPlay)
            action->setText(QString::fromStdString(m_viewer.TextOf(id)));
    }
    auto* doc = EditDoc();
    const QString name = Doc() ? (Doc()->Path().empty() ? QString("Untitled") : QFileInfo(QString::fromStdString(Doc()->Path())).fileName())
                               : QString();
    // The menus the table does not make: recent files, and the colours of PCX files.
    if (m_recentMenu) m_recentMenu->setEnabled(!m_viewer.Busy() && !m_recentMenu->isEmpty());
    if (m_paletteMenu)
        for (QAction* a : m_paletteMenu->actions())
            if (!a->isSeparator() && std::none_of(m_actions.begin(), m_actions.end(), [a](const auto& e) { return e.second == a; }))
                a->setEnabled(!m_viewer.Busy());
    setWindowTitle(Doc() ? name + "[*] - zelview" : QString("zelview"));
    setWindowModified(doc && doc->Model().Modified());
}

void CViewerWindow::AfterEdit() {
    StopPlayback();
    SyncPaletteFromViewer();
    m_grid->Refresh();
    m_status->setText(QString::fromStdString(Doc()->Status()));
    UpdateEditState();
}

bool CViewerWindow::Repair(bool blank) {
    auto* doc = EditDoc();
    if (!doc || m_viewer.Busy()) return false;
    const bank::CEditModel& model = doc->Model();
    std::vector<std::uint64_t> broken;
    if (!RunJob({"Checking", "images"}, [&](const tool::WorkControl& control) { broken = model.BrokenImages(control); }))
        return false;
    if (broken.empty()) {
        m_status->setText("No image is broken: nothing to repair.");
        return false;
    }
    if (!m_viewer.Repair(broken, blank)) return false;
    AfterEdit();
    return true;
}

void CViewerWindow::RepairDialog() {
    auto* doc = EditDoc();
    if (!doc) return;
    const std::size_t answer = Ask(RepairQuestion());
    if (answer != kRepairCancel) Repair(answer == kKeepPlacesEmpty);
}

void CViewerWindow::DeleteSelected() {
    if (m_viewer.Run(CommandId::kDelete)) AfterEdit();
}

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
    const picture::Palette palette = m_viewer.Palette();
    const std::size_t entries = m_viewer.PaletteEntries();
    const std::string paletteName = m_viewer.PaletteName();
    CRemapDialog dialog(this, refusal, &picture, w, h, palette,
                        [&](const picture::ColourOptions& options, std::string& why) -> std::optional<std::vector<std::uint8_t>> {
                            CViewer::PictureImages images = CViewer::ImagesOf(picture, palette, entries, paletteName, w, h, options);
                            if (images.images.empty()) {
                                why = images.report.error;
                                return std::nullopt;
                            }
                            return std::move(images.images.front());
                        });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Options();
}

void CViewerWindow::RefuseSize(const QString& name, const CViewer::PictureImages& got) {
    const auto* doc = EditDoc();
    Refuse(name, QString::fromStdString(WrongSizeText(got.width, got.height, doc ? doc->Model().Width() : 0, doc ? doc->Model().Height() : 0)));
}

void CViewerWindow::TellColourNotes(const QString& name, const picture::ColourReport& report) {
    if (report.notes.empty()) return;
    m_status->setText(QString::fromStdString(NotesText(QFileInfo(name).fileName().toStdString(), report.notes)));
}

std::optional<std::vector<bank::Pixels>> CViewerWindow::ImagesOf(const QString& name, const picture::PngPicture& picture) {
    if (!EditDoc() || m_viewer.Busy()) return std::nullopt;
    CViewer::PictureImages got = m_viewer.ImagesOf(picture, std::nullopt);
    if (got.images.empty() && !got.wrongSize) {
        const auto options = AskRemap(name, got, picture);
        if (!options) return std::nullopt;
        got = m_viewer.ImagesOf(picture, options);
    }
    TellColourNotes(name, got.report);
    if (got.wrongSize) {
        RefuseSize(name, got);
        return std::nullopt;
    }
    if (got.images.empty()) return std::nullopt;
    return std::move(got.images);
}

std::optional<std::vector<bank::Pixels>> CViewerWindow::ImagesOfFiles(const QStringList& paths) {
    if (!EditDoc() || m_viewer.Busy()) return std::nullopt;
    std::vector<std::string> files;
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
    if (got.end != CViewer::FilesIn::End::kRefused) return std::nullopt;
    const QString& path = paths[static_cast<qsizetype>(got.refused)];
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
    SortByNumber(files);
    QStringList paths;
    for (const std::string& file : files) paths << QString::fromStdString(file);
    const auto images = ImagesOfFiles(paths);
    if (!images) return;
    if (m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images))) AfterEdit();
}

void CViewerWindow::Copy() {
    const auto sel = m_grid->Selection();
    if (!Doc() || sel.empty()) return;
    std::string error;
    const auto png = SelectionPng(*Doc(), sel, m_viewer.Palette(), [this](std::uint64_t k) -> const Cell& { return m_grid->CellAt(k); },
                                  error);
    if (!png) {
        QMessageBox::warning(this, "zelview", QString::fromStdString(error));
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(kPngMime, QByteArray(reinterpret_cast<const char*>(png->data()), static_cast<qsizetype>(png->size())));
    QImage image;
    image.loadFromData(mime->data(kPngMime), "PNG");
    mime->setImageData(image);
    QApplication::clipboard()->setMimeData(mime);
}

bool CViewerWindow::Paste(bool over) {
    auto* doc = EditDoc();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!doc || !mime) return false;
    picture::PngPicture picture;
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
    if (over) {
        if (m_grid->Selection().empty() || images->size() != 1) return false;
        if (!m_viewer.Replace(m_grid->Current(), std::move(images->front()))) return false;
        AfterEdit();
        return true;
    }
    if (!m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images))) return false;
    AfterEdit();
    return true;
}

bool CViewerWindow::SaveAs(const QString& path) {
    auto* doc = EditDoc();
    if (!doc || m_viewer.Busy()) return false;
    std::string error;
    // The watcher would take our own rename for another program's.
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    // The core's save: written on the job's thread, put in place here, and opened again from a
    // new place.
    bool moved = false;
    const CViewer::Saved saved =
        m_viewer.SaveTo(path.toStdString(), Runner(), [this](const Question& q) { return Ask(q); }, error, &moved);
    if (moved) {
        RememberRecent(path);
        Shown(m_viewer.Selection().Current());
    }
    if (!moved && EditDoc() && !EditDoc()->Model().Path().empty()) m_watcher.addPath(QString::fromStdString(EditDoc()->Model().Path()));
    // A cancel is the user's own: no box tells it back.
    if (saved == CViewer::Saved::kRefused && !m_closeAfterJob) QMessageBox::warning(this, "zelview", QString::fromStdString(error));
    UpdateEditState();
    return saved == CViewer::Saved::kWritten;
}

bool CViewerWindow::Save() {
    auto* doc = EditDoc();
    if (!doc) return false;
    if (doc->Model().Path().empty()) {
        const QString path = QFileDialog::getSaveFileName(this, "Save Bank", QString::fromStdString(OfferedName("", "zel")),
                                                          FilterOf(FileDialog::kSaveBank));
        return !path.isEmpty() && SaveAs(QString::fromStdString(tool::WithExtension(path.toStdString(), "zel")));
    }
    return SaveAs(QString::fromStdString(doc->Model().Path()));
}

void CViewerWindow::NewBankDialog() {
    QDialog dialog(this);
    dialog.setWindowTitle("New Bank");
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* s : {width, height}) {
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
    if (!doc) return Refuse("New Bank", QString::fromStdString(error));
    m_raw.reset();
    ShowDocument(std::move(doc), std::nullopt);
}

void CViewerWindow::ShowHelp(const std::string& helpText) {
    // A window of its own beside the main one, made from the command table.
    if (!m_help) {
        m_help = new QDialog(this);
        m_help->setObjectName("help");
        m_help->setWindowTitle("zelview Help");
        auto* layout = new QVBoxLayout(m_help);
        auto* text = new QPlainTextEdit(QString::fromStdString(helpText), m_help);
        text->setObjectName("helpText");
        text->setReadOnly(true);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_help);
        connect(buttons, &QDialogButtonBox::rejected, m_help, &QDialog::hide);
        layout->addWidget(buttons);
        m_help->resize(640, 560);
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

}  // namespace zelview
