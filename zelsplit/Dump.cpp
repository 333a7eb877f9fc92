#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "io/AlignUp.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "io/Worker.h"
#include "zel/ZelFormat.h"
#include "bank/BankImages.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {

using namespace tool;
using bank::CBankImages;

namespace {

// Images this wide are written straight from the bank's records and a block of zeros by
// one gathering write, with no decoded copy in between; narrower ones have pieces too
// short for that to pay, and are decoded and written with one write each.
constexpr std::size_t kGatherFromWidth = 256;

// Narrower images are decoded in a second thread a batch at a time, into one of two
// buffers of about this size, while this thread writes the batch before. A batch is many
// small images, so that the two threads meet only once in many files.
constexpr std::size_t kBatchBytes = 256u << 10;

// Writes one raw file from its pieces (a decoded image is one piece). It counts only when
// every byte is written and the close succeeds: a full disk may show only at close. A file
// that could not be finished is removed, and the first failure's cause kept in `why`.
bool WriteRawFile(const std::string& name, std::span<const std::span<const std::uint8_t>> pieces, std::string& why) {
    auto file = CFile::Create(name);
    if (!file) {
        if (why.empty()) why = name + ": " + LastSystemError();
        return false;
    }
    const bool written = file->WriteAll(pieces);
    std::string cause = written ? std::string() : LastSystemError();
    const bool closed = file->Close();
    if (written && !closed) cause = LastSystemError();
    if (written && closed) return true;
    if (why.empty()) why = name + ": " + cause;
    // Only a file of its own: a device the name stands for (/dev/full) stays.
    if (IsRegularFile(name)) RemoveFile(name);
    return false;
}

// Decoded images and their numbers; the walk's end is marked on the batch it ends in.
struct Batch {
    std::unique_ptr<std::uint8_t[]> block;  // not value-initialised: decoding fills it
    std::uint8_t* pixels = nullptr;         // within block, on a cache line
    std::vector<std::uint32_t> numbers;
    bool last = false;

    // The images start on a cache line, so that rows of 64 pixels (and of any multiple of
    // it) are stored as whole lines, not each across two: dense rows of 64 decode about a
    // tenth faster. False when memory is short.
    bool Allocate(std::size_t bytes) {
        block.reset(new (std::nothrow) std::uint8_t[bytes + kCacheLine - 1]);
        if (!block) return false;
        pixels = AlignUp(block.get(), kCacheLine);
        return true;
    }
};

// Decodes the next images of the walk into the batch, skipping those that break the format.
void FillBatch(CBankImages& bank, std::size_t perBatch, std::size_t imageBytes, Batch& batch) {
    const zel::ZelHeader& header = *bank.Header();
    batch.numbers.clear();
    batch.last = false;
    std::uint32_t index = 0;
    std::span<const std::uint8_t> records;
    while (batch.numbers.size() < perBatch) {
        if (!bank.Next(index, records)) {
            batch.last = true;
            return;
        }
        const std::span<std::uint8_t> image(batch.pixels + batch.numbers.size() * imageBytes, imageBytes);
        if (zel::DecodeRecords(records, header.width, header.height, image)) batch.numbers.push_back(index);
    }
}

}  // namespace

bool CSplitDlg::DumpImages() {
    const OrderedRange range = OrderRange(m_nFrom, m_nTo);
    std::uint64_t done = 0;
    CBankImages bank(m_strZelName);
    const auto& header = bank.Header();
    std::uint32_t index = 0;
    std::string why;  // the first write that failed, and why (its unfinished file is gone)
    if (header && header->width >= kGatherFromWidth) {
        std::vector<std::span<const std::uint8_t>> pieces;
        std::span<const std::uint8_t> records;
        if (bank.Walk(range.lo, range.hi, true)) {
            while (bank.Next(index, records)) {
                if (!zel::ImagePieces(records, header->width, header->height, pieces)) continue;
                if (WriteRawFile(SeriesName(m_strRawName, index, kRawExtension), pieces, why)) ++done;
            }
        }
    } else if (header) {
        const std::size_t imageBytes = std::size_t{header->width} * header->height;
        const std::size_t perBatch = std::max<std::size_t>(1, kBatchBytes / std::max<std::size_t>(imageBytes, 1));
        Batch batches[2];
        const bool allocated = batches[0].Allocate(perBatch * imageBytes) && batches[1].Allocate(perBatch * imageBytes);
        // Memory short: nothing is dumped, and the result says so.
        if (allocated && bank.Walk(range.lo, range.hi, false)) {
            // Declared after the batches and the bank it uses, so that it ends first.
            CWorker decoder;
            int ready = 0;
            decoder.Start([&] { FillBatch(bank, perBatch, imageBytes, batches[0]); });
            for (;;) {
                decoder.Wait();
                const Batch& batch = batches[ready];
                if (!batch.last) decoder.Start([&, next = 1 - ready] { FillBatch(bank, perBatch, imageBytes, batches[next]); });
                for (std::size_t k = 0; k < batch.numbers.size(); ++k) {
                    const std::span<const std::uint8_t> whole[] = {{batch.pixels + k * imageBytes, imageBytes}};
                    if (WriteRawFile(SeriesName(m_strRawName, batch.numbers[k], kRawExtension), whole, why)) ++done;
                }
                if (batch.last) break;
                ready = 1 - ready;
            }
        }
    }
    // A bank of no images has nothing to dump: not the whole 32-bit range.
    const bool none = header && header->imageCount == 0;
    const std::uint64_t total = !header ? 1 : none ? 0 : range.total;
    m_writeFailure = why;
    ShowResult(Num(done) + " raw files from " + Num(total) + " dumped.");
    return !none && done == total;
}

}  // namespace zelsplit
