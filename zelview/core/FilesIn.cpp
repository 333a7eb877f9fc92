// Insert Images and dropped files, the same for both windows: every file read on the job's
// thread from copies of what the rules need, the remap asked once, then all read again.
#include "io/FileIo.h"
#include "picture/Png.h"
#include "zelview/core/Viewer.h"

namespace zelview {

CViewer::FilesIn CViewer::ImagesOfFiles(const std::vector<std::string>& files, const JobRunner& run,
                                        const RemapAsker& askRemap) const {
    FilesIn got;
    const CEditDocument* doc = EditDoc();
    if (!doc || Busy()) {
        got.end = FilesIn::End::kCancelled;
        return got;
    }
    // The job's own copies of what it reads.
    const picture::Palette palette = m_palette;
    const std::size_t entries = m_paletteEntries;
    const std::string paletteName = PaletteName();
    const std::uint32_t w = doc->Model().Width(), h = doc->Model().Height();
    for (std::optional<picture::ColourOptions> remap;;) {
        got = FilesIn{};
        picture::PngPicture refusedPicture;  // the refused file's, for the remap's preview
        const bool finished = run({"Reading", "files"}, [&](const tool::WorkControl& control) {
            for (std::size_t i = 0; i < files.size(); ++i) {
                control.Progress(i, files.size());
                if (control.Cancelled()) return;
                const auto file = tool::ReadWholeFile(files[i]);
                picture::PngPicture picture;
                got.why = file ? std::string() : "file not found";
                if (!file || !picture::ReadPng(file->Bytes(), {}, picture, got.why)) {
                    got.end = FilesIn::End::kRefused;
                    got.refused = i;
                    return;
                }
                PictureImages images = ImagesOf(picture, palette, entries, paletteName, w, h, remap);
                if (images.images.empty()) {
                    got.end = FilesIn::End::kRefused;
                    got.refused = i;
                    got.colours = std::move(images);
                    refusedPicture = std::move(picture);
                    return;
                }
                if (!images.report.notes.empty()) {
                    got.noted = i;
                    got.notes = images.report;
                }
                for (auto& image : images.images) got.images.push_back(std::move(image));
            }
            control.Progress(files.size(), files.size());
        });
        // Cancelled: nothing goes in.
        if (!finished) {
            got.end = FilesIn::End::kCancelled;
            got.images.clear();
            return got;
        }
        if (got.end != FilesIn::End::kRefused) return got;
        got.images.clear();
        // Refused by colour, where a remap would take it: with the remap the user chooses,
        // every file is read again.
        const bool byColour = got.why.empty() && !got.colours.wrongSize && got.colours.remapWouldTake;
        if (!byColour || remap) return got;
        remap = askRemap ? askRemap(got.refused, got.colours, refusedPicture) : std::nullopt;
        if (!remap) {
            got.end = FilesIn::End::kDeclined;
            return got;
        }
    }
}

}  // namespace zelview
