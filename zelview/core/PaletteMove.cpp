/*
 * Moves a bank's images from one palette to another in stages that share stored state. Start reads
 * the target palette and scans the bank on a job, PlanFor turns what Start kept into a recolour
 * table and a preview for one set of choices, and Apply passes a plan on to MoveBank. PlanFor and
 * Apply work from the last Start, so that call must have returned true first. Without a dither one
 * index map is enough for the whole bank; with one, new pixels for every image are made on a job
 * before the viewer is asked to change anything.
 */
#include "zelview/core/PaletteMove.h"

#include <cstdio>

#include "io/FileIo.h"
#include "io/Utf8Path.h"

namespace zelview {

picture::PaletteRead ReadPalettePath(const std::string& path) {
    const auto file = tool::ReadWholeFile(path);
    // A file that can't be read takes the same shape as one that can't be parsed, so callers test
    // only `palette` and show `error`.
    return file ? picture::ReadPaletteFile(file->Bytes()) : picture::PaletteRead{std::nullopt, "File not found"};
}

// A broken image is noted and skipped, so its indices are missing from `used`; callers must look
// at `broken` before relying on the set. After a cancel the result covers only the images read so
// far.
IndicesUsed IndicesOf(const bank::CEditModel& model, const tool::WorkControl& control) {
    IndicesUsed got;
    bank::Pixels pixels;
    for (std::uint64_t k = 0; k < model.Count(); ++k) {
        // Progress and cancel are looked at for images 0, 256, 512 and so on, so a cancel waits
        // for the next multiple of 256.
        if (k % 256 == 0) {
            control.Progress(k, model.Count());
            if (control.Cancelled()) return got;
        }
        std::string why;
        if (!model.ImagePixels(k, pixels, why)) {
            if (got.broken.empty()) got.broken = "image " + std::to_string(k) + ": " + why;
            continue;
        }
        for (const std::uint8_t p : pixels) got.used.set(p);
    }
    return got;
}

std::string PastPaletteText(const std::bitset<256>& used, std::size_t count, const std::string& paletteName) {
    // Starts at the first index without a colour: with 16 colours that is index 16, and with 256
    // the loop never runs. Only the lowest such index is named.
    for (std::size_t i = count; i < used.size(); ++i)
        if (used[i])
            return "its images use index " + std::to_string(i) + ", past the " + std::to_string(count) + " colours of " + paletteName;
    return {};
}

std::optional<std::vector<bank::Pixels>> DitheredImages(const bank::CEditModel& model, const picture::PaletteColours& from,
                                                        const picture::PaletteColours& to, const std::string& toName,
                                                        const picture::ColourOptions& options, const tool::WorkControl& control,
                                                        std::string& why) {
    why.clear();
    std::vector<bank::Pixels> images;
    // One recolourer serves all the images, since the palettes and options are the same for each.
    convert::CRecolourPixels give(from, to, toName, options);
    bank::Pixels pixels;
    for (std::uint64_t k = 0; k < model.Count(); ++k) {
        if (k % 64 == 0) {
            control.Progress(k, model.Count());
            if (control.Cancelled()) return std::nullopt;
        }
        std::string broke;
        // The slot is added before the read so that Give writes straight into it, and position k
        // in the result stays image k.
        images.emplace_back();
        // A failed read skips Give, which would otherwise work on pixels that don't belong to
        // image k.
        if (!model.ImagePixels(k, pixels, broke) || !give.Give(pixels, model.Width(), model.Height(), images.back(), broke)) {
            why = "image " + std::to_string(k) + ": " + broke;
            // One broken image drops all the images made so far, so a partly moved bank is never
            // handed on.
            return std::nullopt;
        }
    }
    return images;
}

bank::Pixels MovedPixels(const bank::Pixels& before, const std::array<std::uint8_t, 256>& map, const picture::PaletteColours& from,
                         const picture::PaletteColours& to, const std::string& toName, const picture::ColourOptions& options,
                         std::uint32_t width, std::uint32_t height) {
    bank::Pixels after = before;
    if (options.dither == picture::Dither::kNone) {
        // A pixel is one byte and the map has 256 entries, so every value has an entry.
        for (std::uint8_t& p : after) p = map[p];
    } else {
        std::string unused;
        convert::CRecolourPixels(from, to, toName, options).Give(before, width, height, after, unused);
    }
    return after;
}

bool MoveBank(CViewer& viewer, const convert::RecolourTable& made, const picture::PaletteColours& from,
              const picture::PaletteColours& to, const std::string& source, const std::string& toName,
              const picture::ColourOptions& options, const std::function<bool(CJob::Words, CJob::Work)>& run, std::string& why) {
    why.clear();
    // The map alone describes this move, so no job is run and `why` stays empty even if the viewer
    // refuses.
    if (options.dither == picture::Dither::kNone) return viewer.MoveToPalette(made.map, to.colours, source, to.count);
    const CEditDocument* doc = viewer.EditDoc();
    if (!doc) return false;
    const bank::CEditModel& model = doc->Model();
    std::optional<std::vector<bank::Pixels>> images;
    // The work writes to `images` and `why` by reference, so `run` must not return before the work
    // has ended.
    if (!run({"Moving", "images"}, [&](const tool::WorkControl& control) { images = DitheredImages(model, from, to, toName, options, control, why); }))
        return false;
    // When an image broke, `images` is empty and `why` is already set; the test stops the viewer
    // from being called.
    return images && viewer.MoveToPalette(std::move(*images), to.colours, source, to.count);
}

std::string MovedText(const convert::RecolourTable& made, const std::string& toName) {
    char largest[32];
    std::snprintf(largest, sizeof largest, "%.3f", made.largest);
    return std::to_string(made.moved) + " of " + std::to_string(made.used) + " used colours moved to their nearest colour in " + toName +
           " (largest OKLab distance " + largest + ")";
}

namespace {
std::string NameOf(const std::string& path) { return tool::Utf8FromPath(tool::PathFromUtf8(path).filename()); }

// Pixels as R, G, B, A in `palette`'s colours, index 0 clear.
std::vector<std::uint8_t> Rgba(const bank::Pixels& pixels, const picture::Palette& palette) {
    std::vector<std::uint8_t> out;
    out.reserve(4 * pixels.size());
    // The palette is flat, three bytes a colour: pixel 3 takes bytes 9, 10 and 11, with alpha 255.
    for (const std::uint8_t p : pixels)
        out.insert(out.end(), {palette[3 * std::size_t{p}], palette[3 * std::size_t{p} + 1], palette[3 * std::size_t{p} + 2],
                               static_cast<std::uint8_t>(p == 0 ? 0 : 255)});
    return out;
}
}  // namespace

bool CMoveToPalette::Start(const CViewer& viewer, const picture::PaletteColours& from, const std::string& path,
                           const CViewer::JobRunner& run) {
    m_refusal.clear();
    const CEditDocument* doc = viewer.EditDoc();
    // Nothing to move or a busy viewer gives false with an empty refusal. Past this line the bank
    // has at least one image.
    if (!doc || doc->Count() == 0 || viewer.Busy()) return false;
    m_from = from;
    // The palette the bank moves to is shown from now on, known by its full path.
    m_path = CSettings::FullPath(path);
    m_toName = NameOf(path);
    auto read = ReadPalettePath(path);
    if (!read.palette) {
        m_refusal = m_toName + ": " + read.error;
        return false;
    }
    m_to = *read.palette;
    // The indices the bank uses, every image read on the job's thread.
    const bank::CEditModel& model = doc->Model();
    IndicesUsed got;
    // A cancel leaves here, before the partial scan in `got` could be judged.
    if (!run({"Reading", "images"}, [&](const tool::WorkControl& control) { got = IndicesOf(model, control); })) return false;
    const std::string bankName = doc->Path().empty() ? std::string("Untitled") : NameOf(doc->Path());
    if (!got.broken.empty()) {
        m_refusal = bankName + ": " + got.broken + "; repair the bank first";
        return false;
    }
    // The count comes from `from` but the name from the viewer, so `from` has to be the palette
    // the viewer shows.
    if (const std::string past = PastPaletteText(got.used, from.count, viewer.PaletteName()); !past.empty()) {
        m_refusal = bankName + ": " + past;
        return false;
    }
    m_used = got.used;
    m_width = model.Width();
    m_height = model.Height();
    std::string why;
    // The selection is held to the last image. A current image that can't be read doesn't fail
    // Start; the empty pixels make PlanFor leave out the preview.
    if (!model.ImagePixels(std::min(viewer.Selection().Current(), model.Count() - 1), m_current, why)) m_current.clear();
    return true;
}

const std::vector<picture::Dither>& CMoveToPalette::Dithers() {
    static const std::vector<picture::Dither> dithers = {picture::Dither::kNone, picture::Dither::kOrdered, picture::Dither::kFloydSteinberg};
    return dithers;
}

std::string CMoveToPalette::DitherName(picture::Dither dither) {
    switch (dither) {
        case picture::Dither::kOrdered: return "Ordered (the same pattern in every frame)";
        case picture::Dither::kFloydSteinberg: return "Floyd-Steinberg";
        default: return "None (each index to one index)";
    }
}

CMoveToPalette::Plan CMoveToPalette::PlanFor(const std::string& reserved, picture::Dither dither) const {
    Plan plan;
    plan.options = picture::RemapOptions();
    plan.options.dither = dither;
    std::string problem;
    // As typed, less the spaces around it.
    const std::size_t first = reserved.find_first_not_of(" \t");
    // Text that is empty or only spaces and tabs finds no first character, and reserves nothing.
    if (first != std::string::npos) {
        // For " 1 " the first and last characters kept are both at 1, so the length is 1 and the
        // text is "1".
        const std::string text = reserved.substr(first, reserved.find_last_not_of(" \t") - first + 1);
        const auto list = picture::ParseIndexList(text, problem);
        if (!list) {
            plan.said = "Reserved indices: " + problem;
            return plan;
        }
        plan.options.reserved = *list;
    }
    plan.made = convert::MakeRecolourTable(m_from, m_to, m_toName, m_used, plan.options);
    // With no used colour in the table, its first note becomes the reason the choices can't be
    // taken.
    if (plan.made.used == 0 && !plan.made.notes.empty()) {
        plan.said = m_toName + ": " + plan.made.notes.front();
        return plan;
    }
    char largest[32];
    std::snprintf(largest, sizeof largest, "%.3f", plan.made.largest);
    plan.said = std::to_string(plan.made.moved) + " of " + std::to_string(plan.made.used) +
                " used colours move to their nearest colour in " + m_toName + " (largest OKLab distance " + largest + ").";
    plan.ok = true;
    if (!m_current.empty()) {
        plan.width = m_width;
        plan.height = m_height;
        plan.before = Rgba(m_current, m_from.colours);
        // Each side is coloured by its own palette, as the moved pixels are indices into `m_to`.
        plan.after = Rgba(MovedPixels(m_current, plan.made.map, m_from, m_to, m_toName, plan.options, m_width, m_height), m_to.colours);
    }
    return plan;
}

bool CMoveToPalette::Apply(CViewer& viewer, const Plan& plan, const CViewer::JobRunner& run, std::string& why) const {
    why.clear();
    // A refused plan returns its own words as the reason, before the viewer is touched.
    if (!plan.ok) {
        why = plan.said;
        return false;
    }
    return MoveBank(viewer, plan.made, m_from, m_to, m_path, m_toName, plan.options, run, why);
}

}  // namespace zelview
