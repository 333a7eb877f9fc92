#include "convert/Recolour.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <optional>

#include "bank/BankImages.h"
#include "bank/BankWriter.h"
#include "convert/BankUsage.h"
#include "io/FileIo.h"
#include "io/Worker.h"
#include "picture/Png.h"
#include "tool/Series.h"
#include "zel/RecordMap.h"
#include "zel/ZelFormat.h"

namespace convert {

namespace {

// The old palette as the colours of an indexed picture whose index 0 is see-through: so the
// rules keep 0 at 0 and give no other index 0.
picture::PngPicture OldColours(const picture::PaletteColours& from) {
    picture::PngPicture picture;
    picture.entries = from.count;
    picture.colours = from.colours;
    picture.alpha = picture::OpaqueAlpha();
    picture.alpha[0] = 0;
    picture.transparency = true;
    return picture;
}

picture::ColourOptions WithRemap(picture::ColourOptions options) {
    options.remap = true;
    return options;
}

// The records are mapped straight into batches that go to the bank writer whole, on a
// second thread, while this one maps the next batch: the writing and the mapping take about
// as long.
class CBatchedRecords {
public:
    CBatchedRecords(bank::CBankWriter& writer, std::size_t largestImage) : m_writer(writer), m_room(kBatchBytes + largestImage) {
        for (Batch& b : m_batches) b.bytes.reset(new std::uint8_t[m_room]);
    }
    // Maps the next image's records (records.size() at most the largest image's) into the
    // batch: false when they break the format.
    bool Map(zel::CRecordMapper& mapper, std::span<const std::uint8_t> records, std::size_t width, std::size_t height) {
        Batch& b = m_batches[m_filling];
        const auto size = mapper.MapTo(records.first(std::min(records.size(), m_room - b.filled)), width, height, b.bytes.get() + b.filled);
        if (!size) return false;
        b.filled += *size;
        b.ends.push_back(b.filled);
        return true;
    }
    // False once a write failed (the bank would grow past 4 GiB).
    bool Handed() { return m_batches[m_filling].filled < kBatchBytes || Hand(); }
    bool Finish() {
        const bool handed = Hand();
        m_worker.Wait();
        return handed && m_ok;
    }

private:
    static constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
    struct Batch {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t filled = 0;
        std::vector<std::size_t> ends;
    };
    bool Hand() {
        m_worker.Wait();
        if (!m_ok) return false;
        Batch& full = m_batches[m_filling];
        m_worker.Start([this, &full] { m_ok = m_ok && m_writer.AddRecordRun({full.bytes.get(), full.filled}, full.ends); });
        m_filling ^= 1;
        m_batches[m_filling].filled = 0;
        m_batches[m_filling].ends.clear();
        return true;
    }

    bank::CBankWriter& m_writer;
    const std::size_t m_room;
    Batch m_batches[2];
    int m_filling = 0;
    bool m_ok = true;  // written by the job, read after Wait
    // Declared last, hence destroyed first, while the batches and the flag its job uses still
    // exist.
    tool::CWorker m_worker;
};

// Where the first pixel of index `i` lies, and why the new palette has no place for it:
// "b.zel: image 4, pixel (5, 5), index 7 (#000080): <why> (turned.hex)".
std::string RefusedPixel(const RecolourJob& job, const zel::ZelHeader& header, std::uint8_t i, const std::string& why) {
    const std::uint8_t* c = &job.from.colours[3 * std::size_t{i}];
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", unsigned{c[0]}, unsigned{c[1]}, unsigned{c[2]});
    const std::string tail = "index " + tool::Num(i) + " (" + colour + " in " + job.fromName + "): " + why + " (" + job.toName + ")";
    bank::CBankImages images(job.bank);
    std::vector<std::uint8_t> pixels(std::size_t{header.width} * header.height);
    std::uint32_t k = 0;
    std::span<const std::uint8_t> records;
    if (images.Header() && header.imageCount > 0 && images.Walk(0, header.imageCount - 1, false))
        while (images.Next(k, records)) {
            if (!zel::DecodeRecords(records, header.width, header.height, pixels)) continue;
            const auto at = std::find(pixels.begin(), pixels.end(), i);
            if (at == pixels.end()) continue;
            const auto p = static_cast<std::size_t>(at - pixels.begin());
            return job.bank + ": image " + tool::Num(k) + ", pixel (" + tool::Num(p % header.width) + ", " + tool::Num(p / header.width) +
                   "), " + tail;
        }
    return job.bank + ": " + tail;
}

std::string Colours(std::size_t n, const std::string& of) { return tool::Num(n) + (n == 1 ? " colour of " : " colours of ") + of; }

}  // namespace

RecolourTable MakeRecolourTable(const picture::PaletteColours& from, const picture::PaletteColours& to,
                                const std::string& toName, const std::bitset<256>& used, picture::ColourOptions options) {
    RecolourTable table;
    for (std::size_t i = 0; i < table.map.size(); ++i) table.map[i] = static_cast<std::uint8_t>(i);
    picture::PngPicture picture = OldColours(from);
    for (std::size_t i = 1; i < from.count; ++i)
        if (used[i]) picture.samples.push_back(static_cast<std::uint8_t>(i));
    table.used = picture.samples.size();
    if (picture.samples.empty()) return table;
    picture.width = static_cast<std::uint32_t>(picture.samples.size());
    picture.height = 1;
    options.remap = true;
    options.dither = picture::Dither::kNone;
    picture::CColourRules rules(to.colours, to.count, toName, false, options);
    // Row by row without the end, whose notes sum up a picture's pixels: these are indices.
    std::array<bool, picture::kPaletteEntries> indices{};
    for (const std::uint8_t i : picture.samples) indices[i] = true;
    std::vector<std::uint8_t> given(picture.samples.size());
    picture::ColourReport report;
    if (!rules.Begin(picture, indices, report) || !rules.Row(0, picture.samples, given, report)) {
        table.notes.push_back(report.error);
        table.used = 0;
        if (report.x < picture.samples.size()) table.refusedIndex = picture.samples[report.x];
        // The rules name a pixel of the row of indices made here: their words after it.
        const std::size_t after = report.error.rfind("pixel (", 0) == 0 ? report.error.find(") ") : std::string::npos;
        table.refusal = after == std::string::npos ? report.error : report.error.substr(after + 2);
        return table;
    }
    for (std::size_t k = 0; k < picture.samples.size(); ++k) {
        const std::uint8_t i = picture.samples[k], j = given[k];
        table.map[i] = j;
        if (!std::equal(&from.colours[3 * std::size_t{i}], &from.colours[3 * std::size_t{i}] + 3, &to.colours[3 * std::size_t{j}]))
            ++table.moved;
    }
    table.notes = report.notes;
    // The largest distance among the moved indices.
    for (std::size_t k = 0; k < picture.samples.size(); ++k) {
        const std::uint8_t i = picture.samples[k], j = given[k];
        float linear[3], a[3], b[3];
        for (int c = 0; c < 3; ++c) linear[c] = picture::LinearFromSrgb(from.colours[3 * std::size_t{i} + static_cast<std::size_t>(c)]);
        picture::OklabFromLinear(linear, a);
        for (int c = 0; c < 3; ++c) linear[c] = picture::LinearFromSrgb(to.colours[3 * std::size_t{j} + static_cast<std::size_t>(c)]);
        picture::OklabFromLinear(linear, b);
        table.largest = std::max(table.largest, std::sqrt(static_cast<double>((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                                                             (a[2] - b[2]) * (a[2] - b[2]))));
    }
    return table;
}

// The rules are built once here and serve each image given later.
CRecolourPixels::CRecolourPixels(const picture::PaletteColours& from, const picture::PaletteColours& to,
                                 const std::string& toName, picture::ColourOptions options)
    : m_picture(OldColours(from)), m_rules(to.colours, to.count, toName, false, WithRemap(options)) {}

// Only the size and samples change from call to call; the old colours stay from the constructor.
// The members are working space, so calls must not overlap. On a refusal `out` is left as it was.
bool CRecolourPixels::Give(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                           std::vector<std::uint8_t>& out, std::string& why) {
    m_picture.width = width;
    m_picture.height = height;
    m_picture.samples.assign(pixels.begin(), pixels.end());
    picture::ColourReport report;
    if (!m_rules.GiveIndices(m_picture, m_image, report)) {
        why = report.error;
        return false;
    }
    out = std::move(m_image.pixels);
    return true;
}

RecolourOutcome Recolour(const RecolourJob& job, const JobControl& control) {
    RecolourOutcome out;
    const std::string target = job.output.empty() ? job.bank : job.output;
    std::optional<bank::CBankImages> images(std::in_place, job.bank);
    const auto header = images->Header();
    if (!header) {
        const std::string why = tool::WhyNotReadable(job.bank);
        out.error = job.bank + ": " + (why.empty() ? "Invalid file format" : why);
        return out;
    }
    // Every index the old palette has, for the walk; the report is made again over those used.
    std::bitset<256> all;
    for (std::size_t i = 1; i < job.from.count; ++i) all.set(i);
    RecolourTable full;
    if (job.map) full.map = *job.map;
    else full = MakeRecolourTable(job.from, job.to, job.toName, all, job.colours);
    if (!job.map && job.from.count > 1 && full.used == 0 && !full.notes.empty()) {
        // An index the new palette has no place for may be one the bank doesn't use: the
        // table again over the indices used; if it still can't be made, the refusal names the
        // first pixel of the index refused, with its image and place.
        picture::Usage usage{};
        if (!CountBankIndices(job.bank, usage, out.error, control)) return out;
        std::bitset<256> used;
        for (std::size_t i = 1; i < job.from.count; ++i) used[i] = usage[i] > 0;
        full = MakeRecolourTable(job.from, job.to, job.toName, used, job.colours);
        if (full.used == 0 && !full.notes.empty()) {
            out.error = job.toName + ": " + full.notes.front();
            if (full.refusedIndex) out.error = RefusedPixel(job, *header, *full.refusedIndex, full.refusal);
            return out;
        }
    }
    bank::CBankWriter writer;
    if (!writer.Open(target, header->width, header->height, header->imageCount) || !images->Walk(0, header->imageCount == 0 ? 0 : header->imageCount - 1, true)) {
        const std::string why = writer.Why();
        out.error = target + ": cannot be written" + (why.empty() ? "" : ": " + why);
        return out;
    }
    const bool dither = job.colours.dither != picture::Dither::kNone;
    std::optional<CRecolourPixels> dithered;
    if (dither) dithered.emplace(job.from, job.to, job.toName, job.colours);
    std::vector<std::uint8_t> decoded(std::size_t{header->width} * header->height), given;
    std::array<bool, 256> seen{};
    zel::CRecordMapper mapper(full.map);
    std::optional<CBatchedRecords> batched;
    // An image's records take at most what its size allows and what the file holds.
    if (!dither)
        batched.emplace(writer, static_cast<std::size_t>(std::min<std::uint64_t>(zel::MaxImageRecords(header->width, header->height), header->fileSize)));
    std::uint32_t index = 0;
    std::span<const std::uint8_t> records;
    while (images->Next(index, records)) {
        if (control.Cancelled()) {
            out.cancelled = true;
            out.error = "cancelled: nothing was written";
            return out;
        }
        bool added;
        if (!dither) {
            if (!batched->Map(mapper, records, header->width, header->height)) {
                out.error = job.bank + ": image " + tool::Num(index) + " breaks the format";
                return out;
            }
            added = batched->Handed();
        } else {
            if (!zel::DecodeRecords(records, header->width, header->height, decoded)) {
                out.error = job.bank + ": image " + tool::Num(index) + " breaks the format";
                return out;
            }
            for (const std::uint8_t p : decoded) seen[p] = true;
            std::string why;
            if (!dithered->Give(decoded, header->width, header->height, given, why)) {
                out.error = job.bank + ": image " + tool::Num(index) + ": " + why;
                return out;
            }
            added = writer.Add(given);
        }
        if (!added) {
            out.error = target + ": the bank would grow past 4 GiB";
            return out;
        }
        ++out.images;
        control.Progress(out.images, header->imageCount);
    }
    if (!dither && !batched->Finish()) {
        out.error = target + ": the bank would grow past 4 GiB";
        return out;
    }
    std::bitset<256> used;
    const std::array<bool, 256> mappedUsed = mapper.Used();
    for (std::size_t i = 0; i < seen.size(); ++i) used[i] = seen[i] || mappedUsed[i];
    if (out.images != header->imageCount) {
        out.error = job.bank + ": the bank changed while it was read; nothing was written";
        return out;
    }
    for (std::size_t i = job.from.count; i < used.size(); ++i)
        if (used[i]) {
            out.error = job.bank + ": its images use index " + tool::Num(i) + ", past the " +
                        Colours(job.from.count, job.fromName);
            return out;
        }
    if (job.map) {
        out.table.map = *job.map;
        for (std::size_t i = 1; i < used.size(); ++i) out.table.used += used[i] ? 1u : 0u;
    } else {
        out.table = MakeRecolourTable(job.from, job.to, job.toName, used, job.colours);
        if (dither) out.table.map = full.map;
    }
    // The old bank is let go of before it is replaced (on Windows an open file can't be).
    images.reset();
    if (job.beforeCommit && !job.beforeCommit(out.error)) return out;
    if (!writer.Commit()) {
        const std::string why = writer.Why();
        out.error = writer.TargetChanged() ? target + " was changed by another program; nothing was written"
                                           : target + ": cannot be written" + (why.empty() ? "" : ": " + why);
        return out;
    }
    out.written = true;
    return out;
}

}  // namespace convert
