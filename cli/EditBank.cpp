/*
 * Runs one edit command on a bank file: it takes the bank for writing, opens it into an edit
 * model, checks the job's numbers against the image count, applies the edit in memory and saves to
 * the same path. Each refusal returns before the save, so whatever the model had taken up by then
 * is dropped with it. The exit status tells a number out of range (kExitUsage) from an edit that
 * could not be carried out (kExitShort).
 */
#include "cli/EditBank.h"

#include "bank/EditModel.h"
#include "cli/DialogDriver.h"
#include "cli/ExitStatus.h"
#include "cli/Replacing.h"
#include "cli/Wording.h"
#include "convert/Import.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "picture/Png.h"

namespace zeltool {

using tool::Num;

namespace {

// A PNG file's pixels by the colour rules (against --palette, or else its own colours),
// with its notes; false, with the refusal on err, for a file that gives none or is not
// width x height.
bool ReadImage(const std::string& name, const EditJob& job, std::uint32_t width, std::uint32_t height,
               bank::Pixels& pixels, std::FILE* err) {
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        PutLine(err, "zeltool: " + WordNote(convert::UnreadableNote(name)));
        return false;
    }
    std::string why;
    std::optional<picture::CColourRules> rules;
    // The rules live for one call, so without --palette nothing learned from one file is carried
    // over to the next.
    if (job.palette) rules.emplace(*job.palette, job.paletteEntries, job.paletteName, false, job.colours);
    picture::IndexedImage image;
    picture::ColourReport report;
    if (!picture::ReadWithRules(file->Bytes(), {}, rules, name, job.colours, image, report, why)) {
        PutLine(err, "zeltool: " + name + ": " + WordRefusal(report));
        return false;
    }
    for (const auto& note : report.notes) PutLine(err, "zeltool: " + name + ": " + note);
    // The size is compared after the colours were accepted, so a file wrong in both is refused for
    // its colours.
    if (image.width != width || image.height != height) {
        PutLine(err, "zeltool: " + name + ": " + Num(image.width) + " x " + Num(image.height) + ", not " + Num(width) +
                         " x " + Num(height) + " as the images of " + job.bank);
        return false;
    }
    pixels = std::move(image.pixels);
    return true;
}

// The bound is inclusive. Callers that pass count - 1 must rule out a count of 0 first, or the
// unsigned bound would wrap round and let every value through.
bool InRange(const char* name, std::uint64_t value, std::uint64_t hi, std::FILE* err) {
    if (value <= hi) return true;
    PutLine(err, Naming(name, Num(value)) + "Please enter an integer between 0 and " + Num(hi) + ".");
    return false;
}

}  // namespace

int EditBank(const EditJob& job, std::FILE* out, std::FILE* err) {
    // The bank is this command's from its read to its write.
    const auto lock = TakeForWriting(job.bank, job.force, err);
    if (!lock) return kExitShort;
    bank::CEditModel model;
    std::string error;
    if (!model.Open(job.bank, error)) {
        PutLine(err, "zeltool: " + job.bank + ": " + error);
        return kExitShort;
    }
    const std::uint64_t count = model.Count();
    std::uint64_t changed = 0;
    std::string verb;
    if (job.command == "replace" || job.command == "insert") {
        const bool replace = job.command == "replace";
        if (replace && count == 0) {
            PutLine(err, "zeltool: " + job.bank + " holds no image to replace");
            return kExitShort;
        }
        // An insert may also name the place after the last image. With 8 images, insert takes 0 to
        // 8 and replace 0 to 7.
        if (!InRange("INDEX", job.index, replace ? count - 1 : count, err)) return kExitUsage;
        std::vector<bank::Pixels> images;
        bool all = true;
        // The loop goes on after a bad file, so one run names all the files that need attention;
        // the model is not touched until every file has passed.
        for (const auto& name : job.files) {
            bank::Pixels pixels;
            if (ReadImage(name, job, model.Width(), model.Height(), pixels, err)) images.push_back(std::move(pixels));
            else all = false;
        }
        if (!all) return kExitShort;
        // Counted here because Insert below moves the whole vector away.
        changed = images.size();
        verb = replace ? "replaced" : "inserted";
        if (replace) {
            // The files may run past the last image: with 8 images, INDEX 6 and 3 files, the third
            // asks for image 8 and is refused. Images 6 and 7 are then changed in the model alone,
            // and returning without Save keeps them out of the bank.
            for (std::size_t i = 0; i < images.size(); ++i)
                if (job.index + i >= count || !model.Replace(job.index + i, std::move(images[i]))) {
                    PutLine(err, "zeltool: " + job.bank + " holds no image " + Num(job.index + i) + " to replace");
                    return kExitShort;
                }
        } else {
            model.Insert(job.index, std::move(images));
        }
    } else if (job.command == "resize") {
        if (count == 0) {
            PutLine(err, "zeltool: " + job.bank + " holds no image to resize");
            return kExitShort;
        }
        // The old size is copied before the change starts, so the callback does not depend on what
        // the model reports while it is being resized.
        const picture::Raster old{model.Width(), model.Height(), {}};
        const auto change = [&](const bank::Pixels& pixels) {
            picture::Raster image = old;
            image.pixels = pixels;
            return picture::ResizeCanvas(image, job.width, job.height, job.anchor).pixels;
        };
        if (!model.ChangeImages(0, count - 1, job.width, job.height, change, "Resize Canvas", error)) {
            PutLine(err, "zeltool: " + job.bank + ": " + error);
            return kExitShort;
        }
        changed = count;
        verb = "resized to " + Num(job.width) + " x " + Num(job.height);
    } else {
        if (count == 0) {
            PutLine(err, "zeltool: " + job.bank + " holds no image to " + job.command);
            return kExitShort;
        }
        // Both ends are checked in 64 bits before the casts below narrow them, so 4294967296 is
        // refused instead of becoming 0.
        if (!InRange("--from", job.from, count - 1, err) || !InRange("--to", job.to, count - 1, err)) return kExitUsage;
        const tool::OrderedRange range = tool::OrderRange(static_cast<std::uint32_t>(job.from), static_cast<std::uint32_t>(job.to));
        changed = range.total;
        if (job.command == "delete") {
            verb = "deleted";
            model.Delete(range.lo, range.hi);
        } else if (job.command == "flip") {
            verb = job.horizontal ? "flipped horizontally" : "flipped vertically";
            const picture::Raster old{model.Width(), model.Height(), {}};
            const auto change = [&](const bank::Pixels& pixels) {
                picture::Raster image = old;
                image.pixels = pixels;
                picture::Apply(image, job.horizontal ? picture::ImageOp::kFlipHorizontal : picture::ImageOp::kFlipVertical);
                return std::move(image.pixels);
            };
            if (!model.ChangeImages(range.lo, range.hi, model.Width(), model.Height(), change, "Flip", error)) {
                PutLine(err, "zeltool: " + job.bank + ": " + error);
                return kExitShort;
            }
        } else {
            // Any command not matched above ends up here, so a new one needs its own branch before
            // this.
            verb = "moved";
            if (!InRange("--before", job.before, count, err)) return kExitUsage;
            // A target inside the range or right behind it would leave the order as it is: for
            // images 2 ... 4, --before 2, 3, 4 and 5 are refused.
            if (job.before >= range.lo && job.before <= range.hi + 1) {
                PutLine(err, "zeltool: images " + Num(range.lo) + " ... " + Num(range.hi) + " already stand before image " +
                                 Num(job.before));
                return kExitShort;
            }
            model.Move(range.lo, range.hi, job.before);
        }
    }
    if (!model.Save(job.bank, error)) {
        PutLine(err, "zeltool: " + error);
        return kExitShort;
    }
    // The model is asked again because insert and delete change the number; count still holds the
    // one from before the edit.
    PutLine(out, Num(changed) + (changed == 1 ? " image " : " images ") + verb + "; " + job.bank + " holds " +
                     Num(model.Count()) + (model.Count() == 1 ? " image." : " images."));
    return kExitOk;
}

}  // namespace zeltool
