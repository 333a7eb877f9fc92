#pragma once
// zelview's main window on Windows, over the same viewer core as the Qt window: the menus and
// accelerators come from the core's command table, the grid is a CGridPane, the status bar a
// common control; what a command does is the core's, and this window asks for files and
// answers in the system's own dialogs.
#include <windows.h>

#include <functional>
#include <string>

#include "picture/PaletteFormats.h"
#include "zelview/core/FileDialogs.h"
#include "zelview/core/Host.h"
#include "zelview/core/PaletteMove.h"
#include "zelview/core/Viewer.h"
#include "zelview/win32/CyclingDialog.h"
#include "zelview/win32/Fields.h"
#include "io/FileIo.h"
#include "zelview/win32/FolderWatch.h"
#include "zelview/win32/GridPane.h"
#include "zelview/win32/ItemDialogs.h"
#include "zelview/win32/Settings.h"
#include "zelview/win32/SwatchPane.h"

namespace zelview::win32 {

// A menu item's id: the command's place in CommandId, past this; the recent files past theirs.
inline constexpr WORD kCommandBase = 100;
inline constexpr WORD kRecentBase = 5000;
inline WORD ItemOf(CommandId id) { return static_cast<WORD>(kCommandBase + static_cast<WORD>(id)); }
// The clipboard format paint programs on Windows read PNG bytes from.
inline constexpr const wchar_t* kPngClipboardFormat = L"PNG";

class CViewerFrame : private IViewerHost {
public:
    CViewerFrame();
    ~CViewerFrame();
    CViewerFrame(const CViewerFrame&) = delete;
    CViewerFrame& operator=(const CViewerFrame&) = delete;

    // The window, shown with `show` (SW_SHOWDEFAULT from a program's start).
    bool Create(int show);
    HWND Handle() const { return m_hwnd; }
    HACCEL Accelerators() const { return m_accel.Get(); }
    CViewer& Viewer() { return m_viewer; }
    CGridPane& Grid() { return m_grid; }
    CSwatchPane& Swatches() { return m_swatches; }

    // What the command line, the Open dialog and a drop do; false, having said why, when the
    // file is refused.
    // `readOnly`: a bank is shown as it is, not edited (so is one its user may not write).
    bool Open(const std::string& path, bool readOnly = false);
    bool LoadPalette(const std::string& path);
    // A command as its menu item or key runs it.
    void Command(CommandId id);
    bool Save();
    bool SaveAs(const std::string& path);
    // A picture drawn on as a copy written to `path` (the core refuses its own file).
    bool SavePictureTo(const std::string& path);
    std::wstring StatusText() const;
    // The zoom's part of the status bar: "zoom 300 %".
    std::wstring ZoomStatus() const;
    HWND Toolbar() const { return m_toolbar; }
    // The status bar's rate of Play (frames a second) and its Play button.
    HWND FpsField() const { return m_fps; }
    HWND PlayButton() const { return m_playButton; }
    // The right-click menu over an image or the grid, as the table gives it, enabled now; the
    // caller destroys it.
    HMENU ContextMenu(bool overImage);
    // The settings kept between runs (the core's), and the file they are kept in.
    zelview::CSettings& Settings() { return m_settings; }
    CIniStore& Store() { return m_store; }
    // A file's path as the settings keep it.
    static std::string AbsolutePath(const std::string& path);
    // Edit in Paint Program: the current image out to the paint program; its file.
    std::optional<std::string> EditInPaintProgram();
    // The paint program's saves seen so far taken back, each as a step (what the window's
    // timer does while pictures are out).
    void TakeBackPaintSaves();

    // How the window asks and tells: a message box, unless a test answers (IDYES, IDNO,
    // IDCANCEL for a question; anything for a notice).
    std::function<int(const std::string& text, UINT type)> ask;
    // The core's questions of named answers, unless a test answers (the answer's place).
    std::function<std::size_t(const Question& question)> askQuestion;
    // The system's Open and Save dialogs, unless a test answers (the path; empty: cancelled).
    std::function<std::string(zelview::FileDialog kind)> askPath;
    // Export All's folder picker with its base name, unless a test answers (the folder and
    // the name; nothing: cancelled).
    std::function<std::optional<std::pair<std::string, std::string>>(const std::string& base)> askFolder;
    // The playback's rate, in frames a second (the settings keep it).
    int Fps() const;
    // What the window's timer does while something moves by itself (the viewer's Moving):
    // shows what the viewer's clock has moved on, the palette cycling and the frames.
    void Tick();
    // The dialog of fields, unless a test answers.
    std::function<std::optional<std::vector<std::string>>(const std::string& title, const std::vector<Field>& fields)> askFields;
    // Tests answer the colour dialog here: given the entry and a way to show a colour live,
    // the colour chosen, or nothing (cancelled).
    std::function<std::optional<std::array<std::uint8_t, 3>>(std::size_t entry, const std::function<void(std::array<std::uint8_t, 3>)>& show)>
        askColour;
    // The Colour Cycling dialog, unless a test answers.
    std::function<std::optional<CyclingChoice>(const std::vector<picture::CycleRange>& ranges, bool on)> askCycling;
    // What the dialog answered by askFields would have shown as its preview, for the answers.
    std::optional<Preview> lastPreview;
    // The exports the File menu asks for, with their report (empty when nothing was run).
    std::string ExportAll(const std::string& folder, const std::string& base);
    std::string ExportSelected(const std::string& path);
    std::string ExportAnimation(const std::string& path, std::uint32_t scale);
    // The palette shown written in `format`; false, having said why, when it cannot be.
    bool ExportPalette(const std::string& path, picture::PaletteFormat format);
    // Palette > Move Bank to Palette: every image to the palette in `path` as one step, with the
    // reserved indices and the dither of `options`; false, having said why, when refused.
    bool MoveBankToPalette(const std::string& path, picture::ColourOptions options);
    // File > Repair: the broken images left out, or their places kept empty.
    bool Repair(bool blank);
    // Runs `work` on the viewer's job thread while this window goes on answering, with a
    // progress window and Cancel after half a second; false when cancelled.
    bool RunJob(CJob::Words words, CJob::Work work) override;
    // RunJob, as the core's flows take a window's way of running long work.
    CViewer::JobRunner Runner();
    // The program's one window: its end ends the message loop.
    bool quitWhenClosed = false;

private:
    template <class T>
    friend LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

    // --- what the core's commands ask of this window (IViewerHost; FrameCommands.cpp) ---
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
    // The palette's entries (FramePaletteEdit.cpp).
    void ColourDialog(std::size_t entry) override;
    void HexColourDialog(std::size_t entry) override;
    void ReservedIndicesDialog() override;
    bool SavePaletteDialog(bool as) override;
    // The entries chosen and the core's marks, on the swatches.
    void ShowEntries();
    void ShowHelp(const std::string& text) override;
    void ShowAbout(const std::string& text) override;
    void CopyToClipboard() override { Copy(); }
    void PasteFromClipboard(bool over) override { Paste(over); }
    void OpenInPaintProgram() override { EditInPaintProgram(); }
    void DocumentClosed() override { ShowDocument(nullptr, std::nullopt); }
    void CloseWindow() override { ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0); }
    // The core's question in a task dialog with its answers as buttons; the answer's place.
    std::size_t Ask(const Question& question) override;
    void Edited() override { AfterEdit(); }
    void SelectionChanged() override;
    void ViewChanged() override;
    void PaletteChanged() override;
    void PlaybackChanged() override;
    void BuildMenus();
    void UpdateMenu(HMENU menu);
    void Layout();
    // The palette panel's width (as the user dragged it, at this DPI) and the splitter's
    // before it; a press, a drag and a release on the splitter.
    LONG PanelWidth() const;
    int SplitterWidth() const;
    bool Splitting(UINT msg, LPARAM lParam);
    // The toolbar of the table's common commands, enabled as their menu items are.
    void BuildToolbar();
    void UpdateToolbar();
    void AfterEdit();
    void ShowDocument(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep);
    // The document the viewer shows now, shown: the grid, the zoom, the status, the watch.
    void Shown(std::optional<std::uint64_t> keep);
    // A PNG or PCX picture: drawn on as a copy when the user takes the offer; saved as a new
    // file of its kind (Save As, or Save before it has one).
    void OfferPictureEdit();
    bool SavePicture(bool as);
    void UpdateTitle();
    void SetStatus(const std::string& text);
    // The drawing's two colours in the palette panel and on the status bar.
    void ShowDrawColours();
    void ShowZoom();
    // The rate field and the Play button in the status bar, as on Linux.
    void BuildStatusControls();
    void ShowFps();
    void TakeFps();
    void UpdatePlayButton();
    // With edits pending, the core's question: Save, Don't Save or Cancel.
    bool MaySetEditsAside() { return m_viewer.MaySetEditsAside(*this); }
    int Tell(const std::string& text, UINT type);
    void ApplyDpi(UINT dpi);
    // The system's item dialog `ask`, in the folder of `about`: the paths chosen (none when
    // cancelled, or when it can't be made, which is said).
    std::vector<std::string> FileDialog(FileAsk& request, const std::string& about);
    // The core's dialog of `kind` (its kinds of file, a save where it writes): in the folder of
    // `about`, offering its name with the kind's extension when `offerName`.
    // `readOnly`: the Open dialog's "Open as read-only" box, checked to begin with as it says.
    std::string Dialog(zelview::FileDialog kind, const wchar_t* title, const std::string& about, bool offerName = false,
                       bool* readOnly = nullptr);
    static std::vector<FileFilter> FilterOf(zelview::FileDialog kind);
    void Dropped(HDROP drop);
    void Copy();
    bool Paste(bool over);
    // Insert Images and dropped PNG files: each file's images by the colour rules, a remap
    // asked for once when a file's colours are not all in the palette; nothing when one is
    // refused.
    std::optional<std::vector<bank::Pixels>> ImagesOfFiles(const std::vector<std::string>& paths);
    void StopPlayback();
    void ShowPlayFrame();
    void StepFrame(int by);
    // The timer that calls Tick runs while the viewer says something moves.
    void UpdateMotion();
    // The dialog of fields; when a test answers, a refusal is told and the fields asked again
    // with what was answered.
    std::optional<std::vector<std::string>> Fields(const std::string& title, std::vector<Field> fields, const FormExtras& extras = {});
    // The offer to remap `picture`, whose colours the palette lacks (`said`: the refusal): the
    // dither, its amount and the reserved indices, with the picture before and after them;
    // nothing when the user declines.
    std::optional<picture::ColourOptions> AskRemap(const std::string& said, const picture::PngPicture& picture);
    // A picture's first image of the bank's size as it shows (R, G, B, A), and images in the
    // palette shown.
    Preview PreviewOfImages(const picture::PngPicture& before, const bank::Pixels& after) const;
    void ShowProgress();
    // The palette shown changed (loaded, cycled): the cells and the swatches show it.
    void RefreshPalette();
    // The core's move of the bank to a palette, as planned, shown.
    bool MoveBank(const CMoveToPalette& move, const CMoveToPalette::Plan& plan);
    // The file shown watched for another program's writes (its folder's watch, whose thread
    // posts each change): a rewrite is opened again at the same place.
    void Watch();
    void Unwatch();
    void Reload();
    void SetCycling(std::vector<picture::CycleRange> ranges, bool on);
    std::optional<std::vector<bank::Pixels>> ImagesOf(const std::string& name, const picture::PngPicture& picture);
    // The same through `give` (the viewer's ImagesOf, or its PastePiece), with or without the
    // remap the user chose.
    std::optional<std::vector<bank::Pixels>> Taken(const std::string& name, const picture::PngPicture& picture,
                                                   const std::function<CViewer::PictureImages(std::optional<picture::ColourOptions>)>& give);
    // The picture at `path` opened by `command` (empty: Windows' own program for PNG files);
    // why it can't be, else nothing. `offerPreferences`: a failure offers to open Preferences.
    std::string Launch(const std::string& path, const std::string& command, bool offerPreferences = true);
    // The private folder of the pictures out in a paint program, made and watched once.
    bool MakePaintDir();
    // Preferences' Test: a sample picture of the palette there; its path, empty when it
    // cannot be written.
    std::string PaintSample();
    void EndPaintEdits();
    void RememberRecent(const std::string& path);
    std::vector<std::string> Recent() const;

    CViewer m_viewer;
    CGridPane m_grid;
    CSwatchPane m_swatches;
    HWND m_hwnd = nullptr;
    HWND m_status = nullptr;
    HWND m_toolbar = nullptr;
    HWND m_fps = nullptr, m_fpsUpDown = nullptr, m_fpsLabel = nullptr, m_playButton = nullptr;
    RECT m_splitter{};       // between the grid and the palette panel
    bool m_dragging = false;  // the splitter is being dragged
    int m_panelWidth = 0;     // the palette panel's width at 100 %, as dragged (0: its own)
    int m_fpsSuffix = 0;       // pixels: "fps" after the rate
    bool m_showingFps = false;  // the field is set from the viewer, not typed
    CScopedAccel m_accel;
    CIniStore m_store;
    zelview::CSettings m_settings{m_store};
    std::wstring m_paintDir;            // the private folder of the pictures out in a paint program
    CFolderWatch m_paintWatch;          // and its watch
    HMENU m_recentMenu = nullptr;
    HWND m_progress = nullptr;  // the job's progress window, once shown
    bool m_closeAfterJob = false;  // the user closed the window during a job and cancelled it
    CFolderWatch m_fileWatch;  // the shown file's folder's watch
    std::optional<tool::CFile::Stamp> m_stamp;  // the shown file as it was opened or saved
    picture::PaletteColours m_paletteFile;  // the palette shown as its file gave it (alpha, name)
};

}  // namespace zelview::win32
