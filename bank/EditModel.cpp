/*
 * Keeps an edited bank as a list of entries, each standing for an image of the opened source file
 * or for records encoded here, with an optional index map laid over either. An edit builds a Step
 * of splices, which hold the entries taken out and put in, and Push applies and records it; Undo
 * and Redo run the same splices backward or forward. m_done counts the steps in force and m_clean
 * the count at the last save, which is how Modified tells the two states apart. Source images are
 * read when asked for, so the source must stay the version its table was read from, and stamps
 * check that. A save runs in two parts, WriteSave and then CommitSave.
 */
#include "bank/EditModel.h"

#include <algorithm>

#include "bank/BankDamage.h"
#include "bank/BankWriter.h"
#include "io/ReadWindow.h"
#include "zel/ByteReader.h"
#include "zel/RecordMap.h"
#include "zel/ZelFormat.h"

namespace bank {

// StepName("Delete", 1) gives "Delete Image", StepName("Delete", 3) gives "Delete 3 Images".
std::string StepName(const char* verb, std::uint64_t count) {
    return std::string(verb) + (count == 1 ? " Image" : " " + std::to_string(count) + " Images");
}

namespace {
// A header may count images past its table; so many of them are shown (as broken), more only
// counted, so that a forged count costs no memory.
constexpr std::uint64_t kUnheldShown = 1 << 16;
}  // namespace

// Everything that can fail works on locals; the members are assigned only after the last `return
// false`, so a failed Open leaves the bank being edited as it was.
bool CEditModel::Open(const std::string& path, std::string& error, OpenAs as) {
    CBankReader reader;
    if (!reader.Open(path)) {
        error = "File not found";
        return false;
    }
    if (!reader.Header()) {
        error = "Invalid file length";
        return false;
    }
    std::string damage;
    std::vector<std::uint32_t> broken;
    if (!reader.Consistent()) {
        // A damaged bank opens only for a caller that didn't ask for kSound, and a side of 0 is
        // refused even then.
        if (as == OpenAs::kSound || reader.Header()->width == 0 || reader.Header()->height == 0) {
            error = "Invalid file format";
            return false;
        }
        const BankDamage examined = ExamineBank(reader);
        damage = DamageText(examined);
        for (const ImageFault& f : examined.faults)
            for (std::uint64_t k = f.image; k <= f.last; ++k) broken.push_back(static_cast<std::uint32_t>(k));
    }
    // The table as far as the file holds it; entries past its end are malformed images.
    std::vector<std::uint32_t> table;
    if (!reader.ReadTable(table)) {
        error = "Invalid file length";
        return false;
    }
    // A copy, because the reader is moved into m_source below while the header's sides and count
    // are still needed.
    const zel::ZelHeader header = *reader.Header();
    m_table = std::move(table);
    m_stamp = reader.File().CurrentStamp();
    m_pathStamp = m_stamp;
    m_aside = false;
    m_source = std::move(reader);
    m_path = path;
    m_length = m_source->Length();
    m_width = header.width;
    m_height = header.height;
    m_damage = std::move(damage);
    // Has to be in ascending order, since SaveHeldBack looks images up in it by binary search; the
    // images past the table, appended below, have the highest numbers.
    m_broken = std::move(broken);
    // With 400 table entries held, a header count of 1000 shows all 1000 images, the last 600 as
    // broken; a count of 4000000 is 3999600 past the table, more than 65536, and shows only the
    // 400.
    const std::uint64_t shown = header.imageCount - m_table.size() <= kUnheldShown ? header.imageCount : m_table.size();
    // The images past the table are broken too.
    if (!m_damage.empty())
        for (std::uint64_t j = m_table.size(); j < shown; ++j) m_broken.push_back(static_cast<std::uint32_t>(j));
    m_entries.clear();
    m_entries.reserve(static_cast<std::size_t>(shown));
    // Entry j starts as source image j, with neither records of its own nor a map.
    for (std::uint64_t j = 0; j < shown; ++j) m_entries.push_back({static_cast<std::uint32_t>(j), nullptr, nullptr});
    m_steps.clear();
    m_done = m_clean = 0;
    return true;
}

// Gives the reason a save would be refused, or nullopt. Only entries that still point at a source
// image marked broken on opening are decoded, so a sound bank costs nothing and a broken image
// that was deleted or replaced no longer counts. The first one found is reported.
std::optional<std::string> CEditModel::SaveHeldBack() const {
    if (m_broken.empty()) return std::nullopt;
    for (std::uint64_t k = 0; k < m_entries.size(); ++k) {
        const auto& source = m_entries[k].source;
        // m_broken holds numbers in the source file, while k is the position in the edited list;
        // after an insert or a move the two differ.
        if (!source || !std::binary_search(m_broken.begin(), m_broken.end(), *source)) continue;
        Pixels pixels;
        std::string why;
        // The decoder has the last word: a marked image that decodes all the same doesn't hold the
        // save back.
        if (ImagePixels(k, pixels, why)) continue;
        const bool pastEnd = *source >= m_table.size() || m_table[*source] >= m_length ||
                             why.find("past the end of the file") != std::string::npos;
        return "image " + std::to_string(k) + (pastEnd ? " lies past the end of the file" : " is malformed (" + why + ")") +
               "; delete or replace it first";
    }
    return std::nullopt;
}

// Walks the records of every entry that still reads from the source, without relying on m_broken.
// The positions come in ascending order, as Repair requires. After a cancel the list is only what
// was found so far, so the caller has to ask `control` before using it as complete.
std::vector<std::uint64_t> CEditModel::BrokenImages(const tool::WorkControl& control) const {
    std::vector<std::uint64_t> broken;
    Pixels records;
    for (std::uint64_t k = 0; k < m_entries.size(); ++k) {
        if (k % 4096 == 0) {
            control.Progress(k, m_entries.size());
            if (control.Cancelled()) return broken;
        }
        const Entry& e = m_entries[k];
        if (e.records) continue;
        if (!SourceRecords(*e.source, records) || !zel::DescribeRecords(records, m_width, m_height).fault.empty())
            broken.push_back(k);
    }
    control.Progress(m_entries.size(), m_entries.size());
    return broken;
}

// For broken images 3 and 5 the splice takes out 3, 4 and 5. With `blank` it puts back empty, 4,
// empty; without it only 4.
bool CEditModel::Repair(const std::vector<std::uint64_t>& broken, bool blank) {
    if (broken.empty() || !std::is_sorted(broken.begin(), broken.end()) || broken.back() >= Count()) return false;
    // One splice from the first broken image to the last: the images between stay, the broken
    // ones go or become one shared empty image.
    const std::uint64_t first = broken.front(), last = broken.back();
    // Encoded once and shared by pointer, so blanking many images takes the memory of one.
    const auto empty = Encoded(Pixels(std::size_t{m_width} * m_height, std::uint8_t{0}));
    Splice s{first, {m_entries.begin() + static_cast<std::ptrdiff_t>(first), m_entries.begin() + static_cast<std::ptrdiff_t>(last + 1)}, {}};
    std::size_t next = 0;
    for (std::uint64_t k = first; k <= last; ++k) {
        if (next < broken.size() && broken[next] == k) {
            ++next;
            if (blank) s.inserted.push_back({std::nullopt, empty, nullptr});
        } else {
            s.inserted.push_back(m_entries[k]);
        }
    }
    Push({"Repair", {std::move(s)}});
    return true;
}

// The sides are checked before the model is reset, so a refused size leaves the current bank
// alone. Afterwards there is no source and no path.
bool CEditModel::New(std::uint32_t width, std::uint32_t height, std::string& error) {
    if (width == 0 || height == 0 || width > zel::kMaxImageSide || height > zel::kMaxImageSide) {
        error = "a bank's images are 1 ... 65535 pixels wide and high";
        return false;
    }
    *this = CEditModel();
    m_width = width;
    m_height = height;
    return true;
}

// Fills a bank that has no source, no images and no steps yet. No step is recorded, so Undo can't
// take these images away again.
bool CEditModel::Adopt(std::vector<Pixels> images) {
    if (m_source || !m_entries.empty() || !m_steps.empty() ||
        !std::all_of(images.begin(), images.end(), [&](const Pixels& p) { return Fits(p); }))
        return false;
    for (const auto& p : images) m_entries.push_back({std::nullopt, Encoded(p), nullptr});
    return true;
}

// The index is tested first, so an image past the table never reaches the file. An entry without
// records of its own must have a source number, which the callers dereference unchecked.
bool CEditModel::SourceRecords(std::uint32_t j, Pixels& records) const {
    return j < m_table.size() && m_source->ReadRecords(m_table[j], records) == CBankReader::Records::kRead;
}

// Gives the pixels as the user sees them, with the entry's map already applied. k must be below
// Count(); it isn't checked here.
bool CEditModel::ImagePixels(std::uint64_t k, Pixels& pixels, std::string& why) const {
    const Entry& e = m_entries[k];
    Pixels read;
    if (!e.records && !SourceRecords(*e.source, read)) {
        why = "its table entry lies past the end of the file";
        return false;
    }
    const Pixels& records = e.records ? *e.records : read;
    pixels.resize(std::size_t{m_width} * m_height);
    if (zel::DecodeRecords(records, m_width, m_height, pixels)) {
        if (e.map)
            for (std::uint8_t& p : pixels) p = (*e.map)[p];
        return true;
    }
    // The records are walked a second time only after decoding failed, to find words for the
    // reason.
    const zel::ImageReport report = zel::DescribeRecords(records, m_width, m_height);
    why = report.fault.empty() ? "its records break the format" : report.fault;
    return false;
}

// Gives the image in encoded form, exactly as long as its records. Unlike ImagePixels it walks
// source records before handing them on, because the walk also tells where they end.
bool CEditModel::ImageRecords(std::uint64_t k, Pixels& records, std::string& why) const {
    const Entry& e = m_entries[k];
    if (e.records) {
        records = *e.records;
    } else {
        if (!SourceRecords(*e.source, records)) {
            why = "its table entry lies past the end of the file";
            return false;
        }
        const zel::ImageReport report = zel::DescribeRecords(records, m_width, m_height);
        if (!report.fault.empty()) {
            why = report.fault;
            return false;
        }
        // The table tells only where an image starts, so the bytes read may run on past its end;
        // the walk's byte count cuts them off.
        records.resize(static_cast<std::size_t>(report.bytes));
    }
    if (e.map) zel::MapRecordsInPlace(records, m_width, m_height, *e.map);
    return true;
}

// Changes no pixels or records: each entry gets a map that is applied when the image is read or
// saved. A map that changes index 0 is refused.
bool CEditModel::MapIndices(const std::array<std::uint8_t, 256>& map, const std::string& name) {
    if (m_entries.empty() || map[0] != 0) return false;
    Splice s;
    s.at = 0;
    s.removed = m_entries;
    s.inserted = m_entries;
    // Maps of maps are one map: the later one of what the earlier one gave.
    for (Entry& e : s.inserted) {
        // A new map each time, never a change to the old one: the entries in s.removed still point
        // at that, and Undo brings them back.
        auto composed = std::make_shared<IndexMap>();
        // If an earlier map turned 5 into 9 and this one turns 9 into 2, the composed map turns 5
        // into 2. The old map has to be looked up first; the other way round gives a different
        // result.
        for (std::size_t i = 0; i < composed->size(); ++i) (*composed)[i] = map[e.map ? (*e.map)[i] : i];
        e.map = std::move(composed);
    }
    Push({name, {std::move(s)}});
    return true;
}

bool CEditModel::ReplaceAll(std::vector<Pixels> images, const std::string& name) {
    if (images.size() != Count() || images.empty() ||
        !std::all_of(images.begin(), images.end(), [&](const Pixels& p) { return Fits(p); }))
        return false;
    Splice s{0, m_entries, {}};
    for (const auto& p : images) s.inserted.push_back({std::nullopt, Encoded(p), nullptr});
    Push({name, {std::move(s)}});
    return true;
}

// Runs `change` over the images from ... to, both included, and collects the results in a splice.
// The model is touched only by the Push at the end, so an unreadable image or a result of the
// wrong size halfway leaves everything as it was.
bool CEditModel::ChangeImages(std::uint64_t from, std::uint64_t to, std::uint32_t width, std::uint32_t height,
                              const ImageChange& change, const std::string& name, std::string& why) {
    const bool resized = width != m_width || height != m_height;
    if (width == 0 || height == 0 || width > zel::kMaxImageSide || height > zel::kMaxImageSide) {
        why = "a bank's images are 1 ... 65535 pixels wide and high";
        return false;
    }
    // All images of a bank share one size, so a new size is accepted only for the whole range: in
    // a bank of 10 images, 0 to 9.
    if (from > to || to >= Count() || (resized && (from != 0 || to + 1 != Count()))) {
        why = resized ? "a new size is for every image of the bank" : "those images aren't in the bank";
        return false;
    }
    Splice s{from, {m_entries.begin() + static_cast<std::ptrdiff_t>(from), m_entries.begin() + static_cast<std::ptrdiff_t>(to) + 1}, {}};
    Pixels pixels;
    for (std::uint64_t k = from; k <= to; ++k) {
        std::string broken;
        if (!ImagePixels(k, pixels, broken)) {
            why = "image " + std::to_string(k) + " can't be read: " + broken;
            return false;
        }
        const Pixels made = change(pixels);
        if (made.size() != std::size_t{width} * height) {
            why = "image " + std::to_string(k) + " was made at another size";
            return false;
        }
        // Encoded at the new size, named explicitly because m_width and m_height change only in
        // Push. The map is null since ImagePixels has already applied the old one.
        s.inserted.push_back({std::nullopt, Encoded(made, width, height), nullptr});
    }
    Step step{name, {std::move(s)}};
    // The old size first, for Undo, then the new one, for Push and Redo.
    if (resized) step.resized = {{m_width, m_height}, {width, height}};
    Push(std::move(step));
    return true;
}

// Replaces one side of the splice by the other at s.at. Only the number of the outgoing entries is
// used, not compared with what stands there, so the list must be in the very state the splice was
// made for.
void CEditModel::Apply(const Splice& s, bool forward) {
    const auto& out = forward ? s.removed : s.inserted;
    const auto& in = forward ? s.inserted : s.removed;
    const auto at = m_entries.begin() + static_cast<std::ptrdiff_t>(s.at);
    m_entries.erase(at, at + static_cast<std::ptrdiff_t>(out.size()));
    // The position is worked out anew, because erase has invalidated `at`.
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(s.at), in.begin(), in.end());
}

// The common way in for edits: applies the step, then records it. The caller must have checked
// everything beforehand, as nothing here can refuse.
void CEditModel::Push(Step step) {
    for (const auto& s : step.splices) Apply(s, true);
    if (step.resized) Resize(step.resized->second);
    m_steps.resize(m_done);  // what could have been redone is gone
    // Saved after 3 steps, undone to 1, then edited: steps 2 and 3 are dropped, so no undo or redo
    // leads back to the saved state and Modified stays true until the next save.
    if (m_clean > m_done) m_clean = SIZE_MAX;  // the saved state can no longer be reached
    m_steps.push_back(std::move(step));
    ++m_done;
}

// Encodes row by row and joins the rows with nothing between them. `pixels` must hold width *
// height bytes, which the callers check or ensure.
std::shared_ptr<const Pixels> CEditModel::Encoded(const Pixels& pixels, std::uint32_t width, std::uint32_t height) {
    Pixels records;
    // One buffer for all rows; EncodeRow tells how many of its bytes the row took, and only those
    // are appended.
    std::vector<std::uint8_t> row(std::size_t{width} + zel::kSpanHeaderSize);
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t n = zel::EncodeRow(std::span(pixels).subspan(y * width, width), row);
        records.insert(records.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Held by a step for as long as it can be undone: no more than the records themselves.
    records.shrink_to_fit();
    return std::make_shared<const Pixels>(std::move(records));
}

// Sorting brings equal positions together, so an image named twice is found by comparing
// neighbours and refuses the whole call. Each splice swaps one entry for one, so no position
// shifts and a single Undo reverts them all.
bool CEditModel::ReplaceSome(std::vector<std::pair<std::uint64_t, Pixels>> images, const std::string& name) {
    std::sort(images.begin(), images.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (images.empty()) return false;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i].first >= Count() || !Fits(images[i].second) || (i > 0 && images[i].first == images[i - 1].first)) return false;
    Step step{name, {}};
    for (auto& [k, pixels] : images) step.splices.push_back({k, {m_entries[k]}, {{std::nullopt, Encoded(pixels), nullptr}}});
    Push(std::move(step));
    return true;
}

bool CEditModel::Replace(std::uint64_t k, Pixels pixels) {
    if (k >= Count() || !Fits(pixels)) return false;
    Splice s{k, {m_entries[k]}, {{std::nullopt, Encoded(pixels), nullptr}}};
    Push({StepName("Replace", 1), {std::move(s)}});
    return true;
}

// `at` may equal Count(), which appends.
bool CEditModel::Insert(std::uint64_t at, std::vector<Pixels> images) {
    if (at > Count() || images.empty() || !std::all_of(images.begin(), images.end(), [&](const Pixels& p) { return Fits(p); }))
        return false;
    Splice s{at, {}, {}};
    for (auto& p : images) {
        s.inserted.push_back({std::nullopt, Encoded(p), nullptr});
        Pixels().swap(p);  // the pixels go as each is encoded
    }
    Push({StepName("Insert", s.inserted.size()), {std::move(s)}});
    return true;
}

bool CEditModel::Delete(std::uint64_t from, std::uint64_t to) {
    if (from > to || to >= Count()) return false;
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(from);
    Splice s{from, {first, first + static_cast<std::ptrdiff_t>(to - from + 1)}, {}};
    Push({StepName("Delete", to - from + 1), {std::move(s)}});
    return true;
}

// An image named twice is deleted once. For 2 and 5 the splices are 5, then 2; Undo puts back 2
// first, then 5, each where it stood.
bool CEditModel::DeleteSome(std::vector<std::uint64_t> images) {
    std::sort(images.begin(), images.end());
    images.erase(std::unique(images.begin(), images.end()), images.end());
    if (images.empty() || images.back() >= Count()) return false;
    // From the last to the first, so that each position still means the image it named.
    Step step{StepName("Delete", images.size()), {}};
    for (auto k = images.rbegin(); k != images.rend(); ++k) step.splices.push_back({*k, {m_entries[*k]}, {}});
    Push(std::move(step));
    return true;
}

// The copies go in as a block after the range: duplicating 2 to 4 inserts at 5 and gives 2 3 4 2 3
// 4. Entries share their records by pointer, so no image is encoded again.
bool CEditModel::Duplicate(std::uint64_t from, std::uint64_t to) {
    if (from > to || to >= Count()) return false;
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(from);
    Splice s{to + 1, {}, {first, first + static_cast<std::ptrdiff_t>(to - from + 1)}};
    Push({StepName("Duplicate", to - from + 1), {std::move(s)}});
    return true;
}

bool CEditModel::Move(std::uint64_t from, std::uint64_t to, std::uint64_t before) {
    // A `before` from `from` to `to + 1` would leave the block where it is, so it is refused and
    // no empty step is recorded.
    if (from > to || to >= Count() || before > Count() || (before >= from && before <= to + 1)) return false;
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(from);
    std::vector<Entry> block(first, first + static_cast<std::ptrdiff_t>(to - from + 1));
    // Taken out first, then put back where `before` then stands.
    const std::uint64_t at = before > to ? before - block.size() : before;
    // `out` copies the block before `in` moves from it; the two lines can't change places.
    Splice out{from, block, {}};
    Splice in{at, {}, std::move(block)};
    Push({StepName("Move", to - from + 1), {std::move(out), std::move(in)}});
    return true;
}

// Looks at the steps between the saved state and the current one, whichever comes first: saved at
// 2 and now at 4, those are steps 2 and 3. Steps that changed neither entries nor size don't
// count.
bool CEditModel::Modified() const {
    if (m_clean == SIZE_MAX) return true;
    for (std::size_t i = std::min(m_clean, m_done); i < std::max(m_clean, m_done); ++i)
        if (!m_steps[i].splices.empty() || m_steps[i].resized) return true;
    return false;
}

bool CEditModel::Undo() {
    if (!CanUndo()) return false;
    const Step& step = m_steps[--m_done];
    // Last splice first, because each position counts in the list the splices before it left. The
    // step itself stays in m_steps for Redo.
    for (auto s = step.splices.rbegin(); s != step.splices.rend(); ++s) Apply(*s, false);
    if (step.resized) Resize(step.resized->first);
    return true;
}

bool CEditModel::Redo() {
    if (!CanRedo()) return false;
    const Step& step = m_steps[m_done++];
    for (const auto& s : step.splices) Apply(s, true);
    if (step.resized) Resize(step.resized->second);
    return true;
}

// Asks through the open handle, not the path. A bank without a source counts as unchanged; a
// source whose stamp couldn't be taken counts as changed.
bool CEditModel::SourceUnchanged() const {
    return !m_source || (m_stamp && m_source->File().CurrentStamp() == m_stamp);
}

bool CEditModel::Save(const std::string& target, std::string& error, const tool::WorkControl& control) {
    auto written = WriteSave(target, error, control);
    return written && CommitSave(std::move(written), target, error);
}

// Writes the whole new bank without replacing the target. Null, with `error` set, on failure or
// cancel. It reads m_entries, m_table and the sides without a lock, so the model must not be
// edited while this runs on another thread.
std::unique_ptr<CBankWriter> CEditModel::WriteSave(const std::string& target, std::string& error,
                                                   const tool::WorkControl& control) const {
    // The records copied must be the ones opened: a file changed in place since would mix
    // two versions of the bank.
    if (!SourceUnchanged()) {
        error = m_path + " was changed by another program since it was opened; open it again to edit that version";
        return nullptr;
    }
    auto writer = std::make_unique<CBankWriter>();
    if (!writer->Open(target, m_width, m_height, Count())) {
        const std::string why = writer->Why();
        error = target + ": cannot be written" + (why.empty() ? "" : ": " + why);
        return nullptr;
    }
    // The source's records through a window that reads large parts of the file at a time:
    // the images mostly come in the order the file holds them. It reads through a handle of
    // its own, so that the model's stays the model's while a save runs on another thread.
    std::optional<tool::CFile> source;
    std::optional<tool::CReadWindow> window;
    if (m_source) {
        source = m_source->File().Duplicate();
        if (!source) {
            error = m_path + ": cannot be read";
            return nullptr;
        }
        window.emplace(*source, m_length, std::size_t{1} << 20, false);
    }
    // The most bytes one image's records can take. As the table holds no lengths, this much is
    // asked of the window, or less near the end: at offset 900 of a 1000-byte file, at most 100
    // bytes.
    const std::uint64_t most = zel::MaxImageRecords(m_width, m_height);
    // The count and the cancel flag every so many images: often enough for a progress bar,
    // rarely enough to cost nothing.
    constexpr std::uint64_t kStep = 4096;
    const std::string cancelled = "the save was cancelled: nothing was written";
    Pixels mapped;
    for (std::uint64_t k = 0; k < Count(); ++k) {
        if (k % kStep == 0) {
            control.Progress(k, Count());
            if (control.Cancelled()) {
                error = cancelled;
                return nullptr;
            }
        }
        const Entry& e = m_entries[k];
        bool added;
        if (e.records && !e.map) {
            added = writer->AddRecords(*e.records);
        } else if (e.records) {
            // Mapped in a copy, because the records are shared with steps and perhaps with other
            // entries.
            mapped = *e.records;
            zel::MapRecordsInPlace(mapped, m_width, m_height, *e.map);
            added = writer->AddRecords(mapped);
        } else {
            const std::uint32_t j = *e.source;
            std::span<const std::uint8_t> records;
            if (j < m_table.size() && m_table[j] <= m_length)
                records = window->Bytes(m_table[j], static_cast<std::size_t>(std::min(most, m_length - m_table[j])));
            // AddRecords copies bytes unexamined, so source records are walked here first; the
            // walk also gives the length to copy.
            const zel::ImageReport report = j < m_table.size() && m_table[j] <= m_length
                                                ? zel::DescribeRecords(records, m_width, m_height)
                                                : zel::ImageReport{0, 0, "its table entry lies past the end of the file"};
            if (!report.fault.empty()) {
                error = "image " + std::to_string(k) + " is malformed (" + report.fault + "); delete or replace it first";
                return nullptr;
            }
            if (e.map) {
                mapped.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(report.bytes));
                zel::MapRecordsInPlace(mapped, m_width, m_height, *e.map);
                added = writer->AddRecords(mapped);
            } else {
                added = writer->AddRecords(records.first(static_cast<std::size_t>(report.bytes)));
            }
        }
        if (!added) {
            error = target + ": the bank would grow past 4 GiB";
            return nullptr;
        }
    }
    // The last look at the cancel flag; the Finish that follows runs to its end.
    control.Progress(Count(), Count());
    if (control.Cancelled()) {
        error = cancelled;
        return nullptr;
    }
    if (!writer->Finish()) {
        const std::string why = writer->Why();
        error = target + ": cannot be written" + (why.empty() ? "" : ": " + why);
        return nullptr;
    }
    return writer;
}

// Takes over the finished writer and puts its file in place. Null means WriteSave failed, and its
// `error` is kept.
bool CEditModel::CommitSave(std::unique_ptr<CBankWriter> written, const std::string& target, std::string& error) {
    if (!written) return false;
    // Asked again, as the file may have changed after WriteSave's own check, while its records
    // were being copied.
    if (!SourceUnchanged()) {
        error = m_path + " was changed by another program while it was saved; nothing was written";
        return false;
    }
    // A version another program put at the path since the user last chose is not replaced.
    const bool overPath = !m_path.empty() && tool::SameFile(target, m_path);
    if (overPath && PathChanged()) {
        error = m_path + " was changed by another program; nothing was written";
        return false;
    }
    // Where the opened file cannot be replaced while it is held open (Windows), a save over
    // it lets it go first and takes the saved bank as the new source: its images are then the
    // file's, and the steps before the save can no longer be undone. A source kept aside is
    // no longer the file, and stays.
    const bool overSource = tool::CReplaceFile::kOpenTargetBlocksReplace && m_source && !m_aside && overPath;
    if (overSource) m_source.reset();
    const bool committed = written->Commit();
    // Both answers are fetched before the writer is destroyed.
    const bool changed = written->TargetChanged();
    const std::string cause = written->Why();
    written.reset();
    if (overSource) {
        std::string why;
        // Open starts afresh, with no steps. If it fails, the result is false although the file
        // was saved, and the message says so.
        if (committed) return Open(m_path, why) || (error = m_path + ": saved, but cannot be opened again: " + why, false);
        // The file as it was, still the same version.
        CBankReader again;
        if (again.Open(m_path)) m_source = std::move(again);
    }
    if (!committed) {
        error = changed ? target + " was changed by another program; nothing was written"
                        : target + ": cannot be written" + (cause.empty() ? "" : ": " + cause);
        return false;
    }
    // The path now holds the file just written; without its new stamp the next PathChanged would
    // take this save for another program's. m_stamp stays, as it belongs to the source still held
    // open.
    if (overPath) m_pathStamp = tool::StampOf(m_path);
    m_clean = m_done;
    return true;
}

// Looks at what stands at the path now, where SourceUnchanged looks at the file held open. A path
// that gives no stamp at present doesn't count as changed.
bool CEditModel::PathChanged() const {
    if (m_path.empty() || !m_pathStamp) return false;
    const auto now = tool::StampOf(m_path);
    return now && *now != *m_pathStamp;
}

// Uses no member, so the long copy can be made apart from the model and handed to TakeSourceCopy
// afterwards. A null `cancel` means it can't be stopped.
std::optional<CEditModel::SourceCopy> CEditModel::CopySource(tool::CFile& from, std::uint64_t length, const std::string& name,
                                                             const std::atomic<bool>* cancel, std::string& error) {
    SourceCopy made;
    const auto before = from.CurrentStamp();
    auto copy = tool::CFile::CreatePrivate();
    if (!before || !copy) {
        error = "no copy of " + name + " can be made in the temporary folder";
        return std::nullopt;
    }
    // The bytes through a buffer of a bounded size, whatever the bank's.
    constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
    // At least one byte, even for length 0, and at most 1 MiB: a file of 2.5 MiB is read as 1, 1
    // and 0.5 MiB.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(kChunk, std::max<std::uint64_t>(length, 1))));
    for (std::uint64_t at = 0; at < length;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            error = "the copy of " + name + " was stopped";
            return std::nullopt;
        }
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - at));
        const std::span<std::uint8_t> part(buffer.data(), n);
        if (from.ReadAt(at, part) != n) {
            error = name + ": cannot be read";
            return std::nullopt;
        }
        if (!copy->WriteAll(part)) {
            error = "no copy of " + name + " can be made in the temporary folder: it is full";
            return std::nullopt;
        }
        at += n;
    }
    // What was read must be one version: a change while it was copied makes no copy.
    if (from.CurrentStamp() != before) {
        error = name + " was changed by another program while it was copied";
        return std::nullopt;
    }
    made.file = std::move(*copy);
    // The stamp of the file copied, not of the copy, so that TakeSourceCopy can tell which version
    // it holds.
    made.of = *before;
    return made;
}

// Makes the private copy the source that images are read from. With no source, or one already
// aside, there is nothing to do: the copy is dropped and the result is true.
bool CEditModel::TakeSourceCopy(SourceCopy copy, std::string& error) {
    if (!m_source || m_aside) return true;
    // The copy must be of the version opened, whatever has happened to the file since.
    if (!m_stamp || copy.of != *m_stamp) {
        error = m_path + " was changed by another program since it was opened";
        return false;
    }
    CBankReader reader;
    reader.Take(std::move(copy.file), m_length);
    // From here SourceUnchanged watches the copy. m_pathStamp keeps the stamp of the file at the
    // path, so PathChanged still notices another program's version there. m_table and m_length
    // stay valid, as the copy has the same bytes.
    m_stamp = reader.File().CurrentStamp();
    m_source = std::move(reader);
    m_aside = true;
    return true;
}

bool CEditModel::KeepSourceAside(std::string& error) {
    if (!m_source || m_aside) return true;
    // Asked before the copying, so that a long copy isn't made only for TakeSourceCopy to refuse
    // it.
    if (!SourceUnchanged()) {
        error = m_path + " was changed by another program since it was opened";
        return false;
    }
    auto copy = CopySource(m_source->File(), m_length, m_path, nullptr, error);
    return copy && TakeSourceCopy(std::move(*copy), error);
}

}  // namespace bank
