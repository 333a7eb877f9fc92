#include "convert/BankUsage.h"

#include <atomic>
#include <optional>

#include "bank/BankImages.h"
#include "io/FileIo.h"
#include "io/Worker.h"
#include "tool/Series.h"
#include "zel/RecordMap.h"

namespace convert {

namespace {

// Below this many images a bank is counted in one thread: a second costs more than it saves.
constexpr std::uint64_t kHalvedFrom = 16384;

// One stretch of the bank's images counted: false, with `error`, when it can't be read or an
// image breaks the format. `counted` grows as it goes (read by the other thread).
bool CountStretch(const std::string& bank, const zel::ZelHeader& header, std::uint64_t lo, std::uint64_t hi,
                  bool readAhead, zel::CIndexCounter& counter, std::atomic<std::uint64_t>& counted, std::string& error,
                  const tool::WorkControl& control) {
    bank::CBankImages images(bank);
    if (!images.Header() || images.Header()->imageCount != header.imageCount || images.Header()->width != header.width ||
        images.Header()->height != header.height) {
        error = bank + ": the bank changed while it was read; nothing was written";
        return false;
    }
    if (!images.Walk(lo, hi, readAhead)) {
        error = bank + ": cannot be read";
        return false;
    }
    std::uint32_t index = 0;
    std::span<const std::uint8_t> records;
    while (images.Next(index, records)) {
        if (control.Cancelled()) {
            error = "cancelled: nothing was written";
            return false;
        }
        if (!counter.Add(records, header.width, header.height)) {
            error = bank + ": image " + tool::Num(index) + " breaks the format";
            return false;
        }
        counted.fetch_add(1, std::memory_order_relaxed);
        control.Progress(counted.load(std::memory_order_relaxed), header.imageCount);
    }
    return true;
}

}  // namespace

bool CountBankIndices(const std::string& bank, picture::Usage& usage, std::string& error, const JobControl& control) {
    usage.fill(0);
    std::optional<zel::ZelHeader> header;
    {
        const bank::CBankImages images(bank);
        header = images.Header();
    }
    if (!header) {
        const std::string why = tool::WhyNotReadable(bank);
        error = bank + ": " + (why.empty() ? "Invalid file format" : why);
        return false;
    }
    const std::uint64_t n = header->imageCount;
    if (n == 0) return true;
    // The second half on a second thread, where there is one, each through its own reading
    // of the file (then without a thread reading ahead for either); the progress is told
    // from this thread only.
    tool::CWorker worker;
    const std::uint64_t mid = n >= kHalvedFrom && worker.InBackground() ? n / 2 : n;
    std::atomic<std::uint64_t> counted{0};
    zel::CIndexCounter first, second;
    std::string secondError;
    bool secondWhole = true;
    if (mid < n) {
        tool::WorkControl quiet;
        quiet.cancel = control.cancel;
        worker.Start([&, quiet] { secondWhole = CountStretch(bank, *header, mid, n - 1, false, second, counted, secondError, quiet); });
    }
    const bool firstWhole = CountStretch(bank, *header, 0, mid - 1, mid == n, first, counted, error, control);
    worker.Wait();
    if (!firstWhole) return false;
    if (!secondWhole) {
        error = secondError;
        return false;
    }
    if (counted.load() != n) {
        error = bank + ": the bank changed while it was read; nothing was written";
        return false;
    }
    const auto a = first.Counts(), b = second.Counts();
    for (std::size_t i = 0; i < usage.size(); ++i) usage[i] = a[i] + b[i];
    return true;
}

}  // namespace convert
