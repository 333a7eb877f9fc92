// The bank check and dump of an arbitrary file: no read outside the file, no write outside
// the image, and every raw file counted as dumped is there with width x height bytes. Then
// its repair: what it writes is a sound bank of exactly the images found whole; and its
// export, whose files are the same held whole or written row by row.
#include <cstddef>
#include <cstdint>

#include "bank/BankDamage.h"
#include "convert/Export.h"
#include "fuzz/FuzzSupport.h"
#include "platform/HeadlessWindow.h"
#include "zel/ZelFormat.h"
#include "zelsplit/SplitDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolder();
    const std::span<const std::uint8_t> bytes(data, size);
    fuzz::WriteBytes("b.zel", bytes);
    zelsplit::CSplitDlg dlg;
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    dlg.m_strZelName = "b.zel";
    dlg.m_strRawName = "r";
    const bool checked = dlg.CheckBankHeader();
    dlg.m_nFrom = 0;
    dlg.m_nTo = dlg.m_nMax < 7 ? dlg.m_nMax : 7;
    dlg.CheckRange();
    const auto header = zel::ReadHeader(bytes);
    // Images of up to 1 MiB: larger ones are valid but make every run write megabytes of
    // raw files, and the fuzzer then finds little else.
    if (header && std::size_t{header->width} * header->height > (1u << 20)) return 0;
    dlg.DumpImages();
    const std::string& message = wnd.Boxes().back().spec.text;
    std::size_t files = 0;
    for (int j = 0; j < 8; ++j) {
        const std::string name = "r" + std::to_string(j) + ".raw";
        if (std::filesystem::exists(name)) {
            fuzz::Check(checked && header, "a raw file from a bank that failed the check");
            fuzz::Check(std::filesystem::file_size(name) == std::size_t{header->width} * header->height,
                        "a raw file of the wrong size");
            ++files;
            std::filesystem::remove(name);
        }
    }
    fuzz::Check(message.rfind(std::to_string(files) + " raw files from ", 0) == 0, "the count is not the files written");

    // Its first images exported as PNG files, held whole and row by row: the same files.
    if (checked && header) {
        std::vector<std::uint8_t> pngs[2];
        for (int pass = 0; pass < 2; ++pass) {
            convert::ExportJob job;
            job.bank = "b.zel";
            job.base = "p";
            job.to = dlg.m_nTo;
            job.palette = picture::GrayscalePalette();
            job.streamAbove = pass == 0 ? convert::kStreamPixels : 0;
            convert::ExportBank(job);
            for (std::uint32_t j = 0; j <= dlg.m_nTo; ++j) {
                const std::string name = "p" + std::to_string(j) + ".png";
                const auto png = fuzz::ReadBytes(name);
                pngs[pass].insert(pngs[pass].end(), png.begin(), png.end());
                pngs[pass].push_back(std::filesystem::exists(name) ? 1 : 0);
                std::filesystem::remove(name);
            }
        }
        fuzz::Check(pngs[0] == pngs[1], "the export row by row differs");
    }

    bank::CBankReader reader;
    fuzz::Check(reader.Open("b.zel"), "the bank cannot be opened again");
    const bank::BankDamage damage = bank::ExamineBank(reader);
    fuzz::Check(damage.Whole() <= damage.held && damage.held <= damage.count, "more whole images than the file holds");
    for (const bool blank : {false, true}) {
        const bank::RepairOutcome repaired = bank::RepairBank(reader, damage, "r.zel", blank);
        fuzz::Check(repaired.written == std::filesystem::exists("r.zel"), "a repair's file and its outcome disagree");
        if (!repaired.written) continue;
        fuzz::Check(repaired.kept == damage.Whole() && (!blank || repaired.kept + repaired.blanked == damage.held),
                    "a repair kept other images than the whole ones");
        bank::CBankReader again;
        fuzz::Check(again.Open("r.zel"), "the repaired bank cannot be opened");
        const bank::BankDamage after = bank::ExamineBank(again);
        fuzz::Check(after.Sound() && after.count == repaired.kept + repaired.blanked, "the repaired bank is not sound");
        std::filesystem::remove("r.zel");
    }
    return 0;
}
