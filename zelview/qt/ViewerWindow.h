#pragma once
// zelview's main window: the grid of a bank, a raw series or a PCX file in the chosen
// palette's colours, its menus, the palette panel and the status bar. What is shown and what
// the commands do is the Qt-free viewer's (core/Viewer.h); this window builds its menus from
// the command table, paints, forwards input, and shows boxes and dialogs.
#include <QFileSystemWatcher>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/Export.h"
#include "picture/ColourCycle.h"
#include "picture/Palette.h"
#include "picture/PaletteFormats.h"
#include "picture/Png.h"
#include "zelview/qt/GridView.h"
#include "zelview/qt/QtSettingsStore.h"
#include "zelview/core/Host.h"
#include "zelview/core/Viewer.h"

namespace zelview {

class CSwatches;

// A palette of all 256 entries, opaque.

class CViewerWindow : public QMainWindow, private IViewerHost {
    Q_OBJECT
public:
    explicit CViewerWindow(QWidget* parent = nullptr);
    ~CViewerWindow() override;

    // Opens a bank, a PCX or a PNG file; false, with the reason in a message box unless `quiet`.
    // `readOnly`: a bank is shown as it is, not edited (so is one its user may not write).
    bool OpenFile(const QString& path, bool quiet = false, bool readOnly = false);
    bool OpenRaw(const QString& base, std::uint32_t width, std::uint32_t height, std::uint32_t from, std::uint32_t to);
    // A palette file of any format (told by content); false, with what is wrong with it.
    bool LoadPalette(const QString& path, bool quiet = false);
    // The palette shown written as a file of `format`; false, with the reason in a box.
    bool ExportPalette(const QString& path, picture::PaletteFormat format);
    // Palette > Move Bank to Palette: every index's colour goes to the same colour, or the
    // nearest, in the palette file `path` (the bank's used indices found on the job's thread);
    // with `ask`, after a before/after preview that may change the reserved indices. One step.
    bool MoveBankToPalette(const QString& path, picture::ColourOptions options, bool ask = true);
    // The palette cycling: the ranges, and whether the colours cycle (its timer runs).
    void SetCycling(std::vector<picture::CycleRange> ranges, bool on);
    // The timer that runs while something moves by itself (the viewer's Moving): each tick
    // shows what the viewer's clock has moved on, the palette cycling and the frames.
    void Tick();
    const QTimer& TickTimer() const { return m_tickTimer; }
    // The clock the viewer reads (tests move one by hand); it outlives the window.
    void SetClock(const CClock& clock) { m_viewer.SetClock(clock); }
    CSwatches* Swatches() const { return m_swatches; }
    // The palette file shown: its colours, count and alpha.
    const picture::PaletteColours& PaletteFile() const { return m_paletteFile; }
    void UseGrayscale() { m_viewer.Execute(CommandId::kGrayscale, *this); }
    // How notes name the palette shown: its file's name, or the grayscale ramp.
    std::string PaletteName() const;

    const CDocument* Document() const { return m_viewer.Document(); }
    const CViewer& Viewer() const { return m_viewer; }
    CGridView* Grid() const { return m_grid; }
    QString StatusText() const;
    const picture::Palette& CurrentPalette() const { return m_viewer.Palette(); }

    // The bank being edited, when the document is one.
    CEditDocument* EditDoc() const;
    // Saves the bank where it was opened from; false, with the reason in a box, if it could
    // not be written (a new bank asks for a name).
    bool Save();
    bool SaveAs(const QString& path);
    // A picture drawn on as a copy written to `path` (the core refuses its own file).
    bool SavePictureTo(const std::string& path);
    // Copy, and Paste (after the selection) or Paste Over (the current image), through the
    // clipboard's image/png bytes first.
    void Copy();
    bool Paste(bool over);
    void DeleteSelected();
    // File > Repair without its question: the images that do not decode whole, found on the
    // job's thread, left out (or with `blank` empty in their places) as one step. False when
    // none is broken or it was cancelled.
    bool Repair(bool blank);
    // Writes the current image as an indexed PNG into a private folder and opens it in the
    // paint program (the Preferences command, else the desktop's program for PNG); each
    // save there replaces the image as one step. The file's path, or nothing.
    std::optional<QString> EditInPaintProgram();
    // With edits pending, the core's question: Save, Don't Save or Cancel. True when the
    // window may go on (saved or set aside).
    bool MaySetEditsAside() { return m_viewer.MaySetEditsAside(*this); }
    // Closing: the bank's edits and then the palette's, each asked about.
    bool MayClose() { return m_viewer.MayClose(*this); }

    // View > Play (Space): plays the selected images (or all) one image large at the rate
    // set in the window, or pauses. Escape ends the playback.
    void TogglePlay() { m_viewer.Execute(CommandId::kPlay, *this); }
    void StopPlayback();
    bool Playing() const { return m_viewer.Playback().Playing(); }
    const CPlayback& Playback() const { return m_viewer.Playback(); }
    void SetFps(int fps);
    // Writes the frames a playback would show as an animated GIF, as they are shown (edits
    // pending included), each pixel a `scale` x `scale` block; ".gif" is added to a name
    // without an extension. The result line, then what was skipped and why.
    QString ExportAnimation(const QString& path, std::uint32_t scale = 1);
    // File > Export All without its dialogs: every image as BASE<n>.png in `folder`, as shown.
    // The result line, then what was skipped and why.
    QString ExportAll(const QString& folder, const QString& base);

    // The long work (exports, the reading of inserted pictures, saves) runs on the viewer's
    // job thread while the window paints and answers; its progress dialog, with Cancel,
    // shows once the viewer says it is due (half a second on the viewer's clock).
    // The progress dialog of the job running, once it shows.
    QProgressDialog* Progress() const { return m_progress; }
    // The viewer's job (tests hold it at a step through its hook).
    CJob& Job() { return m_viewer.Job(); }
    // The right-click menu over an image or the grid, of the window's own actions; the
    // caller owns it.
    QMenu* ContextMenu(bool overImage);
    // The menu action of a command of the table.
    QAction* Action(CommandId id) const { return m_actions.at(id); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The drawing's two colours in the palette panel and on the status bar.
    void ShowDrawColours();
    void BuildMenus();
    // The toolbar of the table's common commands, of the menus' own actions.
    void BuildToolbar();
    // The action of a command of the table, in `menu`.
    QAction* AddCommand(QMenu* menu, CommandId id);
    // A command of the table chosen (a menu item, its keys, a button): the core runs it.
    void OnCommand(CommandId id);

    // --- what the core's commands ask of this window (IViewerHost) ---
    void NewBankDialog() override;
    void OpenDialog(bool readOnly) override;
    void OpenRawDialog() override;
    bool SaveDialog(bool as) override;
    void InsertImagesDialog() override;
    void ExportSelectedDialog() override;
    void ExportAllDialog() override;
    void ExportAnimationDialog() override;
    void RepairDialog() override;
    void PropertiesDialog() override;
    void PreferencesDialog() override;
    void LoadPaletteDialog() override;
    void ExportPaletteDialog() override;
    void MoveBankToPaletteDialog() override;
    void ColourCyclingDialog() override;
    void ReplaceIndexDialog() override;
    void ResizeCanvasDialog() override;
    // The palette's entries (ViewerPaletteEdit.cpp).
    void ColourDialog(std::size_t entry) override;
    void HexColourDialog(std::size_t entry) override;
    void ReservedIndicesDialog() override;
    bool SavePaletteDialog(bool as) override;
    // The entries chosen and the core's marks, on the swatches.
    void ShowEntries();
    void OnSwatchChosen(unsigned index, bool secondary, bool extend);
    void OnSwatchDragged(unsigned from, unsigned onto);
    // A window of its own beside the main one.
    void ShowHelp(const std::string& text) override;
    void ShowAbout(const std::string& text) override;
    void CopyToClipboard() override { Copy(); }
    void PasteFromClipboard(bool over) override { Paste(over); }
    void OpenInPaintProgram() override { EditInPaintProgram(); }
    void DocumentClosed() override;
    void CloseWindow() override { close(); }
    // The core's question in a box with its answers as buttons; the answer's place.
    std::size_t Ask(const Question& question) override;
    void Edited() override { AfterEdit(); }
    void SelectionChanged() override;
    void ViewChanged() override;
    void PaletteChanged() override;
    void PlaybackChanged() override;
    CDocument* Doc() const { return m_viewer.Document(); }
    void ShowDocument(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep);
    // The document the viewer shows now, shown: the grid, the title, the status, the watch.
    void Shown(std::optional<std::uint64_t> keep);
    // A PNG or PCX picture: drawn on as a copy when the user takes the offer; saved as a new
    // file of its kind (Save As, or Save before it has one).
    void OfferPictureEdit();
    bool SavePicture(bool as, Kind kind);
    void Reload();
    void OnHovered(std::optional<GridPoint> point);
    void RememberRecent(const QString& path);
    void RebuildRecent();
    void RebuildPaletteMenu();
    void SetPalette(const picture::Palette& palette, const QString& source);
    void SetPalette(const picture::PaletteColours& palette, const QString& source);
    // The palette shown (cycled, while the colours cycle) to the grid and the swatches.
    void ApplyShownPalette();
    // After an undo or redo that brought another palette back.
    void SyncPaletteFromViewer();
    void OnSwatchHovered(std::optional<unsigned> index);
    // Runs `work` on the viewer's job thread and returns once it has ended, while this window
    // goes on painting and answering (the viewer holds its steps back meanwhile). False when
    // it was cancelled.
    bool RunJob(CJob::Words words, CJob::Work work) override;
    void ShowProgress();
    // A box with a job's result, unless the window is closing.
    void Inform(const QString& text);
    void Refuse(const QString& what, const QString& why);
    void BuildEditMenu();
    // After a step of the viewer: the cells are read again, the selection it made is shown.
    void AfterEdit();
    void UpdateEditState();
    // The pictures of PNG bytes (or of a clipboard image) as images of the bank's size, by
    // the colour rules against the palette shown; a picture one image high whose width is
    // a whole number of images gives each cell. Nothing, with the refusal shown (and the
    // offer to remap where that would take it), when they give none.
    std::optional<std::vector<bank::Pixels>> ImagesOf(const QString& name, const picture::PngPicture& picture);
    // The same through `give` (the viewer's ImagesOf, or its PastePiece), with or without the
    // remap the user chose.
    std::optional<std::vector<bank::Pixels>> Taken(const QString& name, const picture::PngPicture& picture,
                                                   const std::function<CViewer::PictureImages(std::optional<picture::ColourOptions>)>& give);
    // The same for PNG files, read on the job's thread: all of them, or none (cancelled, or a
    // file refused and the offer to remap declined).
    std::optional<std::vector<bank::Pixels>> ImagesOfFiles(const QStringList& paths);
    // A colour refusal's box, with the offer to remap where that would take the picture (its
    // choices and a preview of `picture`): the choices, when the user takes it.
    std::optional<picture::ColourOptions> AskRemap(const QString& name, const CViewer::PictureImages& got,
                                                   const picture::PngPicture& picture);
    void RefuseSize(const QString& name, const CViewer::PictureImages& got);
    // How the indices were obtained, when not as stored, on the status line.
    void TellColourNotes(const QString& name, const picture::ColourReport& report);
    // Opens `path` in the paint program: `command` (%f the file), or the desktop's program
    // for PNG files when it is empty. False, with the reason in a box, when it cannot.
    bool LaunchPaintProgram(const QString& path, const QString& command);
    // The paint program saved `path`: its picture replaces the image it was made from.
    void TakeBackFromPaintProgram(const QString& path);
    void EndPaintEdits();
    void ShowPlayFrame();
    // The tick timer runs while the viewer says something moves by itself.
    void UpdateTicks();
    // RunJob, as the core's flows take a window's way of running long work.
    CViewer::JobRunner Runner();
    // The zoom on the status bar, and remembered for the file shown.
    void OnZoom(int zoom);
    void StepFrame(int by);

    CViewer m_viewer;
    CGridView* m_grid;
    CSwatches* m_swatches;
    QDockWidget* m_paletteDock;
    QLabel* m_status;
    QLabel* m_zoomLabel = nullptr;
    QDialog* m_help = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_paletteMenu = nullptr;
    // The actions of the command table (the Palette menu's are made again with it).
    std::map<CommandId, QAction*> m_actions;
    // The private folder of the images out in the paint program (the viewer keeps which
    // file stands for which image).
    std::unique_ptr<QTemporaryDir> m_paintDir;
    // Preferences' Test: the sample image's folder.
    std::unique_ptr<QTemporaryDir> m_sampleDir;
    QFileSystemWatcher m_paintWatcher;
    QFileSystemWatcher m_watcher;
    picture::PaletteColours m_paletteFile = picture::WholePalette(picture::GrayscalePalette());
    QTimer m_tickTimer;
    // The settings kept between runs, through the core.
    CQtSettingsStore m_store;
    CSettings m_settings{m_store};
    // PCX files opened in this run, whose colours the Palette menu offers.
    std::vector<std::pair<QString, picture::Palette>> m_pcxPalettes;
    // How the document was opened, to open it again when its file changes.
    struct RawArgs {
        QString base;
        std::uint32_t width, height, from, to;
    };
    std::optional<RawArgs> m_raw;
    // The playback's rate and options (the playback is the viewer's).
    QSpinBox* m_fps = nullptr;
    // The job's progress dialog, and whether the window closes once the job has ended.
    QProgressDialog* m_progress = nullptr;
    bool m_closeAfterJob = false;
};

}  // namespace zelview
