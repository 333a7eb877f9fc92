#include "zelview/core/PaletteMove.h"

#include <cstdio>

#include "io/FileIo.h"

namespace zelview {

picture::PaletteRead ReadPalettePath(const std::string& path) {
    const auto file = tool::ReadWholeFile(path);
    return file ? picture::ReadPaletteFile(file->Bytes()) : picture::PaletteRead{std::nullopt, "File not found"};
}

IndicesUsed IndicesOf(const bank::CEditModel& model, const tool::WorkControl& control) {
    IndicesUsed got;
    bank::Pixels pixels;
    for (std::uint64_t k = 0; k < model.Count(); ++k) {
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
    convert::CRecolourPixels give(from, to, toName, options);
    bank::Pixels pixels;
    for (std::uint64_t k = 0; k < model.Count(); ++k) {
        if (k % 64 == 0) {
            control.Progress(k, model.Count());
            if (control.Cancelled()) return std::nullopt;
        }
        std::string broke;
        images.emplace_back();
        if (!model.ImagePixels(k, pixels, broke) || !give.Give(pixels, model.Width(), model.Height(), images.back(), broke)) {
            why = "image " + std::to_string(k) + ": " + broke;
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
    if (options.dither == picture::Dither::kNone) return viewer.MoveToPalette(made.map, to.colours, source, to.count);
    const CEditDocument* doc = viewer.EditDoc();
    if (!doc) return false;
    const bank::CEditModel& model = doc->Model();
    std::optional<std::vector<bank::Pixels>> images;
    if (!run({"Moving", "images"}, [&](const tool::WorkControl& control) { images = DitheredImages(model, from, to, toName, options, control, why); }))
        return false;
    return images && viewer.MoveToPalette(std::move(*images), to.colours, source, to.count);
}

std::string MovedText(const convert::RecolourTable& made, const std::string& toName) {
    char largest[32];
    std::snprintf(largest, sizeof largest, "%.3f", made.largest);
    return std::to_string(made.moved) + " of " + std::to_string(made.used) + " used colours moved to their nearest colour in " + toName +
           " (largest OKLab distance " + largest + ")";
}

}  // namespace zelview
