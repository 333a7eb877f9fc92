#pragma once
// zelview below its window, free of Qt: the document and the palette shown, the selection,
// the commands and whether each can run now, the edits (each a step of the edit model that
// selects what it changed, and whose undo selects it again), the playback and the paint
// program's bookkeeping. A window shows it and feeds it: it builds its menus from the command
// table, paints the cells, and asks for files, names and answers in its own dialogs.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bank/EditModel.h"
#include "picture/ColourRules.h"
#include "picture/Palette.h"
#include "picture/PaletteEdit.h"
#include "picture/PaletteFormats.h"
#include "zelview/core/BrushCursor.h"
#include "zelview/core/Clock.h"
#include "zelview/core/Commands.h"
#include "zelview/core/Cycling.h"
#include "zelview/core/Document.h"
#include "zelview/core/Drawing.h"
#include "zelview/core/Job.h"
#include "zelview/core/Marquee.h"
#include "zelview/core/PaintLoop.h"
#include "zelview/core/Playback.h"
#include "zelview/core/Questions.h"
#include "zelview/core/Settings.h"
#include "zelview/core/Selection.h"
#include "zelview/core/ViewModel.h"

namespace zelview {

class IViewerHost;

class CViewer {
public:
    // --- the document shown ---
    // Shows `doc` (nothing: none), with `keep` current when it has that image.
    // False, with nothing changed, while a job runs.
    bool Show(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep = std::nullopt);
    CDocument* Document() const { return m_doc.get(); }
    // The bank being edited, when the document is one.
    CEditDocument* EditDoc() const { return dynamic_cast<CEditDocument*>(m_doc.get()); }

    // --- the palette shown ---
    // `source` names it (a file's path; empty: the grayscale ramp). A PNG document's indices
    // follow it, so that its cell shows what an import would store.
    bool SetPalette(const picture::Palette& palette, const std::string& source,
                    std::size_t entries = picture::kPaletteEntries);
    const picture::Palette& Palette() const { return m_palette; }
    // How many colours the palette file has (the indices past them show black, and pictures
    // are matched against these alone).
    std::size_t PaletteEntries() const { return m_paletteEntries; }
    // The palette cycling (Palette > Colour Cycling): what the cells show is Shown().
    CCycling& Cycling() { return m_cycling; }
    const CCycling& Cycling() const { return m_cycling; }
    picture::Palette ShownPalette() const { return m_cycling.Shown(m_palette); }
    const std::string& PaletteSource() const { return m_paletteSource; }
    // How notes name the palette shown: its file's name, or the grayscale ramp.
    std::string PaletteName() const;

    CSelection& Selection() { return m_selection; }
    const CSelection& Selection() const { return m_selection; }

    // How a save ended: written where it was asked; cancelled by the user (nothing written,
    // nothing to say); refused, with why.
    enum class Saved { kWritten, kCancelled, kRefused };
    // A window's way of asking one of the core's questions: the answer's place (AnswerOf).
    using Asker = std::function<std::size_t(const Question& question)>;

    // --- the palette's entries edited (PaletteEditing.cpp) ---
    // The palette shown as a file holds it: the colours, the count, each entry's alpha, the
    // format it was read in and its name.
    picture::PaletteColours PaletteFile() const;
    // A palette read from the file `source` (empty: none) shown as SetPalette shows it, kept
    // as its file gave it, and from now on the version that Save Palette writes back over.
    bool SetPaletteFile(const picture::PaletteColours& palette, const std::string& source);
    // Edits of the palette since it was shown or saved.
    bool PaletteModified() const;
    // The entries chosen in the palette panel: a click chooses one, Shift extends the choice
    // to a range from the entry clicked first.
    void ChooseEntry(std::size_t i, bool extend);
    std::pair<std::size_t, std::size_t> ChosenEntries() const { return std::minmax(m_entryAnchor, m_entryEnd); }
    // The indices the palette shown reserves (a sort or a ramp leaves them), kept for its file.
    const picture::Reserved& ReservedEntries() const { return m_reserved; }
    void SetReservedEntries(const picture::Reserved& reserved);
    // How many pixels of the document's images use each index, when counted since they last
    // changed; CountUsage counts them now (on `run`'s job where one is given and the images
    // hold more than kCheapUsagePixels pixels; without one, only so small a document).
    const std::optional<picture::Usage>& Usage() const { return m_usage; }
    static constexpr std::uint64_t kCheapUsagePixels = std::uint64_t{1} << 22;
    bool CountUsage(const std::function<bool(CJob::Words, CJob::Work)>* run);
    // The panel's words over entry i: "Index 7: 255, 0, 128 (#ff0080), 1,024 pixels" (the
    // pixels where they are counted, or counted now where that is cheap).
    std::string EntryWords(std::size_t i);
    // What the panel marks on each entry: dimmed (no pixel uses it, with Dim Unused Entries
    // and the use counted), of the same colour as another, reserved.
    struct EntryMarks {
        picture::Reserved dim, same, reserved;
    };
    EntryMarks Marks() const;
    // An entry's colour set, as one step ("Change Colour") of the palette alone.
    bool SetEntryColour(std::size_t i, const std::array<std::uint8_t, 3>& rgb);
    // While the colour dialog is open over entry i: each colour shown at once, then kept as
    // one step, or taken back.
    void PreviewEntryColour(std::size_t i, const std::array<std::uint8_t, 3>& rgb);
    bool EndColourPreview(bool keep);
    // The entries put in `order` as one step `name`: with the picture kept (every image's
    // indices follow their colours: a step of the bank too, on a bank open for editing), or
    // with the indices kept (the palette alone). False, with `why`, when it can't be so.
    bool ReorderEntries(const picture::EntryOrder& order, bool keepPicture, const std::string& name, std::string& why);
    // A drag in the panel from entry `from` onto entry `onto`: the entries chosen when `from`
    // is one of them, else `from` alone, put there; Swap Entries swaps the primary and the
    // secondary colour's entries. Each asks EntryMoveQuestion through `ask` (where the picture
    // could be kept) and remembers the answer.
    bool DragEntries(std::size_t from, std::size_t onto, const Asker& ask, std::string& why);
    bool SwapEntries(const Asker& ask, std::string& why);
    // The entries chosen made a gradient between the two at their ends, as one step.
    bool RampEntries(picture::RampSpace space, std::string& why);
    // The entries chosen (one alone: all but 0 of the palette's count) sorted with the picture
    // kept, as one step; by use, the use counted first through `run`.
    bool SortEntries(picture::SortKey key, const std::function<bool(CJob::Words, CJob::Work)>& run, std::string& why);
    // Save Palette: the palette written whole to `target` in `format` (temporary file, sync,
    // rename); over a file that another program changed since it was read or saved, `ask`
    // first decides (ReplaceQuestion). From then on it is the palette's file, unmodified.
    Saved SavePaletteTo(const std::string& target, picture::PaletteFormat format, const Asker& ask, std::string& error);
    // Before an edited palette is set aside (another palette shown, the window closed): the
    // core's question (PaletteAsideQuestion), a save through the host when the user chooses it.
    bool MaySetPaletteAside(IViewerHost& host);

    // --- the view: the viewport, the zoom, the scroll, one image large (ViewModel.h) ---
    // Show gives it the document, opened anew at the zoom the settings kept for its file, or
    // the one that fits.
    CViewModel& View() { return m_view; }
    const CViewModel& View() const { return m_view; }
    // The zoom set (a command, the wheel), and kept for the file shown; false when it was so.
    bool SetZoom(int zoom);
    // The zoom the view shows now kept for the file shown (a window's grid set it itself).
    void KeepZoom();
    // Space held with a drag moves the image shown large of a bank open for editing, as in
    // paint programs; Space pressed and let go without a drag still plays.
    bool SpacePans() const { return m_view.Large() && !m_view.Frame() && EditDoc() && !m_playback.Active(); }
    // The wheel with Ctrl, `steps` notches (up: in) over the viewport's point (x, y): the
    // grid's zoom, or the image shown large zoomed around that point. False when nothing
    // changed.
    bool WheelZoom(int steps, std::int64_t x, std::int64_t y);
    // The image shown large moved by (dx, dy) viewport pixels (the middle button's drag, the
    // wheel), where it is larger than the viewport.
    bool PanBy(std::int64_t dx, std::int64_t dy) { return m_view.PanBy(dx, dy); }

    // --- the long work on a second thread ---
    // While a job runs, what it reads stays as it is: only the commands that change nothing
    // can run (zoom, help, quit), and the steps below, Show and SetPalette refuse.
    CJob& Job() { return m_job; }
    const CJob& Job() const { return m_job; }
    bool Busy() const { return m_job.Running(); }
    // Starts a job (CJob::Start), its start taken on the viewer's clock.
    bool StartJob(CJob::Words words, CJob::Work work, std::function<void()> ended);
    // How long a job runs before its progress window shows, with Cancel.
    static constexpr std::uint64_t kProgressDelayMs = 500;
    // A job has run that long and not yet ended: the window shows its progress now.
    bool ProgressDue() const;
    // The question when the window is closed during a job: "Exporting 1,200 of 100,000
    // images… Cancel it and close the window?".
    Question CloseQuestion() const;

    // --- the commands ---
    // Whether `id` can run now (a menu item is enabled).
    bool CanRun(CommandId id) const;
    // A command's text now: Undo and Redo name the step ("&Undo Delete 2 Images").
    std::string TextOf(CommandId id) const;
    // Runs a command the viewer carries out alone (Undo, Redo, Delete, Duplicate, Move
    // Earlier, Move Later, Select All); false when it changed nothing, or is the window's.
    bool Run(CommandId id);
    // Runs any command of the table, where CanRun lets it (Execute.cpp): what it does to the
    // viewer here, what needs a dialog or the clipboard through `host`, and what changed told
    // to `host` to show. A window runs every menu item, key, button and context menu entry so.
    void Execute(CommandId id, IViewerHost& host);
    // Before edits pending are set aside (another file opened, a new bank, the window closed):
    // the core's question (SetAsideQuestion), a save through the host when the user chooses
    // it; whether the edits may go. False while a job runs.
    bool MaySetEditsAside(IViewerHost& host);
    // The window closed: the bank's edits, then the palette's, each asked about.
    bool MayClose(IViewerHost& host);

    // --- saving ---
    // A window's way of running long work: `work` on the job's thread while it answers;
    // false when the user cancelled it.
    using JobRunner = std::function<bool(CJob::Words words, CJob::Work work)>;
    // Save and Save As, the same for both windows: the bank written to `target` on the job's
    // thread (`run`), put in place here, so that a cancelled save changes nothing, on disk or
    // in the model; saved elsewhere (or a new bank saved at last), that file is the bank from
    // now on, opened again from it with the current image kept (`moved`). Over a file that
    // another program changed since, `ask` first decides whether its version is replaced
    // (ReplaceQuestion; kept, the save is cancelled).
    Saved SaveTo(const std::string& target, const JobRunner& run, const Asker& ask, std::string& error,
                 bool* moved = nullptr);

    // --- the edits that bring pictures (files, the clipboard, a paint program, a drag) ---
    // A picture as images of the bank's size, by the colour rules against the palette shown
    // (with `remap`: colours it lacks on their nearest): one image, or each cell of a sheet one
    // image high whose width is a whole number of images.
    struct PictureImages {
        std::vector<bank::Pixels> images;  // none when refused
        picture::ColourReport report;      // how the indices were obtained, or the refusal
        bool remapWouldTake = false;       // refused by colour, and a remap would take it
        bool wrongSize = false;            // `width` x `height` fits no whole number of images
        std::uint32_t width = 0, height = 0;
    };
    // `options`: none for the rules' plain matching, else the remap the user chose.
    PictureImages ImagesOf(const picture::PngPicture& picture, std::optional<picture::ColourOptions> options) const;
    // The same for a job's thread, from copies of what it needs: images of width x height by
    // the colour rules against the first `entries` colours of `palette`, named `paletteName`
    // in refusals.
    static PictureImages ImagesOf(const picture::PngPicture& picture, const picture::Palette& palette, std::size_t entries,
                                  const std::string& paletteName, std::uint32_t width, std::uint32_t height,
                                  std::optional<picture::ColourOptions> options);
    // Insert Images and dropped files: every file read and given its indices on the job's
    // thread (`run`), the remap asked once (`askRemap`, with the refused file, the rules'
    // verdict and its picture) when a file's colours are not all in the palette, and then
    // every file read again with it. Up to the first file refused.
    struct FilesIn {
        enum class End { kImages, kCancelled, kRefused, kDeclined };
        End end = End::kImages;
        std::vector<bank::Pixels> images;   // kImages: every file's, in order
        std::size_t refused = 0;            // kRefused: which file
        std::string why;                    // ... the reader's words for it, or
        PictureImages colours;              // ... the colour rules' verdict on it
        std::optional<std::size_t> noted;   // the last file with colour notes, and them
        picture::ColourReport notes;
    };
    using RemapAsker = std::function<std::optional<picture::ColourOptions>(std::size_t file, const PictureImages& colours,
                                                                           const picture::PngPicture& picture)>;
    FilesIn ImagesOfFiles(const std::vector<std::string>& files, const JobRunner& run, const RemapAsker& askRemap) const;

    // Where inserted images go: after the selection, or at the end.
    std::uint64_t InsertPlace() const;
    bool Insert(std::uint64_t at, std::vector<bank::Pixels> images);
    bool Replace(std::uint64_t k, bank::Pixels pixels);

    // --- drawing (Drawing.h): the tools, the colours, and strokes on the edited bank's images ---
    CDrawing& Drawing() { return m_drawing; }
    const CDrawing& Drawing() const { return m_drawing; }
    // A press at pixel (x, y) of image k begins a stroke there; false when there is nothing to
    // draw on (no bank open for editing, a broken image, a job under way).
    bool BeginStroke(std::uint64_t k, std::int64_t x, std::int64_t y, MouseButton b, DrawKeys keys);
    void MoveStroke(std::int64_t x, std::int64_t y);
    // The stroke made one step of the bank, named for its tool; false when it changed nothing.
    // The Select tool's release: true when its press put a floating piece down as a step.
    bool EndStroke(std::int64_t x, std::int64_t y);
    void CancelStroke() { m_drawing.Cancel(); }
    // --- a PNG or PCX picture drawn on as a copy (PictureEdit.cpp) ---
    // A press at the viewport's (x, y) over the picture shown large of a PNG or PCX file:
    // drawing there is offered (PictureEditQuestion), not begun.
    bool OffersPictureEdit(std::int64_t x, std::int64_t y) const;
    // The picture made a copy to draw on (CEditDocument::OfPicture), shown as it was.
    bool BeginPictureEdit(std::string& error);
    // The kind of picture the document drawn on saves as, if it is one.
    std::optional<Kind> PictureKind() const;
    // The picture drawn on written to `target` whole (a PNG of the palette shown, index 0
    // transparent; a PCX with the palette shown), never over the file it came from; from then
    // on Save writes there.
    Saved SavePicture(const std::string& target, std::string& error);

    // --- the Select tool's rectangle (Marquee.h), on the image shown large ---
    const CMarquee& Marquee() const { return m_marquee; }
    // The pixels a window shows for image k instead of its cell's: a stroke's, or the image
    // under a floating piece; nothing for the others.
    const Raster* ShownOver(std::uint64_t k) const;
    // The rectangle to outline on image k, in its pixels, while k is shown large.
    std::optional<Area> MarqueeOn(std::uint64_t k) const;
    // The pointer over the image shown large on a bank open for editing, for the tool chosen:
    // the brush's outline at the zoom (BrushCursor.h), or nothing for the tool's own cursor.
    std::optional<CursorImage> PointerCursor() const;
    // A press of the pointer is under way (a stroke or the rectangle's drag).
    bool Pointing() const { return m_drawing.Active() || m_marquee.Dragging(); }
    // What a window redraws since the last call, in image pixels.
    Area TakeDirty();
    // Escape: a stroke taken back, a floating piece put back, or the rectangle dropped; false
    // when none was there.
    bool Escape();
    // The arrow keys with a rectangle on the image shown large: its pixels nudged a pixel.
    bool Nudge(std::int64_t dx, std::int64_t dy);
    // The floating piece put down as one step ("Move Selection", "Paste"); false when none
    // floats or it changed nothing.
    bool PlaceFloating();
    // Paste floats a piece rather than inserting images: on the image shown large of a bank
    // open for editing, with the Select tool chosen or a rectangle on it.
    bool PastesPiece() const;
    // The clipboard's picture floated as a piece at the rectangle's corner (or the top left),
    // its indices by the colour rules against the palette shown (`options`: the remap the
    // user chose); the tool becomes Select. As ImagesOf, the picture's indices in `images`,
    // or the refusal.
    PictureImages PastePiece(const picture::PngPicture& picture, std::optional<picture::ColourOptions> options);
    // What Copy or Cut of a rectangle put on the clipboard, while it is the last copied: the
    // piece as an indexed PNG in the palette shown (index 0 transparent).
    std::optional<std::vector<std::uint8_t>> PiecePng() const;
    // The pointer over the view, as a window passes it: a press on the image shown large (at
    // a whole zoom, on a bank open for editing) begins a stroke there; true when the drawing
    // took it. The release's true: a step was made (the window shows the edit).
    bool PointerDown(std::int64_t x, std::int64_t y, MouseButton b, DrawKeys keys);
    bool PointerMove(std::int64_t x, std::int64_t y);
    bool PointerUp(std::int64_t x, std::int64_t y);
    // `op` on every selected image (the one shown when one is shown large) as one step,
    // the selection kept; false when it changes none (a rotation of images not square).
    bool ApplyToSelected(ImageOp op, const std::string& name);
    // Image > Replace Index: every `from` made `to` in the same images, as one step.
    bool ReplaceIndexInSelected(std::uint8_t from, std::uint8_t to);
    // Image > Resize Canvas: every image of the bank onto a canvas of width x height, kept at
    // `anchor`, as one step that undo takes back; false, with `why`, when the size is outside
    // the format's or an image can't be read.
    bool ResizeCanvas(std::uint32_t width, std::uint32_t height, picture::Anchor anchor, std::string& why);
    // File > Repair: the broken images (BrokenImages of the model, ascending) left out, or
    // with `blank` empty in their places, as one step.
    bool Repair(const std::vector<std::uint64_t>& broken, bool blank);
    // Palette > Move Bank to Palette: every image's indices through `map` (0 stays 0) as one
    // step, then `palette` shown.
    bool MoveToPalette(const std::array<std::uint8_t, 256>& map, const picture::Palette& palette, const std::string& source,
                       std::size_t entries);
    // The same with every image's new pixels (dithered), as one step.
    bool MoveToPalette(std::vector<bank::Pixels> images, const picture::Palette& palette, const std::string& source,
                       std::size_t entries);
    // The selected images dragged onto image `target`: before it when it stands earlier,
    // after it when later.
    bool MoveSelectionOnto(std::uint64_t target);

    // --- another program's change to the file shown, and files dropped (FileFlows.cpp) ---
    enum class OnRewrite { kLater, kKeep, kReload };
    // What a change another program made to the file shown leads to: while a job runs, a look
    // again later; with edits pending, the user's answer to ReloadQuestion (the other
    // program's version, or the edits kept, which a save writes elsewhere, or over it when the
    // user says so); else the file opened again.
    OnRewrite Rewritten(const Asker& ask);
    // The file shown opened again as it was opened (read-only when that was asked); nothing,
    // with `error`, while it can't be (a writer between its steps), or for a raw series.
    std::unique_ptr<CDocument> Reopened(std::string& error) const;
    // Files dropped on the window, over image `under` (if any), Shift held or not: PNG files
    // on a bank being edited go in after that image (at the end over no image), or one
    // replaces it with Shift; anything else opens its first file.
    struct DropPlan {
        enum class Kind { kNothing, kInsert, kReplace, kOpen };
        Kind kind = Kind::kNothing;
        std::uint64_t at = 0;  // kInsert: the place; kReplace: the image
        std::string open;      // kOpen: the file
    };
    DropPlan DropOf(const std::vector<std::string>& files, std::optional<std::uint64_t> under, bool shift) const;
    // The dropped files' images put where the plan says, as one step: a replace takes one
    // image only, and several go in after the image instead.
    bool Place(const DropPlan& plan, std::vector<bank::Pixels> images);

    // --- the view's options, and the settings that keep them ---
    // The settings the view's options and the rate are read from now and written to at each
    // change (none: they are kept here alone); `settings` outlives the viewer.
    void UseSettings(CSettings* settings);
    bool Flag(ViewFlag flag) const { return m_flags[static_cast<std::size_t>(flag)]; }
    // Play Back and Forth also sets the playback's way.
    void SetFlag(ViewFlag flag, bool on);
    // Whether a checkable command's menu item is checked now: the view's options, Grayscale
    // (no palette file shown), Cycle Colours.
    bool Checked(CommandId id) const;
    // A view option's command (Pixel Grid, Index 0 as Colour, Play Back and Forth, Onion
    // Skin) turned the other way; false for any other command.
    bool Toggle(CommandId id);

    // --- what moves by itself: the playback's frames and the colour cycling ---
    // The clock they read: the steady clock, unless a test gives one that outlives the viewer.
    void SetClock(const CClock& clock) { m_clock = &clock; }
    const CClock& Clock() const { return *m_clock; }
    // The rate of Play and Export Animation, in frames per second (kMinFps ... kMaxFps).
    int Fps() const { return m_fps; }
    void SetFps(int fps);
    // How long a frame shows at the rate, in milliseconds (rounded).
    unsigned FrameMs() const { return static_cast<unsigned>((1000 + m_fps / 2) / m_fps); }
    // View > Play: plays on where it was paused; else starts over the selected images (two
    // or more: from the first of them) or all of them (from the current image). False when
    // there is nothing to play, or a job runs.
    bool Play();
    // Pauses on the frame shown; Play goes on from it.
    void Pause();
    // The colour cycling's ranges (none where picture::CycleProblem finds fault with them)
    // and whether they run; the cycle starts again now. The settings keep the ranges for the
    // palette file shown, and SetPalette brings back those of the file it shows.
    void SetCycling(std::vector<picture::CycleRange> ranges, bool on);
    // Something moves by itself: the window's timer then calls Tick every kTickMs or so.
    bool Moving() const { return m_playback.Playing() || m_cycling.On(); }
    static constexpr unsigned kTickMs = 10;
    // What a tick changed: the palette shown (cycling), the frame shown (playback).
    struct Moved {
        bool palette = false;
        bool frame = false;
    };
    // Moves the playback and the cycling on to the clock's time now.
    Moved Tick();

    CPlayback& Playback() { return m_playback; }
    const CPlayback& Playback() const { return m_playback; }
    CPaintLoop& PaintLoop() { return m_paint; }

private:
    // A step of the model was made: the document follows it, first ... last are selected,
    // and the step keeps the selection before and after it.
    bool Stepped(bool made, const CSelection::State& before, std::uint64_t first, std::uint64_t last);
    // One image's new pixels as one step named `name`, the selection kept.
    bool StepImage(std::uint64_t k, bank::Pixels pixels, const std::string& name);
    // The image shown large with a rectangle on it, as the window shows it (a floating piece
    // put down first): its place and indices.
    std::optional<std::pair<std::uint64_t, Raster>> MarqueeImage();
    // Copy, Cut, Delete and Paste with a rectangle, or a piece to paste, on the image shown
    // large: true when the rectangle took the command.
    bool MarqueeCommand(CommandId id);
    // `change` on each selected image (the one shown large), those it changed as one step.
    bool ChangeSelected(const std::function<bool(Raster&)>& change, const std::string& name);
    // Ranges that can cycle set and the cycle started again, without keeping them in the
    // settings (SetCycling's, and those the settings kept, both checked already).
    void ApplyCycling(std::vector<picture::CycleRange> ranges, bool on);
    // A step that moved the bank to `palette` was made: it keeps both palettes, and shows the new.
    bool MovedToPalette(bool made, const CSelection::State& before, const picture::Palette& palette, const std::string& source,
                        std::size_t entries);
    bool Undo();
    bool Redo();
    bool MoveSelected(bool later);
    void Refresh();

    std::unique_ptr<CDocument> m_doc;
    picture::Palette m_palette = picture::GrayscalePalette();
    std::string m_paletteSource;
    std::size_t m_paletteEntries = picture::kPaletteEntries;
    CCycling m_cycling;
    CSelection m_selection;
    CViewModel m_view{m_selection};
    // The selection before and after each step of the model, by the step's place.
    // A step that moved the bank to another palette also keeps the palettes, so that undo
    // shows the images in the colours they had.
    struct PaletteState {
        picture::PaletteColours file;
        std::string source;
    };
    PaletteState CurrentPalette() const { return {PaletteFile(), m_paletteSource}; }
    // A palette of a step shown again (undo, redo), its file's cycling kept.
    void RestorePalette(const PaletteState& state);
    // The colours and alpha of `file` shown, the source and the cycling as they are.
    void ShowEdited(const picture::PaletteColours& file);
    // An edit of the palette made one step `name`, from `before`: of the bank's steps when one
    // is open for editing (`indices`: the bank's step is made already), else of the palette's own.
    bool PaletteStepped(const std::string& name, PaletteState before, bool indices);
    // Whether entries can move with the picture kept here: the document is a bank open for
    // editing, or none whose indices could follow.
    bool PictureFollows() const;
    bool AskMove(const Asker& ask, bool& keepPicture);
    struct StepSelection {
        CSelection::State before, after;
        // Held apart: most steps keep no palette, and a step costs what it changed.
        std::shared_ptr<const PaletteState> paletteBefore, paletteAfter;
    };
    std::vector<StepSelection> m_steps;
    // With no bank open for editing, the palette's edits are steps of their own.
    struct PaletteStep {
        std::string name;
        std::shared_ptr<const PaletteState> before, after;
    };
    std::vector<PaletteStep> m_paletteSteps;
    std::size_t m_paletteDone = 0;
    std::array<std::uint8_t, picture::kPaletteEntries> m_paletteAlpha = picture::OpaqueAlpha();
    picture::PaletteFormat m_paletteFormat = picture::PaletteFormat::kRiff;
    std::string m_paletteFileName;
    std::optional<PaletteState> m_paletteSaved;  // as shown or saved; none: the ramp, never edited
    std::optional<tool::CFile::Stamp> m_paletteStamp;  // the file's, as read or saved
    std::size_t m_entryAnchor = 0, m_entryEnd = 0;
    picture::Reserved m_reserved;
    std::optional<picture::Usage> m_usage;
    struct Preview {
        std::size_t entry;
        picture::PaletteColours before;
    };
    std::optional<Preview> m_preview;
    CPlayback m_playback;
    CDrawing m_drawing;
    CMarquee m_marquee;
    std::optional<Raster> m_piece;  // the last piece copied from a rectangle
    bool m_copiedPiece = false;     // the last copy was of it, not of images
    bool m_placedByPress = false;   // the Select tool's press put a floating piece down
    CPaintLoop m_paint;
    const CClock* m_clock = &kSteadyClock;
    static inline const CClock kSteadyClock{};
    int m_fps = kDefaultFps;
    CSettings* m_settings = nullptr;
    std::array<bool, 6> m_flags{false, false, false, false, true, false};  // by ViewFlag: the palette panel shows
    std::uint64_t m_frameAt = 0;  // when the frame shown began, on the clock
    std::uint64_t m_cycleAt = 0;  // how far the cycling has been moved on, on the clock
    std::uint64_t m_jobAt = 0;    // when the job began
    // Last, so that it ends first: a running job reads the document.
    CJob m_job;
};

}  // namespace zelview
