// zelview on banks of 1,000 and 100,000 images of 32 x 32, on Qt's offscreen platform: the
// time from the call that opens the file to the first frame painted, and the cost of
// scrolling one page. Opening reads the header and the table; painting decodes the cells on
// screen only, so the first frame of the large bank should cost about that of the small one.
//   bench_view              the table (medians of interleaved rounds)
//   bench_view make DIR     writes DIR/b1000.zel, DIR/b100000.zel and DIR/frames.zel
//   bench_view open FILE    opens FILE, paints one frame and ends (for a peak-memory reading)
//   bench_view edit FILE    a hundred edits of FILE in the edit model and a save beside it
//                           (for a peak-memory reading)
//   bench_view save [DIR]   Save of one delete in a bank of 100,000 images, as a user meets
//                           it: from Ctrl+S pressed in the window until another thread sees
//                           the new file renamed into place, against a copy of the file
//                           with fsync (in DIR, by default the bench folder)
//   bench_view export ZELTOOL [DIR]
//                           Export All of a bank of 100,000 images from the window (on its
//                           job thread, the window waiting in its own loop) against
//                           `ZELTOOL export` of the same bank, in DIR (by default the
//                           bench folder): medians of interleaved rounds
//   bench_view draw         a pencil drag (a brush of 8) over a 1,024 x 1,024 image shown
//                           large at 800 %: the core's work and the repaint of what changed, a
//                           move at a time; and a fill of the whole image in the core
//   bench_view strokes [DIR] 1,000 pencil strokes on one image of a bank of 100,000: memory
//                           grown against the steps' records, and Save after them against a
//                           copy of the file with fsync
//   bench_view play FILE    plays FILE (make writes DIR/frames.zel: 1,000 frames of 256 x 256,
//                           64 MiB decoded, twice the cell cache) through twice, one image
//                           large with the onion skin, and prints the cells decoded (for a
//                           peak-memory reading)
#include <QApplication>
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include <sys/inotify.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "bank/EditModel.h"
#include "bench/BenchSupport.h"
#include "testing/TestSupport.h"
#include "zelview/qt/ViewerWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A bank of `count` sprites, eight of them repeated.
void MakeBank(const std::string& path, std::size_t count) { bench::WriteFile(path, testing_support::MakeSpriteBank(count)); }

// Export All of 100,000 images from the window against zeltool's export of the same bank,
// each into a folder of its own emptied between rounds.
int MeasureExportAll(zelview::CViewerWindow& window, const std::string& zeltool, const std::filesystem::path& dir) {
    const std::string bank = (dir / "b100000.zel").string();
    MakeBank(bank, 100000);
    const std::filesystem::path out = dir / "out";
    if (!window.OpenFile(QString::fromStdString(bank), true)) return std::fprintf(stderr, "cannot open %s\n", bank.c_str()), 1;
    std::vector<double> viewer, tool;
    for (int round = 0; round < 3; ++round) {
        for (const bool fromWindow : {true, false}) {
            std::filesystem::remove_all(out);
            std::filesystem::create_directory(out);
            const auto t0 = Clock::now();
            if (fromWindow) {
                const QString report = window.ExportAll(QString::fromStdString(out.string()), "i");
                if (!report.startsWith("100,000 png files from 100,000 exported."))
                    return std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData()), 1;
            } else {
                const std::string command = "'" + zeltool + "' -C '" + out.string() + "' export '" + bank + "' --base i >/dev/null";
                if (std::system(command.c_str()) != 0) return std::fprintf(stderr, "%s failed\n", command.c_str()), 1;
            }
            (fromWindow ? viewer : tool).push_back(Ms(Clock::now() - t0));
        }
    }
    std::filesystem::remove_all(out);
    std::printf("%-48s %6.2f  (%.0f ms against %.0f ms)\n", "zelview Export All, against zeltool export", Median(viewer) / Median(tool),
                Median(viewer), Median(tool));
    return 0;
}

// Opens the file and paints the first frame; returns the milliseconds it took.
double OpenAndPaint(zelview::CViewerWindow& window, const QString& path) {
    const auto t0 = Clock::now();
    window.OpenFile(path, true);
    window.Grid()->viewport()->repaint();
    return Ms(Clock::now() - t0);
}

// When another thread sees `name` renamed into `folder`: the moment a save is in place for
// whoever watches the folder.
class CRenameWatch {
public:
    CRenameWatch(const std::string& folder, std::string name) : m_name(std::move(name)) {
        m_fd = inotify_init1(0);
        inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO);
        m_thread = std::thread([this] {
            alignas(inotify_event) char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n <= 0) return;
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (e->len > 0 && m_name == e->name) {
                        m_seen = Clock::now();
                        return;
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
        });
    }
    ~CRenameWatch() { ::close(m_fd); }
    Clock::time_point Seen() {
        m_thread.join();
        return m_seen;
    }

private:
    std::string m_name;
    int m_fd = -1;
    std::thread m_thread;
    Clock::time_point m_seen{};
};

// A plain copy of `from` to `to` through a new file beside it, with fsync and rename, through
// `bytes`, which has the file's size (a buffer made anew each time would cost its page faults).
double CopyWithFsync(const std::string& from, const std::string& to, std::vector<char>& bytes) {
    const auto t0 = Clock::now();
    const int in = ::open(from.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(::read(in, bytes.data(), bytes.size()));
    ::close(in);
    const std::string temp = to + ".tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    benchmark::DoNotOptimize(::write(out, bytes.data(), bytes.size()));
    ::fsync(out);
    ::close(out);
    ::rename(temp.c_str(), to.c_str());
    return Ms(Clock::now() - t0);
}

// Save of one delete, from Ctrl+S in the window until the file is in place, against the copy.
int MeasureSave(zelview::CViewerWindow& window, const std::filesystem::path& dir) {
    const std::string bank = (dir / "s100000.zel").string();
    MakeBank(bank, 100000);
    window.activateWindow();
    QTest::qWaitForWindowActive(&window);
    std::vector<double> saves, copies;
    std::vector<char> buffer(static_cast<std::size_t>(std::filesystem::file_size(bank)));
    const int rounds = qEnvironmentVariableIsSet("ZEL_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("ZEL_BENCH_ROUNDS") : 21;
    for (int round = 0; round < rounds; ++round) {
        copies.push_back(CopyWithFsync(bank, (dir / "copy.zel").string(), buffer));
        window.OpenFile(QString::fromStdString(bank), true);
        window.Grid()->SetCurrent(50000);
        window.DeleteSelected();
        QApplication::processEvents();
        CRenameWatch watch(dir.string(), "s100000.zel");
        const auto t0 = Clock::now();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        saves.push_back(Ms(watch.Seen() - t0));
        MakeBank(bank, 100000);  // the next round deletes from the same bank again
    }
    std::printf("%-48s %6.2f  (%.2f ms against %.2f ms)\n", "zelview Save of one delete, 100,000 images, from Ctrl+S",
                Median(saves) / Median(copies), Median(saves), Median(copies));
    return 0;
}

// The process's resident memory, in bytes.
std::uint64_t Resident() {
    std::uint64_t size = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu %lu", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// 1,000 pencil strokes by the pointer on one image of a bank of 100,000: what memory grows by,
// against what the steps' records take; then Save from Ctrl+S against a copy of the file.
int MeasureStrokes(zelview::CViewerWindow& window, const std::filesystem::path& dir) {
    const std::string bank = (dir / "d100000.zel").string();
    MakeBank(bank, 100000);
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    window.OpenFile(QString::fromStdString(bank), false);
    window.Grid()->SetCurrent(50000);
    window.Grid()->SetSingle(true);
    QApplication::processEvents();
    auto& viewer = const_cast<zelview::CViewer&>(window.Viewer());
    viewer.Drawing().SetTool(zelview::ToolId::kPencil);
    viewer.Drawing().SetColour(zelview::MouseButton::kLeft, 9);
    const auto layout = viewer.View().Layout();
    QWidget* view = window.Grid()->viewport();
    const auto point = [&](int x, int y) {
        return QPoint(static_cast<int>(layout.at.x + x * layout.zoom + layout.zoom / 2), static_cast<int>(layout.at.y + y * layout.zoom + layout.zoom / 2));
    };
    // Memory is read after the first 100 strokes, once the window's caches and the allocator
    // have settled, and after the last: the 900 strokes between are what the steps hold.
    std::uint64_t before = 0;
    for (int n = 0; n < 1000; ++n) {
        if (n == 100) before = Resident();
        // A short stroke a step, each somewhere else on the 32 x 32 image, in a colour of its own.
        const int x = n % 29, y = (n / 29) % 29;
        viewer.Drawing().SetColour(zelview::MouseButton::kLeft, static_cast<std::uint8_t>(1 + n % 250));
        QTest::mousePress(view, Qt::LeftButton, {}, point(x, y));
        for (int i = 1; i <= 3; ++i) {
            QMouseEvent move(QEvent::MouseMove, point(x + i, y + (i & 1)), view->mapToGlobal(point(x + i, y + (i & 1))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, point(x + 3, y + 1));
    }
    QApplication::processEvents();
    const std::uint64_t after = Resident();
    const std::size_t steps = window.EditDoc() ? window.EditDoc()->Model().StepsDone() : 0;
    bank::Pixels records;
    std::string why;
    window.EditDoc()->Model().ImageRecords(50000, records, why);
    std::printf("1,000 strokes on image 50,000 of 100,000: %zu steps; over the last 900, memory grew %.2f MB, their records take "
                "%.2f MB (%zu bytes a step)\n",
                steps, static_cast<double>(after - before) / 1e6, static_cast<double>(records.size() * 900) / 1e6, records.size());
    std::vector<char> buffer(static_cast<std::size_t>(std::filesystem::file_size(bank)));
    const double copy = CopyWithFsync(bank, (dir / "copy.zel").string(), buffer);
    CRenameWatch watch(dir.string(), "d100000.zel");
    const auto t0 = Clock::now();
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    const double save = Ms(watch.Seen() - t0);
    std::printf("%-48s %6.2f  (%.2f ms against %.2f ms; target 1.3)\n", "zelview Save after 1,000 strokes, from Ctrl+S", save / copy, save,
                copy);
    return steps == 1000 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "make") {
        MakeBank(std::string(argv[2]) + "/b1000.zel", 1000);
        MakeBank(std::string(argv[2]) + "/b100000.zel", 100000);
        std::vector<std::vector<std::uint8_t>> frames;
        for (unsigned k = 0; k < 1000; ++k) {
            std::vector<std::uint8_t> img(256 * 256, 0);
            for (std::size_t y = 0; y < 256; ++y)
                for (std::size_t x = (k + y) % 64; x < 192 + (k + y) % 64; ++x)
                    img[y * 256 + x] = static_cast<std::uint8_t>(1 + (x + k) % 250);
            frames.push_back(std::move(img));
        }
        bench::WriteFile(std::string(argv[2]) + "/frames.zel", testing_support::MakeBank(256, 256, frames));
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "edit") {
        // Replaced images' old records stay in the file; the new ones are held as pixels.
        bank::CEditModel model;
        std::string error;
        if (!model.Open(argv[2], error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        for (std::uint64_t k = 0; k < 100; ++k) {
            const auto at = (k * 997) % model.Count();
            if (k % 4 == 3) model.Delete(at, at);
            else if (k % 4 == 2) model.Move(at, at, 0);
            else model.Replace(at, bank::Pixels(std::size_t{model.Width()} * model.Height(), static_cast<std::uint8_t>(k)));
        }
        const std::string out = std::string(argv[2]) + ".saved";
        const bool saved = model.Save(out, error);
        std::filesystem::remove(out);
        if (!saved) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    zelview::CViewerWindow window;
    window.resize(1024, 768);
    window.show();
    QApplication::processEvents();
    // The recent files the window remembers are the benchmark's: none is left behind.
    const auto forget = [] {
        QSettings settings;
        settings.clear();
        settings.sync();
        QFile::remove(settings.fileName());
    };
    if (argc == 2 && std::string(argv[1]) == "draw") {
        const std::filesystem::path dir = bench::ScratchFolder("draw");
        const std::string path = (dir / "big.zel").string();
        bench::WriteFile(path, testing_support::MakeBank(1024, 1024, {std::vector<std::uint8_t>(1024 * 1024, 1)}));
        window.resize(1400, 1300);
        QApplication::processEvents();
        window.OpenFile(QString::fromStdString(path), false);
        window.Grid()->SetSingle(true);
        QApplication::processEvents();
        window.Grid()->UpdateScrollBars();
        auto& viewer = const_cast<zelview::CViewer&>(window.Viewer());
        viewer.Drawing().SetTool(zelview::ToolId::kPencil);
        viewer.Drawing().SetBrush({8, zelview::BrushShape::kSquare});
        viewer.Drawing().SetColour(zelview::MouseButton::kLeft, 9);
        // At 800 %, the middle of the image in sight.
        viewer.View().SetLargeZoom(8);
        window.Grid()->viewport()->update();
        QApplication::processEvents();
        const auto layout = viewer.View().Layout();
        QWidget* view = window.Grid()->viewport();
        // As a hand drags over the window: a few of its pixels a move, to and fro.
        const auto point = [&](int n) { return QPoint(100 + (n * 6) % 1100, 100 + n * 2); };
        QTest::mousePress(view, Qt::LeftButton, {}, point(0));
        std::vector<double> moves;
        for (int n = 1; n <= 400; ++n) {
            const QPoint to = point(n);
            const auto t0 = Clock::now();
            QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            QApplication::processEvents();  // what the move invalidated, painted now
            moves.push_back(Ms(Clock::now() - t0));
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, point(400));
        if (!window.EditDoc() || window.EditDoc()->Model().StepsDone() != 1)
            return std::fprintf(stderr, "the drag drew nothing (zoom %d, %s)\n", layout.zoom, window.EditDoc() ? "edited" : "not for editing"), 1;
        std::vector<double> fills;
        for (int n = 0; n < 9; ++n) {
            zelview::CDrawing drawing;
            drawing.SetTool(zelview::ToolId::kFill);
            zelview::Raster image{1024, 1024, std::vector<std::uint8_t>(1024 * 1024, static_cast<std::uint8_t>(n % 2))};
            const auto t0 = Clock::now();
            drawing.Press(0, std::move(image), 512, 512, zelview::MouseButton::kLeft, {});
            fills.push_back(Ms(Clock::now() - t0));
        }
        std::printf("pencil move, brush 8, 1,024 x 1,024 at %d00 %%: %.3f ms median, %.3f ms at the 95th (target 2 ms)\n", layout.zoom,
                    Median(moves), [&] {
                        std::sort(moves.begin(), moves.end());
                        return moves[moves.size() * 95 / 100];
                    }());
        std::printf("fill of 1,024 x 1,024 in the core: %.3f ms median (target 10 ms)\n", Median(fills));
        while (window.EditDoc()->Model().CanUndo()) window.EditDoc()->Model().Undo();
        std::filesystem::remove_all(dir);
        forget();
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "play") {
        window.OpenFile(QString::fromLocal8Bit(argv[2]), true);
        for (QAction* a : window.findChildren<QAction*>())
            if (a->text() == "&Onion Skin") a->setChecked(true);
        window.TogglePlay();
        window.TogglePlay();  // paused: the frames are stepped here, as fast as they paint
        for (int n = 0; n < 2000; ++n) {
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(window.Grid(), &right);
            window.Grid()->viewport()->repaint();
        }
        std::printf("%llu cells decoded for 2,000 frames shown; cache of %zu MiB\n",
                    static_cast<unsigned long long>(window.Grid()->Cache().Decoded()), window.Grid()->Cache().Budget() >> 20);
        forget();
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "strokes") {
        const std::filesystem::path dir = argc == 3 ? std::filesystem::path(argv[2]) : bench::ScratchFolder("strokes");
        const int status = MeasureStrokes(window, dir);
        if (argc != 3) std::filesystem::remove_all(dir);
        forget();
        return status;
    }
    if (argc >= 2 && std::string(argv[1]) == "save") {
        const std::filesystem::path dir = argc == 3 ? std::filesystem::path(argv[2]) : bench::ScratchFolder("save");
        const int status = MeasureSave(window, dir);
        if (argc != 3) std::filesystem::remove_all(dir);
        forget();
        return status;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "export") {
        const std::filesystem::path dir = argc == 4 ? std::filesystem::path(argv[3]) : bench::ScratchFolder("export");
        const int status = MeasureExportAll(window, argv[2], dir);
        if (argc != 4) std::filesystem::remove_all(dir);
        forget();
        return status;
    }
    if (argc == 3 && std::string(argv[1]) == "open") {
        std::printf("%.2f ms\n", OpenAndPaint(window, QString::fromLocal8Bit(argv[2])));
        forget();
        return 0;
    }
    const std::filesystem::path dir = bench::ScratchFolder("view");
    const std::string small = (dir / "b1000.zel").string(), large = (dir / "b100000.zel").string();
    MakeBank(small, 1000);
    MakeBank(large, 100000);
    std::vector<double> firstSmall, firstLarge, pageSmall, pageLarge, afterDelete;
    for (int round = 0; round < 15; ++round) {
        for (const bool big : {false, true}) {
            const double ms = OpenAndPaint(window, QString::fromStdString(big ? large : small));
            (big ? firstLarge : firstSmall).push_back(ms);
            // Scrolling one page: the next screen's cells are decoded and painted.
            QScrollBar* bar = window.Grid()->verticalScrollBar();
            const auto t0 = Clock::now();
            constexpr int kPages = 10;
            for (int p = 0; p < kPages; ++p) {
                bar->setValue(bar->value() + bar->pageStep());
                window.Grid()->viewport()->repaint();
            }
            (big ? pageLarge : pageSmall).push_back(Ms(Clock::now() - t0) / kPages);
            if (big) {
                // The first frame after deleting the first image: the step, the document
                // following the model, and one frame painted again from an empty cache.
                bar->setValue(0);
                window.Grid()->SetCurrent(0);
                const auto t1 = Clock::now();
                window.DeleteSelected();
                window.Grid()->viewport()->repaint();
                afterDelete.push_back(Ms(Clock::now() - t1));
                window.EditDoc()->Model().Undo();  // nothing pending when the next round opens it
            }
        }
    }
    std::printf("%-48s %6.2f  (%.2f ms against %.2f ms)\n", "zelview first frame, 100,000 against 1,000 images",
                Median(firstLarge) / Median(firstSmall), Median(firstLarge), Median(firstSmall));
    std::printf("%-48s %6.2f ms (1,000 images: %.2f ms)\n", "zelview scroll one page, 100,000 images", Median(pageLarge),
                Median(pageSmall));
    std::printf("%-48s %6.2f  (%.2f ms against %.2f ms)\n", "zelview frame after a delete, against the first",
                Median(afterDelete) / Median(firstLarge), Median(afterDelete), Median(firstLarge));
    std::printf("cells decoded and kept: %zu\n", window.Grid()->CachedCells());
    std::filesystem::remove_all(dir);
    forget();
    return 0;
}
