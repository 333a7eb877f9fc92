// The operations against the same file-system calls with no encoding:
//   dump   vs create, write and close N files of the image size
//   export vs create, write and close N files of the PNG files' bytes, already encoded
//   import vs open, read and close the same N PNG files, without decoding them
//   import --remap of true-colour RGBA files vs the exact import of the same files (which
//   reads and decodes them all, and refuses their colours that the palette lacks)
//   pack   vs read N files and write the same number of bytes to one file
//   tint   vs open, seek, write 768 bytes and close N files
//   check  vs open, seek to the end and close N files (also through the dialog's kill-focus)
//   palette read: a palette file of each format, against the target of 1 ms
// x_floor is the operation's time as a multiple of its floor's. Peak memory is measured on
// whole processes (bench/run): inside one process, memory freed by the last iteration and
// kept by the allocator hides what the next one takes.
#include <fcntl.h>
#include <unistd.h>

#include <png.h>

#include "bank/EditModel.h"
#include "bench/BenchSupport.h"
#include "cli/PngBridge.h"
#include "io/FileIo.h"
#include "picture/PaletteFile.h"
#include "picture/PaletteFormats.h"
#include "picture/Png.h"
#include "testing/TestSupport.h"
#include "pcxtint/TintDlg.h"
#include "platform/HeadlessWindow.h"
#include "zelmerge/MergeDlg.h"
#include "zelsplit/SplitDlg.h"

namespace {

namespace fs = std::filesystem;

std::string Name(const char* base, std::size_t n, const char* ext) { return base + std::to_string(n) + ext; }

// A sprite image: background with a filled disc.
std::vector<std::uint8_t> Sprite(std::size_t side, unsigned seed) {
    std::vector<std::uint8_t> img(side * side, 0);
    const double c = static_cast<double>(side) / 2, r2 = c * c * 0.6;
    for (std::size_t y = 0; y < side; ++y)
        for (std::size_t x = 0; x < side; ++x) {
            const double dx = static_cast<double>(x) - c, dy = static_cast<double>(y) - c;
            if (dx * dx + dy * dy < r2) img[y * side + x] = static_cast<std::uint8_t>(1 + (x + y + seed) % 250);
        }
    return img;
}

void CreateFiles(std::size_t n, std::size_t bytes, const char* base) {
    const std::vector<std::uint8_t> data(bytes, 1);
    for (std::size_t i = 0; i < n; ++i) {
        const int fd = ::open(Name(base, i, ".raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
        ::close(fd);
    }
}

void BM_Dump(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto side = static_cast<std::size_t>(state.range(1));
    const fs::path dir = bench::ScratchFolder("dump-" + std::to_string(count) + "-" + std::to_string(side));
    fs::current_path(dir);
    std::vector<std::vector<std::uint8_t>> images;
    for (std::size_t k = 0; k < count; ++k) images.push_back(Sprite(side, static_cast<unsigned>(k)));
    const auto bank = testing_support::MakeBank(static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side), images);
    images.clear();
    bench::WriteFile("b.zel", bank);
    zelsplit::CSplitDlg dlg;
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    dlg.m_strZelName = "b.zel";
    dlg.m_nTo = static_cast<std::uint32_t>(count - 1);
    dlg.CheckBankHeader();
    bench::Paired(state, [&] { CreateFiles(count, side * side, "f"); }, [&] { dlg.DumpImages(); }, "x_floor");
    // What reading the bank alone costs, as a share of the floor: the dump must read it,
    // the floor has nothing to read. Read as the dump reads it, in pieces of 512 KiB.
    std::vector<std::uint8_t> chunk(512 * 1024);
    const auto t0 = bench::Clock::now();
    constexpr int kReads = 10;
    for (int r = 0; r < kReads; ++r) {
        const int fd = ::open("b.zel", O_RDONLY);
        while (::read(fd, chunk.data(), chunk.size()) > 0) {
        }
        ::close(fd);
    }
    const double readMs = std::chrono::duration<double, std::milli>(bench::Clock::now() - t0).count() / kReads;
    state.counters["read_of_floor"] = readMs / state.counters["floor_ms"];
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

void PackFloor(std::size_t count, std::size_t bytes) {
    std::vector<std::uint8_t> buffer(bytes);
    const int out = ::open("floor.zel", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = ::open(Name("a", i, ".raw").c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
        benchmark::DoNotOptimize(::write(out, buffer.data(), buffer.size()));
    }
    ::close(out);
}

void BM_Pack(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto side = static_cast<std::size_t>(state.range(1));
    const fs::path dir = bench::ScratchFolder("pack-" + std::to_string(count) + "-" + std::to_string(side));
    fs::current_path(dir);
    for (std::size_t i = 0; i < count; ++i) bench::WriteFile(Name("a", i, ".raw"), Sprite(side, static_cast<unsigned>(i)));
    zelmerge::CMergeDlg dlg;
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    dlg.m_strRawName = "a";
    dlg.m_nTo = static_cast<std::uint32_t>(count - 1);
    dlg.m_nWidth = dlg.m_nHeight = static_cast<std::uint32_t>(side);
    dlg.m_strZelName = "out.zel";
    bench::Paired(state, [&] { PackFloor(count, side * side); }, [&] { dlg.PackImages(); }, "x_floor");
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

// A bank of `count` sprites of side x side, as the dump and the export read it.
std::vector<std::uint8_t> SpriteBank(std::size_t count, std::size_t side) {
    std::vector<std::vector<std::uint8_t>> images;
    for (std::size_t k = 0; k < count; ++k) images.push_back(Sprite(side, static_cast<unsigned>(k)));
    return testing_support::MakeBank(static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side), images);
}

void BM_Export(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto side = static_cast<std::size_t>(state.range(1));
    const fs::path dir = bench::ScratchFolder("export");
    fs::current_path(dir);
    bench::WriteFile("b.zel", SpriteBank(count, side));
    zeltool::ExportJob job;
    job.bank = "b.zel";
    job.base = "e";
    job.to = static_cast<std::uint32_t>(count - 1);
    job.palette = *picture::PaletteFromFile(testing_support::MakePalette()).palette;
    // The floor writes the very bytes the export writes, encoded beforehand, as a kill leaves
    // no part of any: each unnamed, then linked into its place where there is none, or linked
    // beside it and renamed over it where there is one.
    std::vector<std::vector<std::uint8_t>> pngs(count);
    for (std::size_t k = 0; k < count; ++k)
        picture::WriteIndexedPng(Sprite(side, static_cast<unsigned>(k)), static_cast<std::uint32_t>(side),
                                 static_cast<std::uint32_t>(side), job.palette, true, pngs[k]);
    std::FILE* sink = std::fopen("/dev/null", "w");
    bench::Paired(
        state,
        [&] {
            for (std::size_t i = 0; i < count; ++i) {
                const std::string name = Name("f", i, ".png"), beside = "." + name + ".new";
                const int fd = ::open(".", O_TMPFILE | O_WRONLY, 0666);
                benchmark::DoNotOptimize(::write(fd, pngs[i].data(), pngs[i].size()));
                const std::string handle = "/proc/self/fd/" + std::to_string(fd);
                if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                    ::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW);
                    ::rename(beside.c_str(), name.c_str());
                }
                ::close(fd);
            }
        },
        [&] { zeltool::ExportPng(job, sink, sink); }, "x_floor");
    std::fclose(sink);
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

// The range as one animated GIF against the PNG export of the same images (one file each):
// the GIF's LZW coding against the PNG files' creation and writes.
void BM_ExportGif(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto side = static_cast<std::size_t>(state.range(1));
    const fs::path dir = bench::ScratchFolder("export-gif");
    fs::current_path(dir);
    bench::WriteFile("b.zel", SpriteBank(count, side));
    zeltool::ExportJob png;
    png.bank = "b.zel";
    png.base = "e";
    png.to = static_cast<std::uint32_t>(count - 1);
    png.palette = *picture::PaletteFromFile(testing_support::MakePalette()).palette;
    zeltool::ExportJob gif = png;
    gif.gif = "b.gif";
    std::FILE* sink = std::fopen("/dev/null", "w");
    bench::Paired(state, [&] { zeltool::ExportPng(png, sink, sink); }, [&] { zeltool::ExportPng(gif, sink, sink); },
                  "x_floor");
    std::fclose(sink);
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

void BM_Import(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto side = static_cast<std::size_t>(state.range(1));
    const fs::path dir = bench::ScratchFolder("import");
    fs::current_path(dir);
    const picture::Palette palette = *picture::PaletteFromFile(testing_support::MakePalette()).palette;
    std::vector<std::uint8_t> png;
    std::size_t largest = 0;
    for (std::size_t k = 0; k < count; ++k) {
        picture::WriteIndexedPng(Sprite(side, static_cast<unsigned>(k)), static_cast<std::uint32_t>(side),
                                 static_cast<std::uint32_t>(side), palette, true, png);
        bench::WriteFile(Name("i", k, ".png"), png);
        largest = std::max(largest, png.size());
    }
    zeltool::ImportJob job;
    job.output = "out.zel";
    job.base = "i";
    job.to = static_cast<std::uint32_t>(count - 1);
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::vector<std::uint8_t> buffer(largest);
    bench::Paired(
        state,
        [&] {
            for (std::size_t i = 0; i < count; ++i) {
                const int fd = ::open(Name("i", i, ".png").c_str(), O_RDONLY);
                benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
                ::close(fd);
            }
        },
        [&] { zeltool::ImportPng(job, sink, sink); }, "x_floor");
    std::fclose(sink);
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

// An RGBA PNG, written by libpng's simplified writer.
std::vector<std::uint8_t> RgbaPng(const std::vector<std::uint8_t>& rgba, std::uint32_t side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = side;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Sprites drawn in true colour: the disc in the palette's colours on a see-through
// background, its rim a shade of each that the palette lacks (a few hundred such colours
// over the whole series).
void BM_ImportRemap(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto side = static_cast<std::size_t>(state.range(1));
    const fs::path dir = bench::ScratchFolder("remap");
    fs::current_path(dir);
    const picture::Palette palette = *picture::PaletteFromFile(testing_support::MakePalette()).palette;
    for (std::size_t k = 0; k < count; ++k) {
        const auto sprite = Sprite(side, static_cast<unsigned>(k));
        std::vector<std::uint8_t> rgba(sprite.size() * 4, 0);
        for (std::size_t p = 0; p < sprite.size(); ++p) {
            if (sprite[p] == 0) continue;
            const bool rim = p % side == 0 || sprite[p - 1] == 0 || p % side == side - 1 || sprite[p + 1] == 0;
            for (std::size_t c = 0; c < 3; ++c)
                rgba[4 * p + c] = static_cast<std::uint8_t>(palette[3 * sprite[p] + c] / (rim ? 2 : 1));
            rgba[4 * p + 3] = 255;
        }
        bench::WriteFile(Name("r", k, ".png"), RgbaPng(rgba, static_cast<std::uint32_t>(side)));
    }
    zeltool::ImportJob exact;
    exact.output = "out.zel";
    exact.base = "r";
    exact.to = static_cast<std::uint32_t>(count - 1);
    exact.palette = palette;
    exact.paletteName = "game.pal";
    zeltool::ImportJob remap = exact;
    remap.colours.remap = true;
    std::FILE* sink = std::fopen("/dev/null", "w");
    bench::Paired(
        state, [&] { zeltool::ImportPng(exact, sink, sink); }, [&] { zeltool::ImportPng(remap, sink, sink); }, "x_floor");
    std::fclose(sink);
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

// Save after one replace in a bank of 100,000 images, against a copy of the same file: read
// it, write it to a new file beside the target, fsync, rename.
void BM_SaveAfterReplace(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const fs::path dir = bench::ScratchFolder("save");
    fs::current_path(dir);
    std::vector<std::vector<std::uint8_t>> images;
    for (std::size_t k = 0; k < count; ++k) images.push_back(Sprite(32, static_cast<unsigned>(k % 64)));
    const auto bytes = testing_support::MakeBank(32, 32, images);
    bench::WriteFile("b.zel", bytes);
    bank::CEditModel model;
    std::string error;
    model.Open("b.zel", error);
    model.Replace(count / 2, Sprite(32, 99));
    std::vector<std::uint8_t> buffer(bytes.size());
    bench::Paired(
        state,
        [&] {
            const int in = ::open("b.zel", O_RDONLY);
            benchmark::DoNotOptimize(::read(in, buffer.data(), buffer.size()));
            ::close(in);
            const int out = ::open("copy.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
            benchmark::DoNotOptimize(::write(out, buffer.data(), buffer.size()));
            ::fsync(out);
            ::close(out);
            ::rename("copy.tmp", "copy.zel");
        },
        [&] { model.Save("saved.zel", error); }, "x_floor");
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

void BM_Tint(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const fs::path dir = bench::ScratchFolder("tint");
    fs::current_path(dir);
    bench::WriteFile("p.pal", testing_support::MakePalette());
    for (std::size_t i = 0; i < count; ++i) bench::WriteFile(Name("p", i, ".pcx"), std::vector<std::uint8_t>(2048, 7));
    pcxtint::CTintDlg dlg;
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    dlg.m_strPalName = "p.pal";
    dlg.m_strPcxName = "p";
    dlg.m_nTo = static_cast<std::uint32_t>(count - 1);
    const std::vector<std::uint8_t> area(768, 3);
    bench::Paired(
        state,
        [&] {
            for (std::size_t i = 0; i < count; ++i) {
                const int fd = ::open(Name("p", i, ".pcx").c_str(), O_RDWR);
                ::lseek(fd, -768, SEEK_END);
                benchmark::DoNotOptimize(::write(fd, area.data(), area.size()));
                ::close(fd);
            }
        },
        [&] { dlg.TintPcxFiles(); }, "x_floor");
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

// A palette file of each format read as --palette reads it (the file, then the registry),
// 256 colours; x_floor is the time of one read as a share of 1 ms, the target.
void BM_PaletteRead(benchmark::State& state) {
    const auto formats = picture::WrittenPaletteFormats();
    const picture::PaletteFormat format = formats[static_cast<std::size_t>(state.range(0))];
    const fs::path dir = bench::ScratchFolder("palette");
    const auto read = picture::ReadPaletteFile(testing_support::MakePalette());
    const std::string name = (dir / "p").string();
    bench::WriteFile(name, *picture::WritePaletteFile(*read.palette, format));
    for (auto _ : state) {
        const auto file = tool::ReadWholeFile(name);
        auto palette = picture::ReadPaletteFile(file->Bytes());
        benchmark::DoNotOptimize(palette);
    }
    state.SetLabel(picture::PaletteFormatWord(format));
    state.counters["x_floor"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(dir);
}

void BM_SeriesCheck(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool throughKillFocus = state.range(1) != 0;
    const fs::path dir = bench::ScratchFolder("check");
    fs::current_path(dir);
    for (std::size_t i = 0; i < count; ++i) bench::WriteFile(Name("a", i, ".raw"), std::vector<std::uint8_t>(1024, 1));
    zelmerge::CMergeDlg dlg;
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    dlg.m_strRawName = "a";
    dlg.m_nTo = static_cast<std::uint32_t>(count - 1);
    dlg.m_nWidth = dlg.m_nHeight = 32;
    dlg.m_strZelName = "out.zel";
    dlg.Push();
    bench::Paired(
        state,
        [&] {
            for (std::size_t i = 0; i < count; ++i) {
                const int fd = ::open(Name("a", i, ".raw").c_str(), O_RDONLY);
                benchmark::DoNotOptimize(::lseek(fd, 0, SEEK_END));
                ::close(fd);
            }
        },
        [&] {
            if (throughKillFocus) {
                // The user leaves the Width edit: take, check, push.
                wnd.Focus(zelmerge::IDC_WIDTH);
                wnd.SetFocus(platform::IDOK);
            } else {
                dlg.CheckRawSeries();
            }
        },
        "x_floor");
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_Dump)->ArgNames({"images", "side"})->Args({10000, 32})->Args({10000, 64})->Args({100, 1024})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Pack)->ArgNames({"images", "side"})->Args({1000, 32})->Args({10000, 32})->Args({10000, 64})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Export)->ArgNames({"images", "side"})->Args({10000, 32})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportGif)->ArgNames({"images", "side"})->Args({1000, 64})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Import)->ArgNames({"images", "side"})->Args({10000, 32})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImportRemap)->ArgNames({"images", "side"})->Args({10000, 32})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveAfterReplace)->ArgNames({"images"})->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Tint)->ArgNames({"files"})->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SeriesCheck)->ArgNames({"files", "killfocus"})->Args({10000, 0})->Args({10000, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PaletteRead)->ArgNames({"format"})->DenseRange(0, 6);
BENCHMARK_MAIN();
