#include "bank/BankDamage.h"

#include <algorithm>

#include "bank/BankWriter.h"
#include "tool/Series.h"
#include "zel/ZelFormat.h"

namespace bank {

namespace {
// The count and the cancel flag every so many images.
constexpr std::uint64_t kStep = 4096;
// Past this many runs of image faults of other kinds, the text counts the rest; past this many
// images that lie past the end, in runs of other faults between, it says only where they end.
constexpr std::size_t kNamedFaults = 10;
constexpr std::size_t kListedPastEnd = 4096;

// "3 … 7, 9" from ascending indices, and whether there was more than one.
std::string Ranges(const std::vector<std::uint64_t>& images, std::uint64_t tailFrom, std::uint64_t tailTo) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    const auto add = [&](std::uint64_t lo, std::uint64_t hi) {
        if (!runs.empty() && runs.back().second + 1 == lo) runs.back().second = hi;
        else runs.emplace_back(lo, hi);
    };
    for (std::uint64_t k : images) add(k, k);
    if (tailFrom <= tailTo) add(tailFrom, tailTo);
    std::string text;
    for (const auto& [lo, hi] : runs) {
        if (!text.empty()) text += ", ";
        text += lo == hi ? tool::Grouped(lo) : tool::Grouped(lo) + " \u2026 " + tool::Grouped(hi);
    }
    return text;
}
// Walks the images whose table entries the file holds, in order: visit(k, read, records,
// report) with the records as far as the file holds them (read false: the entry lies past
// its end) and the format's report on them. False when cancelled, or when visit says stop.
template <class Visit>
bool WalkImages(const CBankReader& reader, std::uint64_t held, const tool::WorkControl& control, Visit visit) {
    const zel::ZelHeader& header = *reader.Header();
    std::vector<std::uint32_t> slice(4096);
    std::vector<std::uint8_t> records;
    for (std::uint64_t first = 0; first < held; first += slice.size()) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(slice.size(), held - first));
        const std::size_t got = reader.ReadEntries(first, std::span(slice).first(n));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t k = first + i;
            if (k % kStep == 0) {
                control.Progress(k, held);
                if (control.Cancelled()) return false;
            }
            // An entry the file stopped holding since it was opened lies past its end too.
            const std::uint64_t start = i < got ? slice[i] : reader.Length() + 1;
            const CBankReader::Records how = reader.ReadRecords(start, records);
            const bool read = how == CBankReader::Records::kRead;
            // The entry itself past the end, an entry in the file that points past it, or a
            // file that grew shorter while it was read.
            const std::string past = i >= got ? "its table entry lies past the end of the file"
                                     : how == CBankReader::Records::kPastEnd
                                         ? "its records would begin at byte " + tool::Grouped(start) + ", past the end of the file (" +
                                               tool::Grouped(reader.Length()) + " bytes)"
                                         : "its records could not be read whole: the file changed while it was read";
            const zel::ImageReport report = read ? zel::DescribeRecords(records, header.width, header.height) : zel::ImageReport{0, 0, past};
            if (!visit(k, read, std::span<const std::uint8_t>(records), report)) return false;
        }
    }
    return true;
}

}  // namespace

BankDamage ExamineBank(const CBankReader& reader, const tool::WorkControl& control) {
    BankDamage d;
    d.length = reader.Length();
    const auto& header = reader.Header();
    if (!header) return d;
    d.header = true;
    d.claimed = header->fileSize;
    d.consistent = reader.Consistent();
    d.count = header->imageCount;
    d.held = reader.EntriesHeld();
    // The table ends where the first records begin: the smallest offset past the header
    // bounds it, found as the entries are read (each one read lies before that bound).
    {
        std::vector<std::uint32_t> slice(4096);
        std::uint64_t bound = d.held;
        for (std::uint64_t first = 0; first < bound; first += slice.size()) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(slice.size(), bound - first));
            const std::size_t got = reader.ReadEntries(first, std::span(slice).first(n));
            for (std::size_t i = 0; i < got && first + i < bound; ++i)
                if (slice[i] > zel::kHeaderSize) {
                    const std::uint64_t room = (slice[i] - zel::kHeaderSize) / zel::kTableEntrySize;
                    if (room < bound) {
                        bound = room;
                        d.firstRecord = slice[i];
                    }
                }
            if (got < n) break;
        }
        if (bound < d.held) {
            d.tableRoom = bound;
            d.held = bound;
        }
    }
    const std::uint64_t most = zel::MaxImageRecords(header->width, header->height);
    const auto add = [&](std::uint64_t k, const std::string& fault, bool pastEnd) {
        if (!d.faults.empty() && d.faults.back().last + 1 == k && d.faults.back().fault == fault && d.faults.back().pastEnd == pastEnd)
            d.faults.back().last = k;
        else
            d.faults.push_back({k, k, fault, pastEnd});
    };
    d.cancelled = !WalkImages(reader, d.held, control,
                              [&](std::uint64_t k, bool read, std::span<const std::uint8_t> records, const zel::ImageReport& report) {
                                  if (!read) {
                                      add(k, report.fault, true);
                                  } else if (!report.fault.empty()) {
                                      // Records cut by the file's end, not by a fault of their own.
                                      const bool cut = records.size() < most &&
                                                       report.fault.find("past the end of the file") != std::string::npos;
                                      add(k, report.fault, cut);
                                  }
                                  return true;
                              });
    if (d.cancelled) return d;
    control.Progress(d.held, d.held);
    return d;
}

std::string DamageText(const BankDamage& d) {
    if (!d.header)
        return "the file has " + tool::Grouped(d.length) + " bytes, fewer than the " + tool::Num(zel::kHeaderSize) +
               " of a header";
    std::vector<std::string> parts;
    if (d.claimed > d.length)
        parts.push_back("the header says " + tool::Grouped(d.claimed) + " bytes, the file has " + tool::Grouped(d.length) +
                        ": it was cut short");
    else if (d.claimed < d.length)
        parts.push_back("the header says " + tool::Grouped(d.claimed) + " bytes, the file has " + tool::Grouped(d.length) +
                        ": " + tool::Grouped(d.length - d.claimed) + " bytes more than it says");
    std::vector<std::uint64_t> pastEnd;
    std::vector<const ImageFault*> others;
    std::uint64_t otherImages = 0;
    for (const ImageFault& f : d.faults) {
        if (f.pastEnd) {
            for (std::uint64_t k = f.image; k <= f.last && pastEnd.size() < kListedPastEnd; ++k) pastEnd.push_back(k);
        } else {
            others.push_back(&f);
            otherImages += f.Count();
        }
    }
    if (d.tableRoom)
        parts.push_back("the count says " + tool::Grouped(d.count) + " images, but image records begin at byte " +
                        tool::Grouped(d.firstRecord) + ": the table holds " + tool::Grouped(*d.tableRoom));
    // Images with no table entry in the file, or none within the table.
    const std::uint64_t beyond = d.count - d.held;
    if (!pastEnd.empty() || (beyond > 0 && !d.tableRoom)) {
        const std::uint64_t tailFrom = d.tableRoom ? d.count : d.held;
        const bool one = pastEnd.size() + (d.tableRoom ? 0 : beyond) == 1;
        parts.push_back((one ? "image " : "images ") + Ranges(pastEnd, tailFrom, d.count - 1) + (one ? " lies" : " lie") +
                        " past its end");
    }
    std::uint64_t named = 0;
    for (std::size_t i = 0; i < others.size() && i < kNamedFaults; ++i) {
        const ImageFault& f = *others[i];
        parts.push_back((f.Count() == 1 ? "image " + tool::Grouped(f.image)
                                        : "images " + tool::Grouped(f.image) + " \u2026 " + tool::Grouped(f.last)) +
                        ": " + f.fault);
        named += f.Count();
    }
    if (otherImages > named)
        parts.push_back(tool::Grouped(otherImages - named) + " more " + (otherImages - named == 1 ? "image breaks" : "images break") +
                        " the format");
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
    return text;
}

RepairOutcome RepairBank(const CBankReader& reader, const BankDamage& damage, const std::string& target, bool blank,
                         const tool::WorkControl& control) {
    RepairOutcome out;
    const auto& header = reader.Header();
    if (!header || damage.Whole() == 0) {
        out.error = "not one image is whole; nothing was written";
        return out;
    }
    const std::uint64_t places = blank ? damage.held : damage.Whole();
    CBankWriter writer;
    if (!writer.Open(target, header->width, header->height, places)) {
        out.error = target + ": cannot be written (a bank of " + tool::Grouped(places) + " images of " +
                    tool::Num(header->width) + " x " + tool::Num(header->height) + ")";
        return out;
    }
    const std::vector<std::uint8_t> empty(std::size_t{header->width} * header->height, 0);
    std::size_t run = 0;  // the run of broken images at or after the image walked
    const auto cancelled = [&] {
        out.error = "the repair was cancelled: nothing was written";
        return out;
    };
    const bool walked = WalkImages(
        reader, damage.held, control,
        [&](std::uint64_t k, bool read, std::span<const std::uint8_t> records, const zel::ImageReport& report) {
            bool added = true;
            while (run < damage.faults.size() && damage.faults[run].last < k) ++run;
            if (run < damage.faults.size() && damage.faults[run].image <= k) {
                if (blank) {
                    added = writer.Add(empty);
                    ++out.blanked;
                }
            } else if (!read || !report.fault.empty()) {
                // Not as it was examined: a file changed since is not written over.
                out.error = "the bank changed while it was read; nothing was written";
                return false;
            } else {
                added = writer.AddRecords(records.first(static_cast<std::size_t>(report.bytes)));
                ++out.kept;
            }
            if (!added) out.error = target + ": the bank would grow past 4 GiB";
            return added;
        });
    if (!walked) return out.error.empty() ? cancelled() : out;
    if (control.Cancelled()) return cancelled();
    if (!writer.Commit()) {
        out.error = target + ": cannot be written";
        return out;
    }
    control.Progress(damage.count, damage.count);
    out.written = true;
    return out;
}

}  // namespace bank
