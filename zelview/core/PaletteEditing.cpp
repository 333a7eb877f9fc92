// The palette's entries edited, the same for both windows: chosen in the panel, a colour set
// (live while the colour dialog is open), moved with the picture kept or the indices kept,
// ramped, sorted, their use counted and marked, each edit one undo step, and the palette
// saved back in its format.
#include <algorithm>

#include "io/FileIo.h"
#include "io/Utf8Path.h"
#include "tool/Series.h"
#include "zelview/core/Host.h"
#include "zelview/core/Viewer.h"

namespace zelview {

picture::PaletteColours CViewer::PaletteFile() const {
    // The file is put together from the live members, so it includes edits not yet saved and the
    // colour of an open preview.
    picture::PaletteColours file = picture::WholePalette(m_palette, m_paletteEntries);
    file.alpha = m_paletteAlpha;
    file.format = m_paletteFormat;
    file.name = m_paletteFileName;
    return file;
}

bool CViewer::SetPaletteFile(const picture::PaletteColours& palette, const std::string& source) {
    if (Busy()) return false;
    // The preview is dropped without putting its colours back, since the whole palette is replaced
    // on the next lines.
    m_preview.reset();
    m_palette = palette.colours;
    m_paletteSource = source;
    m_paletteEntries = palette.count;
    m_paletteAlpha = palette.alpha;
    m_paletteFormat = palette.format;
    m_paletteFileName = palette.name;
    // This snapshot is what PaletteModified compares with, so it is taken after source, colours,
    // count, alpha, format and name are in place. The stamp that follows lets SavePaletteTo notice
    // that the file has changed since; a palette without a source has none.
    m_paletteSaved = CurrentPalette();
    m_paletteStamp = source.empty() ? std::nullopt : tool::StampOf(source);
    if (m_doc && m_doc->GetKind() == Kind::Png) m_doc->SetColours(m_palette, PaletteName());
    // The ranges this palette file cycles and the indices it reserves, as last set for it.
    if (m_settings) {
        // The ranges change with the file, while cycling stays switched on or off as it was.
        ApplyCycling(m_settings->CyclingOf(source), m_cycling.On());
        m_reserved = m_settings->ReservedOf(source);
    }
    return true;
}

bool CViewer::PaletteModified() const {
    // With nothing recorded as saved there is nothing to differ from. Otherwise the contents are
    // compared, not the number of edits, so undoing back to the saved colours makes the palette
    // unmodified again.
    if (!m_paletteSaved) return false;
    const picture::PaletteColours now = PaletteFile();
    return m_paletteSaved->source != m_paletteSource || !m_paletteSaved->file.SameAs(now);
}

void CViewer::ChooseEntry(std::size_t i, bool extend) {
    i = std::min(i, picture::kPaletteEntries - 1);
    // Extending leaves the anchor where the last plain choice put it, so a further extension
    // measures from the same entry. The index is clamped first, which keeps both ends within the
    // palette.
    if (!extend) m_entryAnchor = i;
    m_entryEnd = i;
}

void CViewer::SetReservedEntries(const picture::Reserved& reserved) {
    m_reserved = reserved;
    // The reserved entries are remembered under the palette's source, where SetPaletteFile looks
    // them up when that file is loaded again. Changing them makes no undo step.
    if (m_settings) m_settings->RememberReserved(m_paletteSource, reserved);
}

// Makes sure m_usage is filled and tells whether it is. An existing count is reused; a count above
// kCheapUsagePixels needs run, and without it the answer is false with nothing counted.
bool CViewer::CountUsage(const std::function<bool(CJob::Words, CJob::Work)>* run) {
    if (m_usage) return true;
    if (!m_doc || Busy()) return false;
    const CDocument& doc = *m_doc;
    const std::uint64_t pixels = doc.Count() * std::uint64_t{doc.CellWidth()} * doc.CellHeight();
    if (!run && pixels > kCheapUsagePixels) return false;
    // The count goes into a local and reaches m_usage after the last image, so a cancelled count
    // leaves no partial figures behind.
    picture::Usage usage{};
    bool whole = true;
    // The lambda refers to the locals of this method, and whole is read as soon as run returns. So
    // run has to finish the work before it returns, even if it does it on another thread.
    const auto count = [&](const tool::WorkControl& control) {
        for (std::uint64_t k = 0; k < doc.Count(); ++k) {
            if (control.Cancelled()) {
                whole = false;
                return;
            }
            // A marked cell (a broken image) has no pixels to count.
            const Cell cell = doc.Read(k);
            for (const std::uint8_t p : cell.pixels) ++usage[p];
            control.Progress(k + 1, doc.Count());
        }
    };
    if (run && pixels > kCheapUsagePixels) {
        if (!(*run)({"Counting the colours of", "images"}, count) || !whole) return false;
    } else {
        // A small count is made on the spot, even when a runner was given.
        count(tool::WorkControl{});
    }
    m_usage = usage;
    return true;
}

std::string CViewer::EntryWords(std::size_t i) {
    if (i >= picture::kPaletteEntries) return {};
    const picture::Palette shown = ShownPalette();
    // An entry takes three bytes in a row, red, green and blue, so entry 2 starts at byte 6.
    std::string words = "Index " + std::to_string(i) + ": " + std::to_string(shown[3 * i]) + ", " + std::to_string(shown[3 * i + 1]) +
                        ", " + std::to_string(shown[3 * i + 2]) + " (" + picture::HexColourText(shown, i) + ")";
    if (i >= m_paletteEntries) words += ", past the palette's " + tool::Grouped(m_paletteEntries) + " colours";
    if (m_reserved[i]) words += ", reserved";
    // The result is ignored on purpose: if the count would take too long here, the words simply
    // leave out the pixels.
    CountUsage(nullptr);
    if (m_usage) {
        const std::uint64_t n = (*m_usage)[i];
        words += ", " + tool::Grouped(n) + (n == 1 ? " pixel" : " pixels");
    }
    return words;
}

CViewer::EntryMarks CViewer::Marks() const {
    EntryMarks marks;
    marks.same = picture::SameColours(m_palette, m_paletteEntries);
    marks.reserved = m_reserved;
    // Marks does not count by itself. Until a count exists, no entry is marked as unused, because
    // unknown is not the same as zero.
    if (Flag(ViewFlag::kDimUnused) && m_usage)
        for (std::size_t i = 0; i < picture::kPaletteEntries; ++i) marks.dim[i] = (*m_usage)[i] == 0;
    return marks;
}

void CViewer::ShowEdited(const picture::PaletteColours& file) {
    // Puts edited colours, count and alpha in place without recording a step; callers that want
    // one call PaletteStepped afterwards. The saved snapshot is left alone, which is how
    // PaletteModified comes to see the edit. Format and name are not set here, so RestorePalette
    // sets those itself.
    m_palette = file.colours;
    m_paletteEntries = file.count;
    m_paletteAlpha = file.alpha;
    if (m_doc && m_doc->GetKind() == Kind::Png) m_doc->SetColours(m_palette, PaletteName());
}

void CViewer::RestorePalette(const PaletteState& state) {
    m_preview.reset();
    if (state.source != m_paletteSource) {
        // Another palette file (a move to another palette undone): shown as it was.
        SetPaletteFile(state.file, state.source);
        return;
    }
    ShowEdited(state.file);
    m_paletteFormat = state.file.format;
    m_paletteFileName = state.file.name;
}

// Records an edit that has already been shown: the state after it is read from the live members,
// so ShowEdited has to come first. Pass indices as true when the same edit has already made a step
// in the bank's model.
bool CViewer::PaletteStepped(const std::string& name, PaletteState before, bool indices) {
    auto was = std::make_shared<const PaletteState>(std::move(before));
    auto now = std::make_shared<const PaletteState>(CurrentPalette());
    if (CEditDocument* doc = EditDoc()) {
        if (!indices) {
            // A change of the palette alone still gets a mark in the bank's model, so that undo
            // takes image edits and palette edits back in the order they were made.
            doc->Model().Mark(name);
            // The mark is already counted in StepsDone, hence the minus one. With five steps of
            // which two are undone, the mark makes four done; the list is cut to three, which
            // drops the undone ones, and the new step becomes the fourth.
            m_steps.resize(doc->Model().StepsDone() - 1);
            m_steps.push_back({m_selection.Save(), m_selection.Save(), nullptr, nullptr});
        }
        // The palette's states hang on the last step. After a remapping that is the step Stepped
        // made, so one undo takes back both the indices and the colours.
        m_steps.back().paletteBefore = std::move(was);
        m_steps.back().paletteAfter = std::move(now);
        return true;
    }
    // Without an editable bank the palette keeps its own list. Cutting it at the steps done drops
    // those that could still have been redone.
    m_paletteSteps.resize(m_paletteDone);
    m_paletteSteps.push_back({name, std::move(was), std::move(now)});
    ++m_paletteDone;
    return true;
}

bool CViewer::SetEntryColour(std::size_t i, const std::array<std::uint8_t, 3>& rgb) {
    if (Busy() || i >= picture::kPaletteEntries) return false;
    m_preview.reset();
    // The state before the edit is copied first, because PaletteStepped is called when the members
    // already hold the new colours.
    PaletteState before = CurrentPalette();
    picture::PaletteColours file = before.file;
    for (std::size_t c = 0; c < 3; ++c) file.colours[3 * i + c] = rgb[c];
    file.alpha[i] = 0xFF;
    // Setting an entry past the end extends the palette up to it: entry 9 in a palette of five
    // makes the count 10.
    file.count = std::max(file.count, i + 1);
    // An edit that changes nothing makes no undo step.
    if (file.SameAs(before.file)) return false;
    ShowEdited(file);
    return PaletteStepped("Change Colour", std::move(before), false);
}

void CViewer::PreviewEntryColour(std::size_t i, const std::array<std::uint8_t, 3>& rgb) {
    if (Busy() || i >= picture::kPaletteEntries) return;
    if (!m_preview || m_preview->entry != i) {
        // When the preview moves to another entry, the first one's colour is put back before the
        // new snapshot is taken. Otherwise the tried colour would become part of the state to
        // return to.
        if (m_preview) ShowEdited(m_preview->before);
        m_preview = Preview{i, PaletteFile()};
    }
    // Each preview starts from the snapshot and not from the last colour tried, so the count also
    // falls back when a preview had raised it.
    picture::PaletteColours file = m_preview->before;
    for (std::size_t c = 0; c < 3; ++c) file.colours[3 * i + c] = rgb[c];
    file.count = std::max(file.count, i + 1);
    ShowEdited(file);
}

// Ends the preview and returns true when a colour was kept as a step. With keep false, the palette
// goes back to the snapshot.
bool CViewer::EndColourPreview(bool keep) {
    if (!m_preview) return false;
    const Preview preview = *m_preview;
    // The colour shown is copied before the snapshot is restored. Restoring first and then setting
    // it through SetEntryColour makes the undo step begin at the palette from before the dialog,
    // however many colours were tried.
    const picture::Palette shown = m_palette;
    m_preview.reset();
    ShowEdited(preview.before);
    if (!keep) return false;
    return SetEntryColour(preview.entry, {shown[3 * preview.entry], shown[3 * preview.entry + 1], shown[3 * preview.entry + 2]});
}

// The picture can follow when a bank is open for editing, or when no document is shown and there
// are no indices to rewrite. A document that is shown but not editable can't.
bool CViewer::PictureFollows() const { return EditDoc() != nullptr || !m_doc; }

bool CViewer::ReorderEntries(const picture::EntryOrder& order, bool keepPicture, const std::string& name, std::string& why) {
    if (Busy()) return false;
    if (order.IsIdentity()) return false;
    m_preview.reset();
    PaletteState before = CurrentPalette();
    const picture::PaletteColours after = picture::Reordered(before.file, order);
    // doc stays null when the indices are kept, so the remapping below is skipped and the bank is
    // not touched.
    CEditDocument* doc = keepPicture ? EditDoc() : nullptr;
    if (keepPicture) {
        if (!PictureFollows()) {
            why = "The images shown are not a bank open for editing: their indices can't follow their colours.";
            return false;
        }
        // An empty answer means the order can be followed. Both refusals come before the bank or
        // the palette's entries are changed.
        why = picture::KeepPictureRefusal(order);
        if (!why.empty()) return false;
    }
    // The map goes from an entry's old place to its new one: if entry 1 moves to place 4, map[1]
    // is 4 and a pixel of 1 becomes 4.
    const auto map = order.IndexMap();
    if (doc && doc->Count() > 0) {
        const auto selected = m_selection.Save();
        // The count is copied before the step, since an edit of the images can discard it. It can
        // be carried over without reading the images again, because remapping moves whole counts
        // from one index to another.
        const std::optional<picture::Usage> usage = m_usage;
        // The step covers all images, and the test of Count above keeps Count() - 1 from wrapping.
        // If it fails, the palette has not been changed yet.
        if (!Stepped(doc->Model().MapIndices(map, name), selected, 0, doc->Count() - 1)) return false;
        m_selection.Restore(selected);
        // Remapping leaves the images where they are, so the selection after the step is the one
        // before it.
        m_steps.back().after = selected;
        // The use follows the indices.
        if (usage) {
            picture::Usage moved{};
            for (std::size_t i = 0; i < picture::kPaletteEntries; ++i) moved[map[i]] = (*usage)[i];
            m_usage = moved;
        }
    }
    ShowEdited(after);
    // The colours drawn with follow theirs where the picture is kept.
    if (keepPicture) {
        const std::uint8_t primary = map[m_drawing.Colour(MouseButton::kLeft)], secondary = map[m_drawing.Colour(MouseButton::kRight)];
        m_drawing.SetColour(MouseButton::kLeft, primary);
        m_drawing.SetColour(MouseButton::kRight, secondary);
    }
    // With images remapped, the step exists already and the palette joins it; in the other cases
    // PaletteStepped makes one.
    return PaletteStepped(name, std::move(before), doc && doc->Count() > 0);
}

bool CViewer::AskMove(const Asker& ask, bool& keepPicture) {
    if (!PictureFollows()) {
        // The indices are the one thing that can be kept here, so no question is asked and the
        // remembered answer stays.
        keepPicture = false;
        return true;
    }
    const bool last = m_settings ? m_settings->MovesKeepPicture() : true;
    const std::size_t answer = ask(EntryMoveQuestion(last));
    // Cancelling leaves both keepPicture and the remembered choice as they were.
    if (answer == kMoveCancel) return false;
    keepPicture = answer == kKeepPicture;
    if (m_settings) m_settings->SetMovesKeepPicture(keepPicture);
    return true;
}

bool CViewer::DragEntries(std::size_t from, std::size_t onto, const Asker& ask, std::string& why) {
    if (Busy() || from >= picture::kPaletteEntries || onto >= picture::kPaletteEntries) return false;
    auto [lo, hi] = ChosenEntries();
    // Dragging an entry outside the chosen range moves that entry alone; dragging one inside it
    // moves the whole block.
    if (from < lo || from > hi) lo = hi = from;
    if (onto >= lo && onto <= hi) return false;
    // Onto an entry before the block: the block begins there; after it: it ends there.
    const std::size_t before = onto < lo ? onto : onto + 1;
    // before is a gap counted while the block is still in place. Entries 1 to 2 dropped onto 4
    // give before 5, and the block ends up at 3 and 4.
    const picture::EntryOrder order = picture::MoveOrder(lo, hi, before);
    bool keepPicture = false;
    if (!AskMove(ask, keepPicture)) return false;
    if (!ReorderEntries(order, keepPicture, hi > lo ? "Move Entries" : "Move Entry", why)) return false;
    // The block stays chosen where it went.
    const std::size_t at = onto < lo ? onto : onto - (hi - lo);
    // In that example at is 4 - 1 = 3, so 3 to 4 become the chosen range.
    m_entryAnchor = at;
    m_entryEnd = at + (hi - lo);
    return true;
}

bool CViewer::SwapEntries(const Asker& ask, std::string& why) {
    const std::size_t a = m_drawing.Colour(MouseButton::kLeft), b = m_drawing.Colour(MouseButton::kRight);
    if (Busy() || a == b) {
        if (a == b) why = "The primary and the secondary colour are the same entry: choose two to swap.";
        return false;
    }
    bool keepPicture = false;
    if (!AskMove(ask, keepPicture)) return false;
    if (!ReorderEntries(picture::SwapOrder(a, b), keepPicture, "Swap Entries", why)) return false;
    return true;
}

bool CViewer::RampEntries(picture::RampSpace space, std::string& why) {
    const auto [lo, hi] = ChosenEntries();
    if (Busy()) return false;
    // At least one entry must lie between the two ends: 1 to 3 is enough, 1 to 2 is not.
    if (hi < lo + 2) {
        why = "Choose a range of three entries or more (Shift and a click extends the choice): its two ends are the ramp's colours.";
        return false;
    }
    m_preview.reset();
    PaletteState before = CurrentPalette();
    picture::PaletteColours file = before.file;
    // Reserved entries are handed over so that the ramp leaves them as they are.
    picture::Ramp(file.colours, lo, hi, space, m_reserved);
    file.count = std::max(file.count, hi + 1);
    if (file.SameAs(before.file)) return false;
    ShowEdited(file);
    return PaletteStepped("Ramp", std::move(before), false);
}

bool CViewer::SortEntries(picture::SortKey key, const std::function<bool(CJob::Words, CJob::Work)>& run, std::string& why) {
    if (Busy()) return false;
    auto [lo, hi] = ChosenEntries();
    // A single chosen entry stands for the whole palette except index 0: with five entries, 1 to 4
    // are sorted. The max keeps an empty palette from wrapping round to a huge upper end.
    if (lo == hi) lo = 1, hi = std::max<std::size_t>(m_paletteEntries, 1) - 1;
    if (key == picture::SortKey::kUse && !CountUsage(&run)) return false;
    // Only the sort by use needs real counts. The other keys make do with zeros when nothing has
    // been counted.
    const picture::Usage usage = m_usage.value_or(picture::Usage{});
    const picture::EntryOrder order = picture::SortOrder(m_palette, lo, hi, key, usage, m_reserved);
    if (order.IsIdentity()) {
        why = "The entries " + std::to_string(lo) + " to " + std::to_string(hi) + " are in that order already.";
        return false;
    }
    // The names are looked up by the key's value, so their order has to match that of SortKey.
    static constexpr const char* kNames[] = {"Sort by Lightness", "Sort by Hue", "Sort by Use"};
    return ReorderEntries(order, true, kNames[static_cast<std::size_t>(key)], why);
}

CViewer::Saved CViewer::SavePaletteTo(const std::string& target, picture::PaletteFormat format, const Asker& ask,
                                      std::string& error) {
    if (Busy()) {
        error = "a job is running";
        return Saved::kRefused;
    }
    // A colour still being previewed is kept as a step first, so the file gets what is on the
    // screen.
    EndColourPreview(true);
    picture::PaletteColours file = PaletteFile();
    if (file.name.empty()) file.name = tool::Utf8FromPath(tool::PathFromUtf8(target).stem());
    // The bytes are made before the target is opened, so a format that can't be written leaves the
    // file alone.
    const auto bytes = picture::WritePaletteFile(file, format);
    if (!bytes) {
        error = std::string(picture::PaletteFormatName(format)) + " is read, not written: save the palette in another format";
        return Saved::kRefused;
    }
    // Another program's version at the palette's own place is replaced only when the user says so.
    if (!m_paletteSource.empty() && tool::SameFile(target, m_paletteSource) && tool::StampOf(target) != m_paletteStamp) {
        if (ask(ReplaceQuestion(PaletteName())) != kReplaceIt) return Saved::kCancelled;
    }
    tool::CReplaceFile out;
    // The calls stop at the first failure, and the palette's source and saved state change only
    // after Commit has succeeded.
    if (!out.Open(target) || !out.File().WriteAll(*bytes) || !out.Sync() || !out.Commit()) {
        error = "cannot be written";
        return Saved::kRefused;
    }
    m_paletteSource = target;
    m_paletteFormat = format;
    m_paletteFileName = file.name;
    // Source, format and name are set before this snapshot, so PaletteModified finds no
    // difference. The new stamp below keeps the next save from taking this one for another
    // program's version.
    m_paletteSaved = CurrentPalette();
    m_paletteStamp = tool::StampOf(target);
    if (m_settings) m_settings->SetPalette(target);
    return Saved::kWritten;
}

bool CViewer::MaySetPaletteAside(IViewerHost& host) {
    if (Busy()) return false;
    // A colour merely tried in the dialog is put back, so it does not count as an unsaved change.
    EndColourPreview(false);
    if (!PaletteModified()) return true;
    const std::string name = m_paletteSource.empty() ? std::string("Untitled") : PaletteName();
    switch (host.Ask(PaletteAsideQuestion(name))) {
        // Saving first allows the palette to be set aside only if the dialog reports success. An
        // answer that is neither of these two keeps it.
        case kSaveFirst: return host.SavePaletteDialog(false);
        case kDontSave: return true;
        default: return false;
    }
}

}  // namespace zelview
