#include "zelview/qt/ViewerWindow.h"

#include "zelview/qt/Swatches.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "convert/PngFile.h"
#include "zelview/core/ExportReport.h"
#include "zelview/core/Exports.h"
#include "zelview/core/StatusWords.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "zel/ZelLayout.h"
#include "picture/PaletteFile.h"
#include "picture/Png.h"
#include "zelview/qt/FileFilters.h"

namespace zelview {

CViewerWindow::CViewerWindow(QWidget* parent) : QMainWindow(parent), m_grid(new CGridView(m_viewer.Selection(), m_viewer.View(), this)) {
    setObjectName("zelview");
    setWindowTitle("zelview");
    setCentralWidget(m_grid);
    setAcceptDrops(true);
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    statusBar()->addWidget(m_status, 1);
    // The rate a playback goes at, in frames per second.
    m_fps = new QSpinBox(this);
    m_fps->setObjectName("fps");
    m_fps->setRange(kMinFps, kMaxFps);
    m_fps->setSuffix(" fps");
    m_fps->setToolTip("Frames per second of Play and Export Animation");
    statusBar()->addPermanentWidget(m_fps);
    connect(m_fps, &QSpinBox::valueChanged, this, [this](int fps) {
        m_viewer.SetFps(fps);
    });
    // The palette panel: View > Palette Panel hides it and brings it back (the dock's own close
    // button would hide it behind the menu's back, so it has none).
    m_paletteDock = new QDockWidget("Palette", this);
    m_paletteDock->setObjectName("paletteDock");
    m_paletteDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_swatches = new CSwatches(m_paletteDock);
    m_paletteDock->setWidget(m_swatches);
    addDockWidget(Qt::RightDockWidgetArea, m_paletteDock);
    connect(m_swatches, &CSwatches::Hovered, this, &CViewerWindow::OnSwatchHovered);
    // A swatch clicked is the drawing's primary (left) or secondary (right) colour.
    connect(m_swatches, &CSwatches::Chosen, this, &CViewerWindow::OnSwatchChosen);
    connect(m_swatches, &CSwatches::Dragged, this, &CViewerWindow::OnSwatchDragged);
    connect(m_swatches, &CSwatches::Opened, this, [this](unsigned index) {
        m_viewer.ChooseEntry(index, false);
        OnCommand(CommandId::kChangeColour);
    });
    // What moves by itself is read off the viewer's clock at each tick.
    m_tickTimer.setTimerType(Qt::PreciseTimer);
    m_tickTimer.setInterval(static_cast<int>(CViewer::kTickMs));
    connect(&m_tickTimer, &QTimer::timeout, this, &CViewerWindow::Tick);
    BuildMenus();
    BuildToolbar();
    // The zoom, and Play (Pause while it plays) as a button beside the rate.
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName("zoom");
    statusBar()->addPermanentWidget(m_zoomLabel);
    auto* play = new QToolButton(this);
    play->setObjectName("playButton");
    play->setDefaultAction(m_actions[CommandId::kPlay]);
    statusBar()->addPermanentWidget(play);
    connect(m_grid, &CGridView::ZoomChanged, this, &CViewerWindow::OnZoom);
    // The core's tools draw through the grid over the image shown large.
    m_grid->SetViewer(&m_viewer);
    connect(m_grid, &CGridView::Drawn, this, [this] { Edited(); });
    connect(m_grid, &CGridView::PictureEditOffered, this, &CViewerWindow::OfferPictureEdit);
    connect(m_grid, &CGridView::ColourPicked, this, &CViewerWindow::ShowDrawColours);
    connect(m_grid, &CGridView::Hovered, this, &CViewerWindow::OnHovered);
    connect(m_grid, &CGridView::StepRequested, this, &CViewerWindow::StepFrame);
    connect(m_grid, &CGridView::StopRequested, this, &CViewerWindow::StopPlayback);
    connect(m_grid, &CGridView::PlayRequested, this, [this] { OnCommand(CommandId::kPlay); });
    // The right button: the core's menu for what is under the pointer.
    connect(m_grid, &CGridView::ContextRequested, this, [this](bool overImage, QPoint global) {
        std::unique_ptr<QMenu> menu(ContextMenu(overImage));
        menu->exec(global);
    });
    // Selected images dragged onto another: before it when it stands earlier, after it when later.
    connect(m_grid, &CGridView::MoveRequested, this, [this](std::uint64_t target) {
        if (m_viewer.MoveSelectionOnto(target)) AfterEdit();
    });
    // A rewritten file (zelmerge replaces a bank by renaming a new file over it) is opened
    // again a moment later, when the writer is done, at the same place.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { QTimer::singleShot(150, this, &CViewerWindow::Reload); });

    // The view's options as the settings kept them, through the viewer.
    m_viewer.UseSettings(&m_settings);
    m_fps->setValue(m_viewer.Fps());
    m_paletteDock->setVisible(m_viewer.Flag(ViewFlag::kPalettePanel));
    for (const CommandId id : {CommandId::kIndexZeroAsColour, CommandId::kPlayBackAndForth, CommandId::kOnionSkin, CommandId::kPixelGrid})
        m_actions[id]->setChecked(m_viewer.Checked(id));
    m_zoomLabel->setText(QString::fromStdString(ZoomText(m_viewer.View().ShownZoom())));
    const QString last = QString::fromStdString(m_settings.Palette());
    if (!last.isEmpty() && !LoadPalette(last, true)) UseGrayscale();
    resize(900, 640);
}

CViewerWindow::~CViewerWindow() {
    // A job reads what this window shows: it ends before anything else goes.
    CJob& job = m_viewer.Job();
    if (job.Running()) {
        job.Cancel();
        job.Wait();
    }
}

QMenu* CViewerWindow::ContextMenu(bool overImage) {
    auto* menu = new QMenu(this);
    menu->setObjectName("contextMenu");
    UpdateEditState();
    for (const auto& id : ContextCommands(overImage)) {
        if (id) menu->addAction(m_actions.at(*id));
        else menu->addSeparator();
    }
    return menu;
}

void CViewerWindow::BuildToolbar() {
    QToolBar* bar = addToolBar("Toolbar");
    bar->setObjectName("toolbar");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    // The drawing tools on a bar of their own below, the one chosen pressed.
    addToolBarBreak();
    QToolBar* tools = addToolBar("Tools");
    tools->setObjectName("tools");
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setMovable(false);
    for (const CommandId id : ToolButtons()) tools->addAction(m_actions.at(id));
    for (const auto& id : ToolbarCommands()) {
        if (id) bar->addAction(m_actions.at(*id));
        else bar->addSeparator();
    }
}

void CViewerWindow::BuildMenus() {
    for (const char* name : Menus()) {
        QMenu* menu = menuBar()->addMenu(name);
        if (std::string(name) == "&Palette") {
            m_paletteMenu = menu;
            RebuildPaletteMenu();
            continue;
        }
        for (const Command& c : Commands()) {
            if (c.menu != name) continue;
            AddCommand(menu, c.id);
            if (c.id == kRecentMenuAfter) {
                m_recentMenu = menu->addMenu(kRecentMenuText);
                RebuildRecent();
            }
        }
    }
    // A paint program saves in place or by renaming a new file over the old: the folder is
    // watched as well as the files, and a file is read a moment after it changed.
    const auto changed = [this](const QString& path) {
        QTimer::singleShot(150, this, [this, path] { TakeBackFromPaintProgram(path); });
    };
    connect(&m_paintWatcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&m_paintWatcher, &QFileSystemWatcher::directoryChanged, this, [this, changed](const QString&) {
        for (const auto& path : m_viewer.PaintLoop().Files()) changed(QString::fromStdString(path));
    });
    UpdateEditState();
}

QAction* CViewerWindow::AddCommand(QMenu* menu, CommandId id) {
    const Command& c = CommandOf(id);
    if (c.separatorBefore) menu->addSeparator();
    QAction* a = menu->addAction(c.text);
    QList<QKeySequence> keys;
    for (const char* key : c.keys) keys << QKeySequence(key, QKeySequence::PortableText);
    a->setShortcuts(keys);
    a->setCheckable(c.checkable);
    // Chosen by the user, the core runs it; a check mark then shows what the core says.
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = a;
    return a;
}

void CViewerWindow::OnCommand(CommandId id) {
    // What a refusal or a note left on the status line goes with the next command.
    if (Doc() && !m_viewer.Playback().Active()) m_status->setText(QString::fromStdString(Doc()->Status()));
    m_viewer.Execute(id, *this);
    UpdateEditState();
}

void CViewerWindow::OpenDialog(bool readOnly) {
    const QString path = QFileDialog::getOpenFileName(this, readOnly ? "Open Read-Only" : "Open", StartIn(Doc() ? Doc()->Path() : std::string()),
                                                      FilterOf(FileDialog::kOpen));
    if (!path.isEmpty()) OpenFile(path, false, readOnly);
}

bool CViewerWindow::SaveDialog(bool as) {
    if (const auto kind = m_viewer.PictureKind()) return SavePicture(as, *kind);
    if (!as) return Save();
    // The bank's own name beside it, to begin with.
    const QString path = QFileDialog::getSaveFileName(this, "Save Bank As", QString::fromStdString(OfferedName(Doc() ? Doc()->Path() : std::string(), "zel")),
                                                      FilterOf(FileDialog::kSaveBank));
    return !path.isEmpty() && SaveAs(QString::fromStdString(tool::WithExtension(path.toStdString(), "zel")));
}

void CViewerWindow::ExportAnimationDialog() {
    // BANK.gif beside the bank, to begin with.
    const QString path = QFileDialog::getSaveFileName(this, "Export Animation", QString::fromStdString(OfferedName(Doc()->Path(), "gif")),
                                                      FilterOf(FileDialog::kExportAnimation));
    if (path.isEmpty()) return;
    bool ok = false;
    const int scale = QInputDialog::getInt(this, "Export Animation", "Scale (each pixel becomes an N x N block):",
                                           static_cast<int>(m_settings.GifScale()), 1, static_cast<int>(convert::kMaxScale), 1, &ok);
    if (!ok) return;
    m_settings.SetGifScale(static_cast<std::uint32_t>(scale));
    Inform(ExportAnimation(path, static_cast<std::uint32_t>(scale)));
}

void CViewerWindow::LoadPaletteDialog() {
    const QString path = QFileDialog::getOpenFileName(this, "Load Palette", StartIn(m_viewer.PaletteSource()), FilterOf(FileDialog::kLoadPalette));
    if (!path.isEmpty()) LoadPalette(path);
}

void CViewerWindow::SelectionChanged() {
    m_grid->SelectionChanged();
    UpdateEditState();
}

void CViewerWindow::ShowDrawColours() {
    const CDrawing& d = m_viewer.Drawing();
    m_swatches->SetDrawColours(d.Colour(MouseButton::kLeft), d.Colour(MouseButton::kRight));
    m_status->setText(QString::fromStdString(DrawColoursText(d.Colour(MouseButton::kLeft), d.Colour(MouseButton::kRight), m_viewer.ShownPalette())));
}

void CViewerWindow::ViewChanged() {
    m_grid->UpdatePointer();  // the tool, the brush or the zoom
    m_grid->SetPixelGrid(m_viewer.Flag(ViewFlag::kPixelGrid));
    m_grid->SetIndexZeroAsColour(m_viewer.Flag(ViewFlag::kIndexZeroAsColour));
    m_paletteDock->setVisible(m_viewer.Flag(ViewFlag::kPalettePanel));
    m_swatches->SetDrawColours(m_viewer.Drawing().Colour(MouseButton::kLeft), m_viewer.Drawing().Colour(MouseButton::kRight));
    m_grid->UpdateScrollBars();
    m_grid->viewport()->update();
    m_zoomLabel->setText(QString::fromStdString(ZoomText(m_viewer.View().ShownZoom())));
    if (m_viewer.Playback().Active()) ShowPlayFrame();
    UpdateEditState();
}

void CViewerWindow::PaletteChanged() {
    SyncPaletteFromViewer();
    ApplyShownPalette();
    // The colours drawn with follow theirs when entries move with the picture.
    m_swatches->SetDrawColours(m_viewer.Drawing().Colour(MouseButton::kLeft), m_viewer.Drawing().Colour(MouseButton::kRight));
    UpdateEditState();
}

void CViewerWindow::PlaybackChanged() {
    UpdateTicks();
    ShowPlayFrame();
    UpdateEditState();
    if (m_viewer.Playback().Playing()) m_grid->setFocus();
}

void CViewerWindow::RebuildPaletteMenu() {
    m_paletteMenu->clear();
    auto* group = new QActionGroup(m_paletteMenu);
    const QString source = QString::fromStdString(m_viewer.PaletteSource());
    for (const Command& c : Commands()) {
        if (std::string(c.menu) != "&Palette") continue;
        QAction* a = AddCommand(m_paletteMenu, c.id);
        if (c.id == CommandId::kGrayscale) {
            a->setChecked(source.isEmpty());
            group->addAction(a);
        }
    }
    if (!m_pcxPalettes.empty()) m_paletteMenu->addSeparator();
    for (const auto& [name, palette] : m_pcxPalettes) {
        QAction* a = m_paletteMenu->addAction("Colours of " + QFileInfo(name).fileName(), this,
                                              [this, name = name, palette = palette] { SetPalette(palette, name); });
        a->setCheckable(true);
        a->setChecked(source == name);
        group->addAction(a);
    }
}

std::string CViewerWindow::PaletteName() const { return m_viewer.PaletteName(); }

void CViewerWindow::Refuse(const QString& what, const QString& why) {
    QMessageBox::warning(this, "zelview", QFileInfo(what).fileName() + ": " + why);
}

bool CViewerWindow::OpenFile(const QString& path, bool quiet, bool readOnly) {
    if (m_viewer.Busy() || !MaySetEditsAside()) return false;
    std::string error;
    auto doc = CDocument::Open(path.toStdString(), error, readOnly);
    if (!doc) {
        if (!quiet) Refuse(path, QString::fromStdString(error));
        return false;
    }
    // A PCX file brings its own colours: an edited palette is asked about first.
    if (doc->OwnPalette() && !m_viewer.MaySetPaletteAside(*this)) return false;
    m_raw.reset();
    if (const auto own = doc->OwnPalette()) {
        const QString name = QFileInfo(path).absoluteFilePath();
        std::erase_if(m_pcxPalettes, [&](const auto& e) { return e.first == name; });
        m_pcxPalettes.emplace_back(name, *own);
        // A PCX file is shown in its own colours.
        SetPalette(*own, name);
    }
    RememberRecent(path);
    ShowDocument(std::move(doc), std::nullopt);
    return true;
}

bool CViewerWindow::OpenRaw(const QString& base, std::uint32_t width, std::uint32_t height, std::uint32_t from,
                            std::uint32_t to) {
    if (m_viewer.Busy() || !MaySetEditsAside()) return false;
    std::string error;
    auto doc = CDocument::OpenRaw(".", base.toStdString(), width, height, from, to, error);
    if (!doc) {
        Refuse(base, QString::fromStdString(error));
        return false;
    }
    m_raw = RawArgs{base, width, height, from, to};
    ShowDocument(std::move(doc), std::nullopt);
    return true;
}

void CViewerWindow::ShowDocument(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep) {
    if (m_viewer.Busy()) return;
    StopPlayback();
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    // The pictures out in a paint program belong to the bank shown until now.
    if (!keep) EndPaintEdits();
    // The view's size as it is now, for the zoom that fits.
    m_grid->UpdateScrollBars();
    m_viewer.Show(std::move(doc), keep);
    Shown(keep);
}

void CViewerWindow::Shown(std::optional<std::uint64_t> keep) {
    m_grid->SetDocument(Doc(), keep);
    // A file opened anew: at the zoom it was last seen at, or the one that fits.
    // A file opened anew: at the zoom the core chose (the one it was last seen at, or the one
    // that fits).
    if (!keep) m_zoomLabel->setText(QString::fromStdString(ZoomText(m_viewer.View().ShownZoom())));
    setWindowTitle(QFileInfo(QString::fromStdString(Doc()->Path())).fileName() + " - zelview");
    m_status->setText(QString::fromStdString(Doc()->Status()));
    if (Doc()->GetKind() != Kind::RawSeries && !Doc()->Path().empty()) m_watcher.addPath(QString::fromStdString(Doc()->Path()));
    UpdateEditState();
}

void CViewerWindow::Reload() {
    if (!Doc()) return;
    // The core decides: a look again once a job has ended, the user's answer with edits
    // pending, else the file opened again.
    switch (m_viewer.Rewritten([this](const Question& q) { return Ask(q); })) {
        case CViewer::OnRewrite::kLater: QTimer::singleShot(150, this, &CViewerWindow::Reload); return;
        case CViewer::OnRewrite::kKeep:
            // The cells from the version kept, not from what the file holds now.
            m_grid->Refresh();
            m_watcher.addPath(QString::fromStdString(Doc()->Path()));
            return;
        case CViewer::OnRewrite::kReload: break;
    }
    const std::uint64_t current = m_grid->Current();
    std::string error;
    auto doc = m_raw ? CDocument::OpenRaw(".", m_raw->base.toStdString(), m_raw->width, m_raw->height, m_raw->from,
                                          m_raw->to, error)
                     : m_viewer.Reopened(error);
    if (!doc) {
        // Gone for now (a writer between its steps): look again later.
        m_watcher.addPath(QString::fromStdString(Doc()->Path()));
        return;
    }
    ShowDocument(std::move(doc), current);
}

QString CViewerWindow::StatusText() const { return m_status->text(); }

void CViewerWindow::OnZoom(int zoom) {
    m_zoomLabel->setText(QString::fromStdString(ZoomText(zoom)));
    m_viewer.KeepZoom();
}

void CViewerWindow::OnHovered(std::optional<GridPoint> point) {
    // While frames play the status bar tells the frame.
    if (!Doc() || m_viewer.Playback().Active()) return;
    if (!point) {
        m_swatches->SetMarked(std::nullopt);
        m_status->setText(QString::fromStdString(Doc()->Status()));
        return;
    }
    const std::string fault = m_grid->FaultOf(point->cell);
    m_swatches->SetMarked(fault.empty() ? m_grid->IndexAt(point->cell, point->x, point->y) : std::nullopt);
    // The colour as it is shown: cycled, where the palette cycles.
    m_status->setText(QString::fromStdString(m_grid->WordsAt(*point, m_viewer.ShownPalette())));
}

void CViewerWindow::RememberRecent(const QString& path) {
    m_settings.AddRecent(path.toStdString());
    RebuildRecent();
}

void CViewerWindow::RebuildRecent() {
    m_recentMenu->clear();
    for (const std::string& file : m_settings.Recent()) {
        const QString path = QString::fromStdString(file);
        m_recentMenu->addAction(path, this, [this, path] { OpenFile(path); });
    }
    m_recentMenu->setEnabled(!m_recentMenu->isEmpty());
}

void CViewerWindow::OpenRawDialog() {
    QDialog dialog(this);
    dialog.setWindowTitle("Open Raw Series");
    auto* form = new QFormLayout(&dialog);
    auto* base = new QLineEdit(&dialog);
    base->setMaxLength(static_cast<int>(tool::kMaxBaseName));
    auto spin = [&](int max, int value) {
        auto* s = new QSpinBox(&dialog);
        s->setRange(0, max);
        s->setValue(value);
        return s;
    };
    const int side = static_cast<int>(zel::kMaxImageSide), last = static_cast<int>(tool::kMaxSeriesIndex);
    QSpinBox *width = spin(side, 32), *height = spin(side, 32), *from = spin(last, 0), *to = spin(last, 0);
    form->addRow("Base name:", base);
    form->addRow("Width:", width);
    form->addRow("Height:", height);
    form->addRow("From:", from);
    form->addRow("To:", to);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() == QDialog::Accepted)
        OpenRaw(base->text(), static_cast<std::uint32_t>(width->value()), static_cast<std::uint32_t>(height->value()),
                static_cast<std::uint32_t>(from->value()), static_cast<std::uint32_t>(to->value()));
}

void CViewerWindow::ExportSelectedDialog() {
    if (!Doc() || Doc()->Count() == 0 || m_viewer.Busy()) return;
    const auto picks = m_grid->Selection();
    if (picks.empty()) return;
    // One image as itself; several as one sheet, in their order, 16 to a row.
    if (picks.size() == 1) {
        const std::string fault = m_grid->FaultOf(picks.front());
        if (!fault.empty()) return Refuse(QString("image %1").arg(picks.front()), QString::fromStdString(fault));
    }
    const QString name = QFileDialog::getSaveFileName(this, "Export Selected", StartIn(Doc()->Path()), FilterOf(FileDialog::kExportSelected));
    if (name.isEmpty()) return;
    const std::string said = ExportSelectedShown(m_viewer, name.toStdString(), Runner());
    if (!said.empty()) Inform(QString::fromStdString(said));
}

void CViewerWindow::ExportAllDialog() {
    if (!Doc() || Doc()->GetKind() != Kind::Bank) return Refuse("Export All", "exports the images of a bank");

    const QString folder = QFileDialog::getExistingDirectory(this, "Export All into", StartIn(Doc()->Path()));
    if (folder.isEmpty()) return;
    bool ok = false;
    const QString base = QInputDialog::getText(this, "Export All", "Base name (at most 4 letters, digits or _):",
                                               QLineEdit::Normal, "img", &ok);
    if (!ok) return;
    if (base.size() > static_cast<int>(tool::kMaxBaseName) || !tool::IsValidBaseName(base.toStdString()))
        return Refuse(base, "Invalid file name");
    Inform(ExportAll(folder, base));
}

QString CViewerWindow::ExportAll(const QString& folder, const QString& base) {
    return QString::fromStdString(ExportAllShown(m_viewer, QDir(folder).absolutePath().toStdString(), base.toStdString(), Runner()));
}

CViewer::JobRunner CViewerWindow::Runner() {
    return [this](CJob::Words words, CJob::Work work) { return RunJob(std::move(words), std::move(work)); };
}

void CViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CViewerWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    // Where they go is the core's: PNG files after the image under the pointer (Shift: over
    // it), anything else opened.
    const auto plan = m_viewer.DropOf(files, m_grid->CellUnder(mapToGlobal(event->position().toPoint())),
                                      (event->modifiers() & Qt::ShiftModifier) != 0);
    if (plan.kind == CViewer::DropPlan::Kind::kNothing) return;
    event->acceptProposedAction();
    if (plan.kind == CViewer::DropPlan::Kind::kOpen) {
        OpenFile(QString::fromStdString(plan.open));
        return;
    }
    QStringList pngs;
    for (const std::string& f : files) pngs << QString::fromStdString(f);
    if (const auto images = ImagesOfFiles(pngs); images && m_viewer.Place(plan, *images)) AfterEdit();
}

}  // namespace zelview
