// The edit model over an arbitrary file: open, a few steps, undo and redo, save. The first
// byte chooses the steps. No read outside the file; a save either writes a bank whose every
// image is the model's, or refuses, says why and leaves no file.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "bank/EditModel.h"
#include "fuzz/FuzzSupport.h"
#include "zel/ZelFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolder();
    if (size < 1) return 0;
    const std::uint8_t steps = data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const auto header = zel::ReadHeader(bytes);
    // Images of up to 64 KiB, and banks of a few thousand: larger ones are valid but slow
    // every run down, and the fuzzer then finds little else.
    if (header && (std::size_t{header->width} * header->height > (1u << 16) || header->imageCount > 4096)) return 0;
    fuzz::WriteBytes("b.zel", bytes);
    std::filesystem::remove("out.zel");
    bank::CEditModel model;
    std::string error;
    if (!model.Open("b.zel", error)) {
        fuzz::Check(!error.empty(), "a refusal without a reason");
        return 0;
    }
    const std::uint64_t count = model.Count();
    bank::Pixels pixels(std::size_t{model.Width()} * model.Height(), static_cast<std::uint8_t>(steps | 1));
    if (steps & 1) model.Replace(0, pixels);
    if (steps & 2) model.Insert(count / 2, {pixels, pixels});
    if ((steps & 4) && model.Count() > 1) model.Delete(0, 0);
    if ((steps & 8) && model.Count() > 2) model.Move(0, 0, model.Count());
    if (steps & 16) model.Duplicate(0, model.Count() > 0 ? model.Count() - 1 : 0);
    if (steps & 32) {
        model.Undo();
        model.Redo();
    }
    const bool saved = model.Save("out.zel", error);
    const auto out = fuzz::ReadBytes("out.zel");
    if (!saved) {
        fuzz::Check(!error.empty(), "a refused save without a reason");
        fuzz::Check(out.empty(), "a refused save left a bank");
        return 0;
    }
    const auto written = zel::ReadHeader(out);
    fuzz::Check(written && written->fileSize == out.size() && written->imageCount == model.Count() &&
                    written->width == model.Width() && written->height == model.Height(),
                "the saved header does not describe the saved bank");
    bank::Pixels expected, decoded(std::size_t{model.Width()} * model.Height());
    for (std::uint32_t k = 0; k < model.Count(); ++k) {
        std::string why;
        fuzz::Check(model.ImagePixels(k, expected, why), "a saved bank holds a malformed image");
        fuzz::Check(zel::DecodeImage(out, *written, k, decoded) && decoded == expected, "a saved image is not the model's");
    }
    return 0;
}
