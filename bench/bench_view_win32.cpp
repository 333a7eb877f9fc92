// zelview.exe's window on banks of 1,000 and 100,000 images of 32 x 32, under wine or on
// Windows: the time from the call that opens the file to the first frame painted (medians of
// fifteen interleaved rounds), and what scrolling costs in memory: the cell cache's bytes
// against its budget and the process's peak working set, after every page of the large
// bank at actual size.
//   bench_view_win32 make DIR   writes DIR/b1000.zel and DIR/b100000.zel
//   bench_view_win32 DIR        the figures for them (made in a run of their own, so that the
//                               making counts in no peak)
//   bench_view_win32 draw DIR   a pencil drag (a brush of 8) over a 1,024 x 1,024 image shown
//                               large at 800 %: the core's work and the repaint of what
//                               changed, a move at a time
// The tools' own dialog names first: windows.h then defines the same ids as macros.
#include "testing/TestSupport.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "zelview/win32/ViewerFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

double OpenAndPaint(zelview::win32::CViewerFrame& frame, const std::string& path) {
    const auto t0 = Clock::now();
    frame.Open(path);
    ::RedrawWindow(frame.Grid().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Pages at actual size: every cell of the large bank, three times what the cache holds.
constexpr int kPages = 800;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::size_t PeakKiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / 1024;
}

}  // namespace

int MeasureDraw(const std::filesystem::path& dir) {
    const std::string path = (dir / "big.zel").string();
    testing_support::WriteFile(path, testing_support::MakeBank(1024, 1024, {std::vector<std::uint8_t>(1024 * 1024, 1)}));
    zelview::win32::CViewerFrame frame;
    frame.ask = [](const std::string&, UINT) { return IDNO; };
    if (!frame.Create(SW_SHOWNORMAL) || !frame.Open(path)) return std::fprintf(stderr, "no window\n"), 1;
    ::MoveWindow(frame.Handle(), 0, 0, 1400, 1100, TRUE);
    Pump();
    const HWND grid = frame.Grid().Handle();
    ::SendMessageW(grid, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    auto& viewer = frame.Viewer();
    viewer.Drawing().SetTool(zelview::ToolId::kPencil);
    viewer.Drawing().SetBrush({8, zelview::BrushShape::kSquare});
    viewer.Drawing().SetColour(zelview::MouseButton::kLeft, 9);
    viewer.View().SetLargeZoom(8);
    ::RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // As a hand drags over the window: a few of its pixels a move, to and fro.
    const auto point = [](int n) { return MAKELPARAM(100 + (n * 6) % 1100, 100 + n * 2); };
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, point(0));
    std::vector<double> moves;
    for (int n = 1; n <= 400; ++n) {
        const auto t0 = Clock::now();
        ::SendMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, point(n));  // invalidates what changed and paints it
        moves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    ::SendMessageW(grid, WM_LBUTTONUP, 0, point(400));
    Pump();
    if (!frame.Viewer().EditDoc() || frame.Viewer().EditDoc()->Model().StepsDone() != 1)
        return std::fprintf(stderr, "the drag drew nothing (%s, zoom %d, %s)\n", frame.Viewer().EditDoc() ? "edited" : "not for editing",
                            frame.Viewer().View().Layout().zoom, frame.Grid().Single() ? "large" : "the grid"),
               1;
    std::vector<double> sorted = moves;
    std::sort(sorted.begin(), sorted.end());
    std::printf("zelview.exe pencil move, brush 8, 1,024 x 1,024 at %d00 %%: %.3f ms median, %.3f ms at the 95th (target 2 ms)\n",
                frame.Viewer().View().Layout().zoom, Median(moves), sorted[sorted.size() * 95 / 100]);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return std::fprintf(stderr, "usage: bench_view_win32 [make|draw] DIR\n"), 2;
    if (std::string(argv[1]) == "draw") return argc < 3 ? 2 : MeasureDraw(argv[2]);
    const bool make = std::string(argv[1]) == "make";
    if (make && argc < 3) return std::fprintf(stderr, "usage: bench_view_win32 make DIR\n"), 2;
    const std::filesystem::path dir = argv[make ? 2 : 1];
    const std::string small = (dir / "b1000.zel").string(), large = (dir / "b100000.zel").string();
    if (make) {
        testing_support::WriteFile(small, testing_support::MakeSpriteBank(1000));
        testing_support::WriteFile(large, testing_support::MakeSpriteBank(100000));
        return 0;
    }
    zelview::win32::CViewerFrame frame;
    frame.ask = [](const std::string& text, UINT) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return IDNO;
    };
    if (!frame.Create(SW_SHOWNORMAL)) return std::fprintf(stderr, "no window\n"), 1;
    Pump();
    OpenAndPaint(frame, small);  // the first open of all pays for what is made once
    const std::size_t smallPeak = PeakKiB();
    std::vector<double> ms[2];
    for (int round = 0; round < 15; ++round)
        for (int which = 0; which < 2; ++which) {
            ms[which].push_back(OpenAndPaint(frame, which == 0 ? small : large));
            Pump();
        }
    // Page after page of the large bank, as a user scrolling on: far more cells than the
    // cache holds.
    frame.Open(large);
    frame.Command(zelview::CommandId::kActualSize);
    for (int page = 0; page < kPages; ++page) {
        const int before = frame.Grid().Top();
        ::SendMessageW(frame.Grid().Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
        ::RedrawWindow(frame.Grid().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        if (frame.Grid().Top() == before) break;
    }
    Pump();
    const double a = Median(ms[0]), b = Median(ms[1]);
    std::printf("zelview.exe, first frame of 100,000 images against 1,000: %.2f (%.2f ms against %.2f ms; target <= 1.2)\n", b / a,
                b, a);
    std::printf("zelview.exe, the pages of 100,000 images scrolled at actual size: %llu cells read, cell cache %zu KiB of its %zu KiB budget; peak working set "
                "%zu KiB (%zu KiB after the first bank of 1,000)\n",
                static_cast<unsigned long long>(frame.Grid().Cache().Decoded()), frame.Grid().Cache().Held() / 1024, frame.Grid().Cache().Budget() / 1024, PeakKiB(), smallPeak);
    return 0;
}
