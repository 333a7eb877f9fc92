#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/DialogDriver.h"
#include "cli/PngBridge.h"
#include "cli/Progress.h"
#include "common/FileIo.h"
#include "common/Series.h"
#include "picture/Png.h"
#include "zel/ZelFormat.h"

namespace zeltool {

using tool::Num;

namespace {

constexpr std::string_view kPngExtension = ".png";
// The sides a PNG may have.
constexpr std::uint64_t kMaxPngSide = 0x7FFFFFFFu;

// Writes one whole file; a file that could not be written in full is removed, so that no
// half-written PNG is left to look like an image.
bool WriteWhole(const std::string& name, std::span<const std::uint8_t> bytes) {
    auto file = tool::CFile::Create(name);
    if (!file) return false;
    const bool written = file->WriteAll(bytes);
    if (file->Close() && written) return true;
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) std::filesystem::remove(name, ec);
    return false;
}

struct Bank {
    std::optional<tool::CFileBytes> file;
    zel::ZelHeader header;
};

std::optional<Bank> OpenBank(const std::string& name, std::FILE* err) {
    Bank bank;
    bank.file = tool::ReadWholeFile(name);
    const auto header = bank.file ? zel::ReadHeader(bank.file->Bytes()) : std::nullopt;
    if (!header) {
        PutLine(err, "zeltool: " + name + ": cannot be read as a bank");
        return std::nullopt;
    }
    bank.header = *header;
    return bank;
}

void Skipped(CProgress& progress, std::FILE* err, std::uint64_t j, const std::string& why) {
    progress.Clear();
    PutLine(err, "zeltool: image " + Num(j) + " " + why + "; skipped");
}

Outcome ExportSeries(const ExportJob& job, const Bank& bank, const tool::OrderedRange& range, std::FILE* err) {
    Outcome outcome{0, range.total};
    const std::size_t width = bank.header.width, height = bank.header.height;
    std::vector<std::uint8_t> image(width * height);
    std::vector<std::uint8_t> png;
    CProgress progress(err, "exported", range.total);
    for (std::uint64_t j = range.lo; j <= range.hi; ++j) {
        const auto k = static_cast<std::uint32_t>(j);
        if (!zel::DecodeImage(bank.file->Bytes(), bank.header, k, image)) {
            Skipped(progress, err, j, "breaks the bank's format");
        } else if (width == 0 || height == 0) {
            Skipped(progress, err, j, "has no pixels (" + Num(width) + " x " + Num(height) + ") for a PNG");
        } else if (!picture::WriteIndexedPng(image, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                             job.palette, job.transparentZero, png)) {
            Skipped(progress, err, j, "cannot be encoded: memory is short");
        } else if (const std::string name = tool::SeriesName(job.base, k, kPngExtension); !WriteWhole(name, png)) {
            progress.Clear();
            PutLine(err, "zeltool: " + name + ": cannot be written");
        } else {
            ++outcome.done;
        }
        progress.Step(j - range.lo + 1);
    }
    return outcome;
}

Outcome ExportSheet(const ExportJob& job, const Bank& bank, const tool::OrderedRange& range, std::FILE* err) {
    Outcome outcome{0, range.total};
    const std::uint64_t width = bank.header.width, height = bank.header.height;
    const std::uint64_t columns = std::min<std::uint64_t>(std::max<std::uint32_t>(job.columns, 1), range.total);
    const std::uint64_t rows = (range.total + columns - 1) / columns;
    const std::uint64_t sheetWidth = columns * width, sheetHeight = rows * height;
    if (width == 0 || height == 0 || sheetWidth > kMaxPngSide || sheetHeight > kMaxPngSide ||
        sheetWidth * sheetHeight > 0xFFFFFFFFu) {
        PutLine(err, "zeltool: " + *job.sheet + ": a sheet of " + Num(range.total) + " images of " + Num(width) +
                         " x " + Num(height) + " in " + Num(columns) + " columns cannot be made");
        return outcome;
    }
    std::vector<std::uint8_t> sheet, image, png;
    try {
        sheet.assign(static_cast<std::size_t>(sheetWidth * sheetHeight), 0);  // cells left over are index 0
        image.resize(static_cast<std::size_t>(width * height));
    } catch (const std::bad_alloc&) {
        PutLine(err, "zeltool: " + *job.sheet + ": memory is short");
        return outcome;
    }
    CProgress progress(err, "exported", range.total);
    std::uint64_t placed = 0;
    for (std::uint64_t j = range.lo; j <= range.hi; ++j) {
        const std::uint64_t cell = j - range.lo;
        if (zel::DecodeImage(bank.file->Bytes(), bank.header, static_cast<std::uint32_t>(j), image)) {
            const std::uint64_t x0 = (cell % columns) * width, y0 = (cell / columns) * height;
            for (std::uint64_t y = 0; y < height; ++y)
                std::memcpy(&sheet[static_cast<std::size_t>((y0 + y) * sheetWidth + x0)], &image[static_cast<std::size_t>(y * width)],
                            static_cast<std::size_t>(width));
            ++placed;
        } else {
            Skipped(progress, err, j, "breaks the bank's format");
        }
        progress.Step(cell + 1);
    }
    progress.Clear();
    tool::CReplaceFile file;
    const bool written = picture::WriteIndexedPng(sheet, static_cast<std::uint32_t>(sheetWidth),
                                                  static_cast<std::uint32_t>(sheetHeight), job.palette,
                                                  job.transparentZero, png) &&
                         file.Open(*job.sheet) && file.File().WriteAll(png) && file.Commit();
    if (!written) {
        PutLine(err, "zeltool: " + *job.sheet + ": cannot be written");
        return outcome;
    }
    outcome.done = placed;
    return outcome;
}

}  // namespace

Outcome ExportPng(const ExportJob& job, std::FILE* out, std::FILE* err) {
    const auto bank = OpenBank(job.bank, err);
    Outcome outcome{0, 1};
    if (bank && bank->header.imageCount == 0) {
        outcome.total = 0;  // nothing to export
    } else if (bank) {
        const tool::OrderedRange range = tool::OrderRange(job.from, job.to);
        outcome = job.sheet ? ExportSheet(job, *bank, range, err) : ExportSeries(job, *bank, range, err);
    }
    if (job.sheet)
        PutLine(out, Num(outcome.done) + " images from " + Num(outcome.total) + " exported into " + *job.sheet + ".");
    else
        PutLine(out, Num(outcome.done) + " png files from " + Num(outcome.total) + " exported.");
    return outcome;
}

}  // namespace zeltool
