// zelview's Win32 window in its own thread's message loop, driven as a user drives it: keys
// through the accelerators the command table gives, menu commands as WM_COMMAND, and the
// screen read back from the window's device context. Under wine these run in an Xvfb.
// The tools' own dialog names first: windows.h then defines the same ids as macros.
#include "bank/EditModel.h"
#include "convert/Export.h"
#include "convert/Recolour.h"
#include "tool/Series.h"
#include "tool/Version.h"
#include "testing/StepHold.h"
#include "testing/TestSupport.h"

#include "zelview/win32/ViewerFrame.h"

#include <commctrl.h>
#include <windowsx.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "picture/PaletteFormats.h"
#include "picture/Png.h"

#include "platform/win32/Utf16.h"
#include "zelview/core/Commands.h"
#include "zelview/core/Marking.h"
#include "zelview/core/StatusWords.h"
#include "zelview/win32/CyclingDialog.h"
#include "zelview/win32/DialogParts.h"
#include "zelview/win32/Fields.h"
#include "zelview/win32/HelpWindows.h"
#include "zelview/win32/FolderWatch.h"
#include "zelview/win32/Register.h"

namespace {

using namespace testing_support;
using zelview::CommandId;
using zelview::win32::CViewerFrame;
using zelview::win32::kCommandBase;

const std::string kSamples = ZEL_SAMPLES_DIR "/";

std::wstring TextOf(HWND hwnd);

// Every message waiting, through the accelerators as the program's loop takes them.
void Pump(CViewerFrame& frame) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        if (frame.Handle() && ::TranslateAcceleratorW(frame.Handle(), frame.Accelerators(), &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void Send(CViewerFrame& frame, CommandId id) {
    ::SendMessageW(frame.Handle(), WM_COMMAND, kCommandBase + static_cast<WPARAM>(id), 0);
    Pump(frame);
}

// A key pressed on the grid, as the keyboard would post it.
void Press(CViewerFrame& frame, WPARAM key) {
    ::PostMessageW(frame.Grid().Handle(), WM_KEYDOWN, key, 1);
    ::PostMessageW(frame.Grid().Handle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Pump(frame);
}

// Each window test starts with no settings and leaves none, as on Linux: what one test turns
// on (the onion skin, index 0 as a colour) would else be the next one's start.
struct CleanSettings {
    static std::filesystem::path File() {
        wchar_t appData[MAX_PATH] = L"";
        const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
        return n == 0 || n >= MAX_PATH ? std::filesystem::path() : std::filesystem::path(appData) / L"zeltools" / L"zelview.ini";
    }
    CleanSettings() { Remove(); }
    ~CleanSettings() { Remove(); }
    static void Remove() {
        std::error_code ec;
        if (!File().empty()) std::filesystem::remove(File(), ec);
    }
};

// A window with the sample palette and a copy of the sample bank, named `name`.
struct Shown {
    explicit Shown(const std::string& name) {
        std::filesystem::copy_file(kSamples + "sprites.zel", std::filesystem::u8path(name));
        frame.Viewer().SetClock(clock);
        frame.ask = [this](const std::string& text, UINT) {
            asked.push_back(text);
            return answer;
        };
        frame.askQuestion = [this](const zelview::Question& question) {
            asked.push_back(question.text);
            return choice;
        };
        EXPECT_TRUE(frame.Create(SW_SHOWNORMAL));
        EXPECT_TRUE(frame.LoadPalette(kSamples + "game.pal"));
        EXPECT_TRUE(frame.Open(name));
        Pump(frame);
    }
    CleanSettings clean;
    // The viewer's time, moved by hand: nothing a test checks waits on the real clock.
    zelview::CManualClock clock;
    CViewerFrame frame;
    std::vector<std::string> asked;
    int answer = IDCANCEL;
    std::size_t choice = 99;  // a question's answer by its place: none, its cancel
};

// The images from ... to of `bank` deleted and the bank saved, as zeltool's delete does it
// (one step of the edit model, one save); its bytes.
Bytes Deleted(const std::string& bank, std::uint64_t from, std::uint64_t to) {
    bank::CEditModel model;
    std::string error;
    EXPECT_TRUE(model.Open(bank, error)) << error;
    EXPECT_TRUE(model.Delete(from, to));
    EXPECT_TRUE(model.Save(bank, error)) << error;
    return ReadFile(bank);
}

Bytes ZeltoolDelete(const std::string& bank, std::uint64_t from, std::uint64_t to) {
    std::filesystem::copy_file(kSamples + "sprites.zel", bank);
    return Deleted(bank, from, to);
}

// A cell's pixels on screen are the palette's colours of its indices; index 0 shows the
// checkerboard under it, or its own colour once Index 0 as Colour is on.
TEST(ZelviewWindow, ACellShowsThePalettesColours) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const zelview::CDocument& doc = *f.Viewer().Document();
    ASSERT_GT(doc.Count(), 0u);
    const zelview::Cell cell = doc.Read(0);
    ASSERT_TRUE(cell.fault.empty());
    const picture::Palette& palette = f.Viewer().Palette();
    RECT client{};
    ::GetClientRect(f.Grid().Handle(), &client);
    const zelview::CGrid grid = f.Grid().Grid();
    const auto [ox, oy] = grid.Origin(0, client.right);
    const int z = f.Grid().Zoom() * f.Grid().Scale();
    const auto screen = [&](std::uint32_t x, std::uint32_t y) {
        ::RedrawWindow(f.Grid().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const HDC dc = ::GetDC(f.Grid().Handle());
        const COLORREF c = ::GetPixel(dc, static_cast<int>(ox) + static_cast<int>(x) * z + z / 2,
                                      static_cast<int>(oy) - f.Grid().Top() + static_cast<int>(y) * z + z / 2);
        ::ReleaseDC(f.Grid().Handle(), dc);
        return c;
    };
    std::optional<std::pair<std::uint32_t, std::uint32_t>> coloured, background;
    for (std::uint32_t y = 0; y < doc.CellHeight(); ++y)
        for (std::uint32_t x = 0; x < doc.CellWidth(); ++x) {
            const std::uint8_t index = cell.pixels[std::size_t{y} * doc.CellWidth() + x];
            if (index != 0 && !coloured) coloured = {{x, y}};
            if (index == 0 && !background) background = {{x, y}};
        }
    ASSERT_TRUE(coloured && background) << "the sample's first image has both";
    const std::size_t index = cell.pixels[std::size_t{coloured->second} * doc.CellWidth() + coloured->first];
    const COLORREF want = RGB(palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]);
    EXPECT_EQ(screen(coloured->first, coloured->second), want) << "index " << index;
    const COLORREF under = screen(background->first, background->second);
    EXPECT_TRUE(under == RGB(0xCC, 0xCC, 0xCC) || under == RGB(0x99, 0x99, 0x99)) << std::hex << under;
    Send(f, CommandId::kIndexZeroAsColour);
    EXPECT_EQ(screen(background->first, background->second), RGB(palette[0], palette[1], palette[2]));
    // The status bar names the pixel under the pointer by the core's words.
    const LPARAM at = MAKELPARAM(static_cast<int>(ox) + static_cast<int>(coloured->first) * z + z / 2,
                                 static_cast<int>(oy) - f.Grid().Top() + static_cast<int>(coloured->second) * z + z / 2);
    ::SendMessageW(f.Grid().Handle(), WM_MOUSEMOVE, 0, at);
    const std::string status = platform::win32::Narrow(f.StatusText());
    EXPECT_NE(status.find("index " + std::to_string(index) + " = "), std::string::npos) << status;
}

// Closing the window while a job runs asks the core's question: Keep Working goes on; Cancel
// It and Close cancels the job, and the window closes once the job has ended.
TEST(ZelviewWindow, ClosingDuringAJobAsksToCancelIt) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const HWND hwnd = f.Handle();
    CStepHold hold(1);
    f.Viewer().Job().SetStepHook(std::ref(hold));
    static CViewerFrame* frame = nullptr;
    static CStepHold* held = nullptr;
    static Shown* shown = nullptr;
    frame = &f;
    held = &hold;
    shown = &s;
    // Inside the job's wait, as the user would: close, answer, close again, answer.
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        held->WaitHeld();
        shown->choice = zelview::kKeepWorking;
        ::SendMessageW(frame->Handle(), WM_CLOSE, 0, 0);
        EXPECT_FALSE(frame->Viewer().Job().CancelAsked());
        EXPECT_TRUE(::IsWindow(frame->Handle()));
        shown->choice = zelview::kCancelAndClose;
        ::SendMessageW(frame->Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(frame->Viewer().Job().CancelAsked());
        EXPECT_TRUE(::IsWindow(frame->Handle())) << "open until the job has ended";
        held->Release();
    });
    const std::string report = f.ExportAll(".", "x");
    EXPECT_NE(report.find("cancelled"), std::string::npos) << report;
    ASSERT_EQ(s.asked.size(), 2u);
    EXPECT_EQ(s.asked[0].find("Exporting 1 of 8 images"), 0u) << s.asked[0];
    EXPECT_NE(s.asked[0].find("Cancel it and close the window?"), std::string::npos);
    Pump(f);
    EXPECT_FALSE(::IsWindow(hwnd)) << "closed once the job ended";
    f.Viewer().Job().SetStepHook({});
}

// Enter and a double-click show one image large, as Help says, and Escape goes back; the
// arrows then step through the images; dragging the selection onto another image moves it
// there, as one step.
TEST(ZelviewWindow, OneImageLargeAndDraggingImages) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const HWND grid = f.Grid().Handle();
    f.Viewer().Selection().SetCurrent(2);
    Press(f, VK_RETURN);
    EXPECT_TRUE(f.Grid().Single());
    Press(f, VK_RIGHT);
    EXPECT_EQ(f.Viewer().Selection().Current(), 3u) << "one image at a time";
    // The pointer over the image shown names its pixel.
    RECT client{};
    ::GetClientRect(grid, &client);
    const auto at = f.Grid().At(client.right / 2, client.bottom / 2);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->cell, 3u);
    EXPECT_EQ(at->x, 8u);
    Press(f, VK_ESCAPE);
    EXPECT_FALSE(f.Grid().Single());
    // A double-click on a cell: that image, one image large; again, back to the grid.
    const auto middleOf = [&](std::uint64_t k) {
        const zelview::CGrid g = f.Grid().Grid();
        const auto [ox, oy] = g.Origin(k, client.right);
        return MAKELPARAM(static_cast<int>(ox + g.ShownWidth() / 2), static_cast<int>(oy - f.Grid().Top() + g.ShownHeight() / 2));
    };
    ::SendMessageW(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, middleOf(5));
    EXPECT_TRUE(f.Grid().Single());
    EXPECT_EQ(f.Viewer().Selection().Current(), 5u);
    ::SendMessageW(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, middleOf(5));
    EXPECT_FALSE(f.Grid().Single());
    // Images 1 and 2 dragged onto image 6: after it, as zeltool move puts them.
    const Bytes one = f.Viewer().Document()->Read(1).pixels, two = f.Viewer().Document()->Read(2).pixels;
    f.Viewer().Selection().SelectRange(1, 2);
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, middleOf(1));
    const LPARAM onto = middleOf(6);
    ::SendMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, onto);
    ::SendMessageW(grid, WM_LBUTTONUP, 0, onto);
    Pump(f);
    ASSERT_EQ(f.Viewer().Document()->Count(), 8u);
    EXPECT_EQ(f.Viewer().Document()->Read(5).pixels, one);
    EXPECT_EQ(f.Viewer().Document()->Read(6).pixels, two);
    EXPECT_EQ(f.Viewer().Selection().Selected(), (std::vector<std::uint64_t>{5, 6}));
    Send(f, CommandId::kUndo);
    EXPECT_EQ(f.Viewer().Document()->Read(1).pixels, one) << "one step";
    // A click on a selected image without a drag makes it current, the selection as it is.
    f.Viewer().Selection().SelectRange(1, 3);
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, middleOf(2));
    ::SendMessageW(grid, WM_LBUTTONUP, 0, middleOf(2));
    EXPECT_EQ(f.Viewer().Selection().Current(), 2u);
}

// A bank opened read-only (the Open dialog's box), or one marked read-only, is shown but not
// edited: Delete does nothing, the status bar says why, and the file stays.
TEST(ZelviewWindow, AReadOnlyBankIsShownAndNotEdited) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    ASSERT_TRUE(f.Open("a.zel", true));
    EXPECT_EQ(f.Viewer().EditDoc(), nullptr);
    EXPECT_EQ(platform::win32::Narrow(f.StatusText()), "8 images (16 x 16); read-only: opened read-only");
    Press(f, VK_DELETE);
    EXPECT_EQ(f.Viewer().Document()->Count(), 8u);
    std::filesystem::permissions("a.zel", std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                              std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_TRUE(f.Open("a.zel"));
    EXPECT_EQ(f.Viewer().EditDoc(), nullptr);
    EXPECT_EQ(platform::win32::Narrow(f.StatusText()), "8 images (16 x 16); read-only: you may not write this file");
    EXPECT_EQ(ReadFile("a.zel"), ReadFile(kSamples + "sprites.zel"));
    std::filesystem::permissions("a.zel", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// The toolbar and the right-click menus are the table's commands, enabled as their menu
// items are: a toolbar button runs its command; the right button on an image not selected
// chooses it, on a selected one keeps the selection.
TEST(ZelviewWindow, ToolbarAndContextMenusComeFromTheTable) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const HWND bar = f.Toolbar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids, wanted;
    const auto count = static_cast<int>(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        ::SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        ids.push_back(b.fsStyle & BTNS_SEP ? 0 : b.idCommand);
    }
    for (const auto& id : zelview::ToolbarCommands()) wanted.push_back(id ? kCommandBase + static_cast<int>(*id) : 0);
    wanted.push_back(0);  // then the drawing tools
    for (const CommandId id : zelview::ToolButtons()) wanted.push_back(kCommandBase + static_cast<int>(id));
    EXPECT_EQ(ids, wanted);
    const auto enabled = [&](CommandId id) {
        return ::SendMessageW(bar, TB_ISBUTTONENABLED, kCommandBase + static_cast<WPARAM>(id), 0) != 0;
    };
    EXPECT_TRUE(enabled(CommandId::kDelete));
    EXPECT_FALSE(enabled(CommandId::kUndo));
    // The toolbar's Delete, as a click sends it.
    f.Viewer().Selection().SetCurrent(0);
    ::SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(kCommandBase + static_cast<WORD>(CommandId::kDelete), BN_CLICKED),
                   reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(f.Viewer().Document()->Count(), 7u);
    EXPECT_TRUE(enabled(CommandId::kUndo)) << "Undo can run now";
    // The tools' buttons: the one chosen stays pressed.
    const auto pressed = [&](CommandId id) { return ::SendMessageW(bar, TB_ISBUTTONCHECKED, kCommandBase + static_cast<WPARAM>(id), 0) != 0; };
    EXPECT_TRUE(pressed(CommandId::kToolPencil));
    ::SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(kCommandBase + static_cast<WORD>(CommandId::kToolFill), BN_CLICKED),
                   reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(f.Viewer().Drawing().Tool(), zelview::ToolId::kFill);
    EXPECT_TRUE(pressed(CommandId::kToolFill));
    EXPECT_FALSE(pressed(CommandId::kToolPencil));
    for (const bool over : {true, false}) {
        const HMENU menu = f.ContextMenu(over);
        std::vector<int> items, expected;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) items.push_back(static_cast<int>(::GetMenuItemID(menu, i)));
        for (const auto& id : zelview::ContextCommands(over)) expected.push_back(id ? kCommandBase + static_cast<int>(*id) : 0);
        EXPECT_EQ(items, expected) << over;
        ::DestroyMenu(menu);
    }
    // The right button: a selected image keeps the selection; another is chosen.
    const HWND grid = f.Grid().Handle();
    RECT client{};
    ::GetClientRect(grid, &client);
    const auto middleOf = [&](std::uint64_t k) {
        const zelview::CGrid g = f.Grid().Grid();
        const auto [ox, oy] = g.Origin(k, client.right);
        return MAKELPARAM(static_cast<int>(ox + g.ShownWidth() / 2), static_cast<int>(oy - f.Grid().Top() + g.ShownHeight() / 2));
    };
    f.Viewer().Selection().SelectRange(1, 2);
    ::SendMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, middleOf(2));
    EXPECT_EQ(f.Viewer().Selection().Selected(), (std::vector<std::uint64_t>{1, 2}));
    ::SendMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, middleOf(4));
    EXPECT_EQ(f.Viewer().Selection().Selected(), (std::vector<std::uint64_t>{4}));
}

// With nothing open, the grid says how to begin, in the core's words: it is not a blank; a
// file that is no bank is refused with the bank check's words, and nothing opens.
TEST(ZelviewWindow, AnEmptyWindowSaysHowToBeginAndNoBankIsRefused) {
    TempDir dir;
    CleanSettings clean;
    CViewerFrame f;
    std::vector<std::string> told;
    f.ask = [&](const std::string& text, UINT) {
        told.push_back(text);
        return IDOK;
    };
    ASSERT_TRUE(f.Create(SW_SHOWNORMAL));
    Pump(f);
    const HWND grid = f.Grid().Handle();
    ::RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r{};
    ::GetClientRect(grid, &r);
    const HDC dc = ::GetDC(grid);
    int drawn = 0;
    for (int y = 0; y < r.bottom; y += 2)
        for (int x = 0; x < r.right; x += 2) drawn += ::GetPixel(dc, x, y) != RGB(0xFF, 0xFF, 0xFF);
    ::ReleaseDC(grid, dc);
    EXPECT_GT(drawn, 50) << "words are painted";
    const std::string text = "Hello, this is a text file that pretends to be a bank.\nMore lines here\n";
    WriteFile("text.zel", Bytes(text.begin(), text.end()));
    EXPECT_FALSE(f.Open("text.zel"));
    EXPECT_EQ(f.Viewer().Document(), nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Invalid file format: the header says 1,819,043,144 bytes, the file has 71"), std::string::npos) << told[0];
}

// The palette edited from the panel as a user does: a drag with each answer, a colour changed
// through the colour dialog (shown live) and saved, a ramp, and undo; the bank stays as it was.
TEST(ZelviewWindow, ThePaletteIsEditedFromItsPanel) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const Bytes original = ReadFile("a.zel");
    const HWND panel = f.Swatches().Handle();
    const auto middle = [&](unsigned index) {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (f.Swatches().IndexAt(x, y) == index && f.Swatches().IndexAt(x + 5, y + 5) == index) return MAKELPARAM(x + 5, y + 5);
        return MAKELPARAM(0, 0);
    };
    const auto colour = [&](std::size_t i) {
        const auto& p = f.Viewer().Palette();
        return std::array<int, 3>{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    };
    const auto drag = [&](unsigned from, unsigned onto) {
        ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, middle(from));
        ::SendMessageW(panel, WM_LBUTTONUP, 0, middle(onto));
        Pump(f);
    };
    const auto was1 = colour(1), was3 = colour(3);
    // Keeping the picture: the bank's images look the same, the bank is changed.
    s.choice = zelview::kKeepPicture;
    drag(1, 3);
    EXPECT_EQ(colour(3), was1);
    EXPECT_TRUE(f.Viewer().EditDoc()->Model().Modified());
    f.Command(CommandId::kUndo);
    EXPECT_EQ(colour(1), was1);
    EXPECT_FALSE(f.Viewer().EditDoc()->Model().Modified());
    // Keeping the indices: only the palette changes.
    s.choice = zelview::kKeepIndices;
    drag(1, 3);
    EXPECT_EQ(colour(3), was1);
    EXPECT_FALSE(f.Viewer().EditDoc()->Model().Modified());
    f.Command(CommandId::kUndo);
    EXPECT_EQ(colour(3), was3);
    // The colour dialog over entry 2 (a double-click): its colour shows at once, OK keeps it.
    bool sawLive = false;
    f.askColour = [&](std::size_t entry, const std::function<void(std::array<std::uint8_t, 3>)>& show) {
        EXPECT_EQ(entry, 2u);
        show({0x12, 0x34, 0x56});
        sawLive = f.Viewer().ShownPalette()[3 * 2] == 0x12;
        return std::optional<std::array<std::uint8_t, 3>>(std::array<std::uint8_t, 3>{0x12, 0x34, 0x56});
    };
    ::SendMessageW(panel, WM_LBUTTONDBLCLK, MK_LBUTTON, middle(2));
    Pump(f);
    EXPECT_TRUE(sawLive);
    EXPECT_EQ(colour(2), (std::array<int, 3>{0x12, 0x34, 0x56}));
    // A ramp over 2 ... 6 chosen with Shift, then undone.
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, middle(2));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, middle(2));
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, middle(6));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, middle(6));
    const auto was4 = colour(4);
    f.Command(CommandId::kRampSrgb);
    EXPECT_NE(colour(4), was4);
    f.Command(CommandId::kUndo);
    EXPECT_EQ(colour(4), was4);
    // Saved as a GIMP palette beside the bank; the bank is as it was.
    const std::string saved = (std::filesystem::current_path() / "game.gpl").string();
    ASSERT_EQ(f.Viewer().SavePaletteTo(saved, picture::PaletteFormat::kGimp, [](const zelview::Question&) { return zelview::kKeepTheirs; }, s.asked.emplace_back()),
              zelview::CViewer::Saved::kWritten);
    const auto read = picture::ReadPaletteFile(ReadFile("game.gpl"));
    ASSERT_TRUE(read.palette) << read.error;
    EXPECT_EQ(read.palette->colours[3 * 2 + 1], 0x34);
    EXPECT_EQ(ReadFile("a.zel"), original);
}

// The palette panel shows each entry's colour; the pointer over a swatch says its index and
// fades every other index in the grid, as the core's MarkedPalette gives it.
TEST(ZelviewWindow, ThePalettePanelShowsAndMarksAnIndex) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const picture::Palette& palette = f.Viewer().Palette();
    const HWND panel = f.Swatches().Handle();
    const auto pixel = [](HWND hwnd, int x, int y) {
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const HDC dc = ::GetDC(hwnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(hwnd, dc);
        return c;
    };
    // A swatch's middle: find it by the pane's own geometry.
    const auto middle = [&](unsigned index) {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (f.Swatches().IndexAt(x, y) == index && f.Swatches().IndexAt(x + 5, y + 5) == index) return POINT{x + 5, y + 5};
        return POINT{-1, -1};
    };
    const zelview::Cell cell = f.Viewer().Document()->Read(0);
    const std::uint32_t w = f.Viewer().Document()->CellWidth();
    std::size_t at = 0;
    while (at < cell.pixels.size() && cell.pixels[at] == 0) ++at;
    ASSERT_LT(at, cell.pixels.size());
    const unsigned index = cell.pixels[at];
    const POINT sw = middle(index);
    ASSERT_GE(sw.x, 0);
    EXPECT_EQ(pixel(panel, sw.x, sw.y), RGB(palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]));
    // Over another index's swatch: this index's pixels fade.
    const unsigned other = index == 1 ? 2 : 1;
    const POINT ow = middle(other);
    ::SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(ow.x, ow.y));
    EXPECT_EQ(platform::win32::Narrow(f.StatusText()), zelview::SwatchText(palette, other));
    RECT client{};
    ::GetClientRect(f.Grid().Handle(), &client);
    const auto [ox, oy] = f.Grid().Grid().Origin(0, client.right);
    const int z = f.Grid().Zoom() * f.Grid().Scale();
    const picture::Palette faded = zelview::MarkedPalette(palette, other);
    EXPECT_EQ(pixel(f.Grid().Handle(), static_cast<int>(ox) + static_cast<int>(at % w) * z + z / 2,
                    static_cast<int>(oy) - f.Grid().Top() + static_cast<int>(at / w) * z + z / 2),
              RGB(faded[3 * index], faded[3 * index + 1], faded[3 * index + 2]));
}

// Delete (its key, through the accelerators), then Save, gives the bank `zeltool delete`
// writes; Delete, Undo, then Save gives the original bytes.
TEST(ZelviewWindow, DeleteSaveAndUndoSaveMatchZeltool) {
    TempDir dir;
    {
        Shown s("a.zel");
        CViewerFrame& f = s.frame;
        f.Viewer().Selection().SetCurrent(1);
        Press(f, VK_DELETE);
        EXPECT_EQ(f.Viewer().Document()->Count(), 7u);
        EXPECT_NE(platform::win32::WindowText(f.Handle()).find("a.zel *"), std::string::npos) << "the title marks the edit";
        Send(f, CommandId::kSave);
        EXPECT_EQ(ReadFile("a.zel"), ZeltoolDelete("b.zel", 1, 1));
        EXPECT_EQ(platform::win32::WindowText(f.Handle()).find("*"), std::string::npos) << "saved";
        EXPECT_EQ(f.Viewer().Document()->Read(1).pixels, zelview::CDocument::Open("b.zel", *std::make_unique<std::string>())->Read(1).pixels)
            << "the saved file is the one shown";
        EXPECT_TRUE(s.asked.empty()) << s.asked.front();
        // Undo goes on across the save, as on Linux: the version opened was kept aside.
        ASSERT_TRUE(f.Viewer().CanRun(CommandId::kUndo));
        Send(f, CommandId::kUndo);
        EXPECT_EQ(f.Viewer().Document()->Count(), 8u);
        Send(f, CommandId::kSave);
        EXPECT_EQ(ReadFile("a.zel"), ReadFile(kSamples + "sprites.zel"));
    }
    {
        Shown s("c.zel");
        CViewerFrame& f = s.frame;
        f.Viewer().Selection().SetCurrent(3);
        Press(f, VK_DELETE);
        Send(f, CommandId::kUndo);
        EXPECT_EQ(f.Viewer().Document()->Count(), 8u);
        Send(f, CommandId::kSave);
        EXPECT_EQ(ReadFile("c.zel"), ReadFile(kSamples + "sprites.zel"));
        EXPECT_TRUE(s.asked.empty()) << s.asked.front();
    }
}

// A name outside any code page opens, is edited and saved under the same name.
TEST(ZelviewWindow, ANameOutsideTheCodePageOpensAndSaves) {
    TempDir dir;
    const std::string name = "b\xC3\xA4nk_\xE6\x97\xA5\xE6\x9C\xAC_\xD0\xB6.zel";  // bänk_日本_ж.zel
    Shown s(name);
    CViewerFrame& f = s.frame;
    ASSERT_NE(f.Viewer().Document(), nullptr);
    EXPECT_EQ(f.Viewer().Document()->Count(), 8u);
    EXPECT_NE(platform::win32::WindowText(f.Handle()).find(name), std::string::npos);
    f.Viewer().Selection().SetCurrent(0);
    Send(f, CommandId::kDelete);
    Send(f, CommandId::kSave);
    EXPECT_EQ(ReadFile(std::filesystem::u8path(name)), ZeltoolDelete("c.zel", 0, 0));
    // Open Recent keeps the name as it is: the settings file is UTF-16, and holds it whole.
    const std::string full = zelview::CSettings::FullPath(name);
    ASSERT_FALSE(f.Settings().Recent().empty());
    EXPECT_EQ(f.Settings().Recent().front(), full);
    const Bytes ini = ReadFile(f.Store().File());
    ASSERT_GE(ini.size(), 2u);
    EXPECT_EQ(ini[0], 0xFF);
    EXPECT_EQ(ini[1], 0xFE);
    const std::wstring wide = platform::win32::Widen(full);
    std::wstring text((ini.size() - 2) / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<wchar_t>(ini[2 + 2 * i] | (ini[3 + 2 * i] << 8));
    EXPECT_NE(text.find(wide), std::wstring::npos) << "the name is in the file, whole";
}

// Closing with an edit asks the core's question: Cancel keeps the window and the edit, No
// closes it and leaves the bank as it was.
TEST(ZelviewWindow, ClosingAnEditedBankAsks) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    Send(f, CommandId::kDelete);
    s.choice = zelview::kKeepEditing;
    ::SendMessageW(f.Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "Save the changes to a.zel?");
    ASSERT_NE(f.Handle(), nullptr) << "Cancel keeps the window";
    s.choice = zelview::kDontSave;
    ::SendMessageW(f.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(f.Handle(), nullptr);
    EXPECT_EQ(ReadFile("a.zel"), ReadFile(kSamples + "sprites.zel"));
}

// The menus are the command table's: one per menu, each command with its first key, each
// enabled exactly when the core can run it.
TEST(ZelviewWindow, MenusComeFromTheCommandTable) {
    TempDir dir;
    Shown s("a.zel");
    const HMENU bar = ::GetMenu(s.frame.Handle());
    ASSERT_EQ(::GetMenuItemCount(bar), static_cast<int>(zelview::Menus().size()));
    for (const zelview::Command& c : zelview::Commands()) {
        wchar_t text[256] = L"";
        const auto item = static_cast<UINT>(kCommandBase + static_cast<UINT>(c.id));
        ASSERT_GT(::GetMenuStringW(bar, item, text, 256, MF_BYCOMMAND), 0) << c.text;
        std::string want = c.text;
        if (!c.keys.empty()) want += std::string("\t") + c.keys.front();
        if (c.id != CommandId::kUndo && c.id != CommandId::kRedo) {
            EXPECT_EQ(platform::win32::Narrow(text), want);
        }
    }
    // Each popup as it opens.
    for (int m = 0; m < ::GetMenuItemCount(bar); ++m)
        ::SendMessageW(s.frame.Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(::GetSubMenu(bar, m)), m);
    const auto state = [&](CommandId id) { return ::GetMenuState(bar, kCommandBase + static_cast<UINT>(id), MF_BYCOMMAND); };
    // Every item enabled exactly when the core can run its command now.
    for (const zelview::Command& c : zelview::Commands())
        EXPECT_EQ((state(c.id) & MF_GRAYED) != 0, !s.frame.Viewer().CanRun(c.id)) << c.text;
    EXPECT_TRUE(state(CommandId::kUndo) & MF_GRAYED) << "nothing to undo yet";
    EXPECT_FALSE(state(CommandId::kDelete) & MF_GRAYED);
}

// The clipboard's bytes of a registered format.
Bytes ClipboardBytes(UINT format) {
    Bytes bytes;
    if (!::OpenClipboard(nullptr)) return bytes;
    if (const HANDLE data = ::GetClipboardData(format)) {
        const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(data));
        if (p) bytes.assign(p, p + ::GlobalSize(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return bytes;
}

// Copy puts our indexed PNG under "PNG" with the image's exact indices, and an 8-bit DIB in
// the palette; a PNG put there by another program is pasted in after the selection, and so
// is a DIB alone.
TEST(ZelviewWindow, CopyAndPasteThroughTheClipboard) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    f.Viewer().Selection().SetCurrent(2);
    Send(f, CommandId::kCopy);
    const Bytes png = ClipboardBytes(::RegisterClipboardFormatW(zelview::win32::kPngClipboardFormat));
    picture::PngPicture copied;
    std::string why;
    ASSERT_TRUE(picture::ReadPng(png, {}, copied, why)) << why;
    EXPECT_FALSE(copied.colour);
    EXPECT_EQ(copied.samples, f.Viewer().Document()->Read(2).pixels);
    const Bytes dib = ClipboardBytes(CF_DIB);
    ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biWidth, static_cast<LONG>(copied.width));
    // Another picture onto the clipboard, in the palette's colours: image 5's pixels.
    const Bytes pixels = f.Viewer().Document()->Read(5).pixels;
    Bytes other;
    ASSERT_TRUE(picture::WriteIndexedPng(pixels, copied.width, copied.height, f.Viewer().Palette(), true, other));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, other.size());
    std::memcpy(::GlobalLock(memory), other.data(), other.size());
    ::GlobalUnlock(memory);
    ::SetClipboardData(::RegisterClipboardFormatW(zelview::win32::kPngClipboardFormat), memory);
    ::CloseClipboard();
    Send(f, CommandId::kPaste);
    ASSERT_EQ(f.Viewer().Document()->Count(), 9u);
    EXPECT_EQ(f.Viewer().Document()->Read(3).pixels, pixels) << "after the selected image 2";
    // A DIB alone (as a program that writes no PNG leaves it): image 6's, pasted after the
    // selection.
    const Bytes six = f.Viewer().Document()->Read(6).pixels;
    f.Viewer().Selection().SetCurrent(6);
    Send(f, CommandId::kCopy);
    const Bytes only = ClipboardBytes(CF_DIB);
    ASSERT_FALSE(only.empty());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const HGLOBAL alone = ::GlobalAlloc(GMEM_MOVEABLE, only.size());
    std::memcpy(::GlobalLock(alone), only.data(), only.size());
    ::GlobalUnlock(alone);
    ::SetClipboardData(CF_DIB, alone);
    ::CloseClipboard();
    Send(f, CommandId::kPaste);
    ASSERT_EQ(f.Viewer().Document()->Count(), 10u) << (s.asked.empty() ? std::string("nothing said") : s.asked.back());
    EXPECT_EQ(f.Viewer().Document()->Read(7).pixels, six);
    EXPECT_TRUE(s.asked.empty()) << s.asked.front();
}

// Edit in Paint Program with a stand-in that changes a pixel: its save in place, then its
// save by rename, are each taken back as one step; the folder goes with the bank.
TEST(ZelviewWindow, EachPaintProgramSaveIsAStep) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    f.Viewer().Selection().SetCurrent(4);
    const Bytes before = f.Viewer().Document()->Read(4).pixels;
    std::optional<std::string> picture;
    for (const char* mode : {"inplace", "rename"}) {
        SCOPED_TRACE(mode);
        f.Settings().SetPaintCommand(std::string("\"") + ZEL_PAINT_STAND_IN + "\" " + mode + " %f");
        const Bytes shown = f.Viewer().Document()->Read(4).pixels;
        picture = f.EditInPaintProgram();
        ASSERT_TRUE(picture);
        // The stand-in runs on its own; its save is seen within the folder's watch.
        for (int tries = 0; tries < 400 && f.Viewer().Document()->Read(4).pixels == shown; ++tries) {
            ::Sleep(50);
            Pump(f);
        }
        const Bytes now = f.Viewer().Document()->Read(4).pixels;
        ASSERT_NE(now, shown) << "the save was taken back";
        EXPECT_EQ(now[0], shown[0] == 1 ? 2 : 1);
        EXPECT_TRUE(std::equal(now.begin() + 1, now.end(), shown.begin() + 1));
    }
    Send(f, CommandId::kUndo);
    Send(f, CommandId::kUndo);
    EXPECT_EQ(f.Viewer().Document()->Read(4).pixels, before);
    EXPECT_FALSE(f.Viewer().CanRun(CommandId::kUndo)) << "two steps, one for each save: " << f.Viewer().TextOf(CommandId::kUndo);
    f.Settings().SetPaintCommand("");
    Send(f, CommandId::kDelete);
    s.choice = zelview::kDontSave;
    ::SendMessageW(f.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(*picture).parent_path())) << "the folder is removed on close";
    EXPECT_TRUE(s.asked.size() == 1) << "only the close question";
}

// Files dropped from Explorer, as WM_DROPFILES brings them: at client point `at` of the frame.
void Drop(CViewerFrame& frame, const std::vector<std::string>& files, POINT at, bool shift) {
    std::wstring names;
    for (const std::string& f : files) names += std::filesystem::absolute(std::filesystem::u8path(f)).wstring() + L'\0';
    names += L'\0';
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<std::uint8_t*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    ::SendMessageW(frame.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    Pump(frame);
}

// PNG files dropped on an edited bank go in after the image under the pointer, in the order
// given; one dropped with Shift held replaces that image; a bank dropped is opened.
TEST(ZelviewWindow, DroppedFilesGoInOrReplaceOrOpen) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const zelview::CDocument& doc = *f.Viewer().Document();
    const Bytes five = doc.Read(5).pixels, six = doc.Read(6).pixels;
    for (const auto& [name, pixels] : {std::pair{"f0.png", five}, std::pair{"f1.png", six}}) {
        Bytes png;
        ASSERT_TRUE(picture::WriteIndexedPng(pixels, doc.CellWidth(), doc.CellHeight(), f.Viewer().Palette(), true, png));
        WriteFile(name, png);
    }
    RECT client{};
    ::GetClientRect(f.Grid().Handle(), &client);
    const auto [ox, oy] = f.Grid().Grid().Origin(1, client.right);
    POINT at{static_cast<LONG>(ox) + 2, static_cast<LONG>(oy) - f.Grid().Top() + 2};  // over image 1
    ::MapWindowPoints(f.Grid().Handle(), f.Handle(), &at, 1);
    Drop(f, {"f0.png", "f1.png"}, at, false);
    ASSERT_EQ(f.Viewer().Document()->Count(), 10u);
    EXPECT_EQ(f.Viewer().Document()->Read(2).pixels, five);
    EXPECT_EQ(f.Viewer().Document()->Read(3).pixels, six);
    Drop(f, {"f1.png"}, at, true);
    EXPECT_EQ(f.Viewer().Document()->Count(), 10u);
    EXPECT_EQ(f.Viewer().Document()->Read(1).pixels, six) << "Shift replaces the image under the pointer";
    s.choice = zelview::kDontSave;  // the question before the edits are set aside
    std::filesystem::copy_file(kSamples + "coin.zel", "coin.zel");
    Drop(f, {"coin.zel"}, at, false);
    EXPECT_NE(f.Viewer().Document()->Path().find("coin.zel"), std::string::npos);
}

// Play shows the frames one image large at the rate, moving on by the timer; Play again
// pauses, Right steps a frame, Escape goes back to the grid; with the onion skin the frame
// before shows faintly where this one is background.
TEST(ZelviewWindow, PlayShowsTheFramesAndTheOnionSkin) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    f.Viewer().Selection().SelectRange(3, 4);
    Send(f, CommandId::kOnionSkin);
    Send(f, CommandId::kPlay);
    ASSERT_TRUE(f.Grid().ShowsFrames());
    EXPECT_EQ(platform::win32::Narrow(f.StatusText()).find("image 3: frame 1 of 2, playing at "), 0u) << platform::win32::Narrow(f.StatusText());
    s.clock.Advance(f.Viewer().FrameMs() - 1);
    f.Tick();
    EXPECT_EQ(f.Viewer().Playback().Current(), 3u) << "not yet a frame's time";
    s.clock.Advance(1);
    f.Tick();
    EXPECT_EQ(f.Viewer().Playback().Current(), 4u) << "the clock moved it on";
    Send(f, CommandId::kPlay);
    EXPECT_NE(platform::win32::Narrow(f.StatusText()).find("paused"), std::string::npos);
    // Frame 4 over frame 3: a pixel at 0 in 4 and not in 3 shows 3's colour at 0.3 over the
    // checkerboard.
    if (f.Viewer().Playback().Current() != 4) Press(f, VK_RIGHT);
    ASSERT_EQ(f.Viewer().Playback().Current(), 4u);
    const Bytes three = f.Viewer().Document()->Read(3).pixels, four = f.Viewer().Document()->Read(4).pixels;
    const std::uint32_t w = f.Viewer().Document()->CellWidth(), h = f.Viewer().Document()->CellHeight();
    std::optional<std::size_t> faint;
    for (std::size_t i = 0; i < four.size() && !faint; ++i)
        if (four[i] == 0 && three[i] != 0) faint = i;
    ASSERT_TRUE(faint);
    RECT client{};
    ::GetClientRect(f.Grid().Handle(), &client);
    const int z = std::min((client.right - 16) / static_cast<int>(w), (client.bottom - 16) / static_cast<int>(h));
    const int left = (client.right - static_cast<int>(w) * z) / 2, top = (client.bottom - static_cast<int>(h) * z) / 2;
    ::RedrawWindow(f.Grid().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const HDC dc = ::GetDC(f.Grid().Handle());
    const int px = left + static_cast<int>(*faint % w) * z + z / 2, py = top + static_cast<int>(*faint / w) * z + z / 2;
    const COLORREF seen = ::GetPixel(dc, px, py);
    ::ReleaseDC(f.Grid().Handle(), dc);
    const picture::Palette& p = f.Viewer().Palette();
    const std::size_t e = three[*faint];
    bool blended = false;
    for (const int under : {0xCC, 0x99}) {
        const auto mix = [&](std::size_t c) { return (p[3 * e + c] * 77 + under * (255 - 77)) / 255; };
        blended = blended || (std::abs(GetRValue(seen) - mix(0)) <= 3 && std::abs(GetGValue(seen) - mix(1)) <= 3 &&
                         std::abs(GetBValue(seen) - mix(2)) <= 3);
    }
    EXPECT_TRUE(blended) << std::hex << seen << " for entry " << std::dec << e;
    Press(f, VK_ESCAPE);
    EXPECT_FALSE(f.Grid().ShowsFrames());
}

// New Bank asks for the size (its dialog answered here), and a picture dropped on it goes in;
// Save As writes it. Export All writes the files zeltool's export writes from the same bank,
// Export Animation a GIF, both through the job thread; Preferences keep what they are given.
TEST(ZelviewWindow, NewBankExportsAndPreferences) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> answers = {{"16", "8"}}, offered;
    f.askFields = [&](const std::string& title, const std::vector<zelview::win32::Field>& fields) -> std::optional<std::vector<std::string>> {
        titles.push_back(title);
        offered.emplace_back();
        for (const auto& field : fields) offered.back().push_back(field.value);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.erase(answers.begin());
        EXPECT_EQ(answer.size(), fields.size()) << title;
        return answer;
    };
    // Export All of the sample bank, against convert's own export of its file.
    std::filesystem::create_directories("ours");
    std::filesystem::create_directories("theirs");
    const std::string report = f.ExportAll("ours", "e");
    EXPECT_EQ(report, "8 png files from 8 exported.") << report;
    convert::ExportJob job;
    job.bank = kSamples + "sprites.zel";
    job.base = "theirs/e";
    job.palette = f.Viewer().Palette();
    job.transparentZero = true;
    job.from = 0;
    job.to = 7;
    ASSERT_TRUE(convert::ExportBank(job).Complete());
    for (std::uint32_t n = 0; n < 8; ++n)
        EXPECT_EQ(ReadFile(tool::SeriesName("ours/e", n, ".png")), ReadFile(tool::SeriesName("theirs/e", n, ".png"))) << n;
    EXPECT_EQ(f.ExportAnimation("run", 2), "8 frames from 8 exported into run.gif.");
    const Bytes gif = ReadFile("run.gif");
    ASSERT_GE(gif.size(), 6u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    // New Bank of 16 x 8, a picture of that size dropped in, saved.
    Send(f, CommandId::kNewBank);
    ASSERT_EQ(titles.back(), "New Bank");
    ASSERT_NE(f.Viewer().EditDoc(), nullptr);
    EXPECT_EQ(f.Viewer().Document()->CellWidth(), 16u);
    EXPECT_EQ(f.Viewer().Document()->Count(), 0u);
    Bytes pixels(16 * 8, 3), png;
    ASSERT_TRUE(picture::WriteIndexedPng(pixels, 16, 8, f.Viewer().Palette(), true, png));
    WriteFile("p0.png", png);
    Drop(f, {"p0.png"}, POINT{20, 20}, false);
    ASSERT_EQ(f.Viewer().Document()->Count(), 1u);
    ASSERT_TRUE(f.SaveAs("new.zel"));
    EXPECT_EQ(f.Viewer().Document()->Path(), "new.zel") << "the bank from now on";
    ASSERT_FALSE(f.Settings().Recent().empty());
    EXPECT_EQ(f.Settings().Recent().front(), zelview::CSettings::FullPath("new.zel")) << "Save As adds to Open Recent";
    std::string error;
    const auto saved = zelview::CDocument::Open("new.zel", error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->Read(0).pixels, pixels);
    // Preferences.
    answers = {{"This command:", "\"C:\\Tools\\paint.exe\" %f", "24"}};
    Send(f, CommandId::kPreferences);
    EXPECT_EQ(f.Settings().PaintCommand(), "\"C:\\Tools\\paint.exe\" %f");
    EXPECT_EQ(f.Settings().Fps(), 24);
    EXPECT_EQ(f.Fps(), 24);
    EXPECT_EQ(offered.back(), (std::vector<std::string>{"Windows' own program for PNG files", "", "12"})) << "as the settings had it";
    // Windows' own program chosen; the command typed is kept for the next time.
    answers = {{"Windows' own program for PNG files", "mspaint %f", "24"}};
    Send(f, CommandId::kPreferences);
    EXPECT_EQ(f.Settings().PaintCommand(), "");
    EXPECT_EQ(f.Settings().PaintCommandText(), "mspaint %f");
    EXPECT_EQ(offered.back(), (std::vector<std::string>{"This command:", "\"C:\\Tools\\paint.exe\" %f", "24"}));
    // A rate of 0 is refused by name, and the fields come back as they were typed.
    s.asked.clear();
    answers = {{"This command:", "paint %f", "0"}};
    Send(f, CommandId::kPreferences);
    EXPECT_EQ(f.Fps(), 24) << "refused, and cancelled after";
    EXPECT_EQ(f.Settings().PaintCommand(), "");
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "Preferences: Frames a second is a whole number from 1 to 60");
    EXPECT_EQ(offered.back(), (std::vector<std::string>{"This command:", "paint %f", "0"}));
    // An empty command is refused too, naming it.
    s.asked.clear();
    answers = {{"This command:", " ", "30"}};
    Send(f, CommandId::kPreferences);
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "Preferences: the command is empty");
    EXPECT_EQ(f.Fps(), 24);
    f.Settings().SetPaintCommand("");
    f.Store().Set("fps", "");
    // The view's options are remembered too, as on Linux, and a new window starts with them.
    Send(f, CommandId::kPixelGrid);
    EXPECT_TRUE(f.Grid().PixelGrid());
    EXPECT_TRUE(f.Settings().Flag(zelview::ViewFlag::kPixelGrid));
    {
        CViewerFrame again;
        EXPECT_TRUE(again.Viewer().Checked(CommandId::kPixelGrid));
    }
    Send(f, CommandId::kPixelGrid);
    EXPECT_FALSE(f.Settings().Flag(zelview::ViewFlag::kPixelGrid));
}

// Colour Cycling (its ranges answered here) moves a swatch's colour on the timer while the
// bank's bytes stay; Export Palette writes the palette shown, read back the same; Repair
// keeps a broken image's place empty.
TEST(ZelviewWindow, CyclingExportPaletteAndRepair) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    f.askCycling = [](const std::vector<picture::CycleRange>&, bool) -> std::optional<zelview::win32::CyclingChoice> {
        return zelview::win32::CyclingChoice{{{1, 4, 50}}, true};
    };
    const auto swatch = [&](unsigned index) {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (f.Swatches().IndexAt(x, y) == index && f.Swatches().IndexAt(x + 5, y + 5) == index) {
                    ::RedrawWindow(f.Swatches().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                    const HDC dc = ::GetDC(f.Swatches().Handle());
                    const COLORREF c = ::GetPixel(dc, x + 5, y + 5);
                    ::ReleaseDC(f.Swatches().Handle(), dc);
                    return c;
                }
        return COLORREF{CLR_INVALID};
    };
    const picture::Palette& palette = f.Viewer().Palette();
    ASSERT_EQ(swatch(1), RGB(palette[3], palette[4], palette[5]));
    Send(f, CommandId::kColourCycling);
    ASSERT_TRUE(f.Viewer().Cycling().On());
    s.clock.Advance(19);  // 50 steps a second: one each 20 ms
    f.Tick();
    EXPECT_EQ(swatch(1), RGB(palette[3], palette[4], palette[5]));
    s.clock.Advance(1);
    f.Tick();
    EXPECT_EQ(swatch(1), RGB(palette[12], palette[13], palette[14])) << "entry 1 shows the colour entry 4 had";
    Send(f, CommandId::kCycleColours);
    EXPECT_FALSE(f.Viewer().Cycling().On());
    EXPECT_EQ(ReadFile("a.zel"), ReadFile(kSamples + "sprites.zel"));
    // Export Palette as GIMP's format, read back.
    ASSERT_TRUE(f.ExportPalette("p.gpl", picture::PaletteFormat::kGimp));
    const picture::PaletteRead back = picture::ReadPaletteFile(ReadFile("p.gpl"));
    ASSERT_TRUE(back.palette) << back.error;
    EXPECT_EQ(back.palette->colours, palette);
    EXPECT_EQ(back.palette->format, picture::PaletteFormat::kGimp);
    // A bank whose image 1 breaks: Repair with its place kept.
    Bytes bank = MakeBank(2, 1, {{1, 2}, {3, 4}, {5, 6}});
    bank[12 + 3 * 4 + 6 + 2] = 3;  // image 1's span runs past its row
    WriteFile("broken.zel", bank);
    s.choice = zelview::kKeepPlacesEmpty;
    ASSERT_TRUE(f.Open("broken.zel"));
    EXPECT_FALSE(f.Grid().FaultAt(1).empty()) << "marked, with its reason for the tooltip";
    Send(f, CommandId::kRepair);
    ASSERT_EQ(f.Viewer().Document()->Count(), 3u);
    EXPECT_TRUE(f.Grid().FaultAt(1).empty());
    EXPECT_EQ(f.Viewer().Document()->Read(2).pixels, (Bytes{5, 6}));
}

// Move Bank to Palette: every index to its colour's nearest in the other palette as one
// step (the palette shown with it), matching convert's table; Undo brings back both. Open
// Raw Series shows a series of raw files.
TEST(ZelviewWindow, MoveBankToPaletteAndOpenRaw) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    // The other palette: the sample's with its first 128 colours reversed in order.
    picture::PaletteColours from{f.Viewer().Palette(), 256, picture::OpaqueAlpha(), picture::PaletteFormat::kRiff, {}, {}};
    picture::PaletteColours to = from;
    for (std::size_t i = 1; i < 128; ++i) std::copy_n(&from.colours[3 * (128 - i)], 3, &to.colours[3 * i]);
    WriteFile("to.pal", *picture::WritePaletteFile(to, picture::PaletteFormat::kRiff));
    const Bytes before = f.Viewer().Document()->Read(2).pixels;
    ASSERT_TRUE(f.MoveBankToPalette("to.pal", picture::RemapOptions()));
    EXPECT_EQ(f.Viewer().Palette(), to.colours);
    const Bytes after = f.Viewer().Document()->Read(2).pixels;
    std::bitset<256> used;
    for (const std::uint8_t p : before) used.set(p);
    const auto table = convert::MakeRecolourTable(from, to, "to.pal", used, picture::RemapOptions());
    for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], table.map[before[i]]) << i;
    EXPECT_NE(platform::win32::Narrow(f.StatusText()).find("used colours moved to their nearest colour in to.pal"), std::string::npos);
    Send(f, CommandId::kUndo);
    EXPECT_EQ(f.Viewer().Document()->Read(2).pixels, before);
    EXPECT_EQ(f.Viewer().Palette(), from.colours);
    // The menu's dialog says beforehand what will move, as the core plans it, and shows the
    // current image before and after.
    f.askPath = [](zelview::FileDialog) { return std::string("to.pal"); };
    std::vector<std::string> titles;
    f.askFields = [&](const std::string& title, const std::vector<zelview::win32::Field>&) -> std::optional<std::vector<std::string>> {
        titles.push_back(title);
        return std::vector<std::string>{"", "None (each index to one index)"};
    };
    Send(f, CommandId::kMoveBankToPalette);
    ASSERT_EQ(titles, std::vector<std::string>{"Move Bank to Palette"});
    ASSERT_TRUE(f.lastPreview);
    std::bitset<256> all;  // every image's, as the core reads the bank before it asks
    for (std::uint64_t k = 0; k < f.Viewer().Document()->Count(); ++k)
        for (const std::uint8_t p : f.Viewer().Document()->Read(k).pixels) all.set(p);
    const auto whole = convert::MakeRecolourTable(from, to, "to.pal", all, picture::RemapOptions());
    const std::string planned = std::to_string(whole.moved) + " of " + std::to_string(whole.used) + " used colours move to their nearest colour in to.pal";
    EXPECT_EQ(f.lastPreview->said.substr(0, planned.size()), planned) << f.lastPreview->said;
    EXPECT_EQ(f.lastPreview->before.size(), before.size() * 4);
    EXPECT_EQ(f.Viewer().Document()->Read(2).pixels, after) << "moved as before";
    Send(f, CommandId::kUndo);
    f.askPath = nullptr;
    // A raw series: r0.raw, r1.raw of 4 x 2.
    WriteFile("r0.raw", Bytes(8, 1));
    WriteFile("r1.raw", Bytes(8, 2));
    f.askFields = [](const std::string&, const std::vector<zelview::win32::Field>&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{"r", "4", "2", "0", "1"};
    };
    s.choice = zelview::kDontSave;
    Send(f, CommandId::kOpenRaw);
    ASSERT_NE(f.Viewer().Document(), nullptr);
    EXPECT_EQ(f.Viewer().Document()->GetKind(), zelview::Kind::RawSeries);
    EXPECT_EQ(f.Viewer().Document()->Count(), 2u);
    EXPECT_EQ(f.Viewer().Document()->Read(1).pixels, Bytes(8, 2));
}

// A picture of colours the palette lacks: the offer to remap asks for the dither, its amount
// and the reserved indices; declined, nothing goes in; taken, no pixel gets a reserved index.
TEST(ZelviewWindow, TheOfferToRemapTakesTheChoices) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const std::uint32_t w = f.Viewer().Document()->CellWidth(), h = f.Viewer().Document()->CellHeight();
    // A gradient in colours of its own, as a true-colour PNG (the palette as the file's).
    picture::Palette own{};
    Bytes pixels(std::size_t{w} * h);
    for (std::size_t i = 0; i < 256; ++i) own[3 * i] = static_cast<std::uint8_t>(i), own[3 * i + 1] = 77, own[3 * i + 2] = 201;
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(1 + i % 255);
    Bytes png;
    ASSERT_TRUE(picture::WriteIndexedPng(pixels, w, h, own, false, png));
    WriteFile("odd.png", png);
    std::vector<std::string> titles;
    std::optional<std::vector<std::string>> answer;
    f.askFields = [&](const std::string& title, const std::vector<zelview::win32::Field>&) {
        titles.push_back(title);
        return answer;
    };
    POINT at{20, 20};
    Drop(f, {"odd.png"}, at, false);
    ASSERT_EQ(titles, std::vector<std::string>{"Take the Nearest Colours"});
    EXPECT_EQ(f.Viewer().Document()->Count(), 8u) << "declined: nothing goes in";
    answer = std::vector<std::string>{"Ordered (the same pattern in every frame)", "100", "250-255"};
    Drop(f, {"odd.png"}, at, false);
    ASSERT_EQ(f.Viewer().Document()->Count(), 9u);
    const Bytes in = f.Viewer().Document()->Read(f.Viewer().Selection().Current()).pixels;
    EXPECT_TRUE(std::none_of(in.begin(), in.end(), [](std::uint8_t p) { return p >= 250; }));
    // The dialog's picture before and after the choices: the file's colours, and the image
    // that went in, in the palette's.
    ASSERT_TRUE(f.lastPreview);
    ASSERT_EQ(f.lastPreview->after.size(), in.size() * 4);
    const picture::Palette& palette = f.Viewer().Palette();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::size_t e = in[i];
        ASSERT_TRUE(std::equal(&f.lastPreview->after[4 * i], &f.lastPreview->after[4 * i] + 3, &palette[3 * e])) << i;
        ASSERT_TRUE(std::equal(&f.lastPreview->before[4 * i], &f.lastPreview->before[4 * i] + 3, &own[3 * std::size_t{pixels[i]}])) << i;
    }
    EXPECT_TRUE(s.asked.empty()) << s.asked.front();
}

// Another program rewrites the bank shown: it is opened again at the same place; with edits
// pending the core's question decides (No keeps the edits, Yes takes the other version).
TEST(ZelviewWindow, ABankRewrittenByAnotherProgramIsOpenedAgain) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    // Another program's rewrite in place (Windows lets no one replace a file that is held
    // open): the bank with its first image deleted, as zeltool would have written it.
    const auto rewrite = [](std::uint64_t image) {
        std::filesystem::remove("b.zel");
        std::filesystem::copy_file("a.zel", "b.zel");
        const Bytes bytes = Deleted("b.zel", image, image);
        const HANDLE h = ::CreateFileW(L"a.zel", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(h);
    };
    const auto waitFor = [&](std::uint64_t count) {
        for (int tries = 0; tries < 300 && f.Viewer().Document()->Count() != count; ++tries) {
            ::Sleep(20);
            Pump(f);
        }
        return f.Viewer().Document()->Count();
    };
    rewrite(0);
    EXPECT_EQ(waitFor(7), 7u) << "seen and opened again";
    EXPECT_TRUE(s.asked.empty());
    // Edits pending: No keeps them.
    Send(f, CommandId::kDelete);
    ASSERT_EQ(f.Viewer().Document()->Count(), 6u);
    s.choice = zelview::kKeepMine;
    rewrite(0);
    for (int tries = 0; tries < 300 && s.asked.empty(); ++tries) {
        ::Sleep(20);
        Pump(f);
    }
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "a.zel was changed by another program. Reload it and drop your changes, or keep editing?");
    EXPECT_EQ(f.Viewer().Document()->Count(), 6u) << "the edits stay";
    // Yes takes the other program's version.
    s.choice = zelview::kReload;
    rewrite(0);
    EXPECT_EQ(waitFor(5), 5u);
    // Our own save is no other program's: nothing is asked.
    s.asked.clear();
    Send(f, CommandId::kDelete);
    Send(f, CommandId::kSave);
    for (int i = 0; i < 20; ++i) {
        ::Sleep(20);
        Pump(f);
    }
    EXPECT_TRUE(s.asked.empty()) << s.asked.front();
    EXPECT_EQ(f.Viewer().Document()->Count(), 4u);
}

// Edits kept after another program rewrote the bank in place (as programs on Windows do)
// can be saved: elsewhere at once, over the other version only when the user says so; and
// a save over the file keeps the steps to undo.
TEST(ZelviewWindow, EditsKeptAfterARewriteCanBeSaved) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const std::uint64_t count = f.Viewer().Document()->Count();
    f.Viewer().Selection().SetCurrent(2);
    Send(f, CommandId::kDelete);
    ASSERT_EQ(f.Viewer().Document()->Count(), count - 1);
    // The copy begun at the first edit, made (tens of milliseconds for a bank of tens of MB).
    ASSERT_TRUE(f.Viewer().EditDoc()->TakeAside(true));
    const Bytes ours = Deleted("a.zel", 2, 2);  // what the edit gives, written in place
    const Bytes theirs = ReadFile("a.zel");
    s.choice = zelview::kKeepMine;
    for (int tries = 0; tries < 300 && s.asked.empty(); ++tries) {
        ::Sleep(20);
        Pump(f);
    }
    ASSERT_EQ(s.asked.size(), 1u) << "the reload question";
    s.asked.clear();
    // Over the other version: asked, and kept.
    s.choice = zelview::kKeepTheirs;
    Send(f, CommandId::kSave);
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "a.zel was changed by another program since you opened it. Replace that version with yours? Save As keeps both.");
    EXPECT_EQ(ReadFile("a.zel"), theirs);
    // Replaced when the user says so; then undone and saved again, with nothing asked.
    s.asked.clear();
    s.choice = zelview::kReplaceIt;
    Send(f, CommandId::kSave);
    EXPECT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(ReadFile("a.zel"), ours);
    s.asked.clear();
    Send(f, CommandId::kUndo);
    EXPECT_EQ(f.Viewer().Document()->Count(), count) << "the step before the save undone";
    Send(f, CommandId::kSave);
    EXPECT_TRUE(s.asked.empty()) << s.asked.front();
    EXPECT_EQ(ReadFile("a.zel"), ReadFile(kSamples + "sprites.zel"));
    // Under another name, after another rewrite: the edits, whole.
    Send(f, CommandId::kDelete);
    s.choice = zelview::kKeepMine;
    Deleted("a.zel", 0, 0);
    for (int tries = 0; tries < 300 && s.asked.empty(); ++tries) {
        ::Sleep(20);
        Pump(f);
    }
    ASSERT_EQ(s.asked.size(), 1u) << "the reload question";
    ASSERT_TRUE(f.SaveAs("kept.zel"));
    EXPECT_EQ(ReadFile("kept.zel"), ours);
}

// A folder's watch posts a change at once, from its thread, one message until the window
// has taken it; stopped, it posts nothing more.
TEST(FolderWatch, PostsEachChangeOnceUntilTaken) {
    TempDir dir;
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    constexpr UINT kChanged = WM_APP + 7;
    const auto posted = [&](DWORD waitMs) {
        int n = 0;
        for (DWORD waited = 0; waited <= waitMs; waited += 10) {
            MSG msg;
            while (::PeekMessageW(&msg, window, kChanged, kChanged, PM_REMOVE)) {
                EXPECT_EQ(msg.wParam, 5u);
                ++n;
            }
            if (n && waited >= 100) break;
            ::Sleep(10);
        }
        return n;
    };
    zelview::win32::CFolderWatch watch;
    ASSERT_TRUE(watch.Start(std::filesystem::current_path().native(), window, kChanged, 5));
    EXPECT_TRUE(watch.Watching());
    WriteFile("one.bin", {1});
    WriteFile("two.bin", {2});
    EXPECT_EQ(posted(3000), 1) << "one message until it is taken";
    watch.Taken();
    WriteFile("three.bin", {3});
    EXPECT_EQ(posted(3000), 1);
    watch.Taken();
    watch.Stop();
    EXPECT_FALSE(watch.Watching());
    WriteFile("four.bin", {4});
    EXPECT_EQ(posted(300), 0);
    ::DestroyWindow(window);
}

// Grayscale shows the ramp and is remembered for the next start, as a palette file is (the
// window kept the last palette file before).
TEST(ZelviewWindow, GrayscaleIsRememberedForTheNextStart) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    ASSERT_FALSE(f.Settings().Palette().empty());
    Send(f, CommandId::kGrayscale);
    EXPECT_EQ(f.Settings().Palette(), "");
    EXPECT_TRUE(f.Viewer().Checked(CommandId::kGrayscale));
    EXPECT_EQ(f.Viewer().Palette(), picture::GrayscalePalette());
}

// Ctrl with the numeric keypad's + and - zooms, as Ctrl with the main keyboard's does; the
// zoom stands on the status bar, and Page Down scrolls the grid.
TEST(ZelviewWindow, CtrlAndTheKeypadsPlusAndMinusZoomAndTheZoomShows) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    f.Grid().SetZoom(3);
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    for (const auto& [key, zoom] : {std::pair{VK_ADD, 4}, std::pair{VK_ADD, 5}, std::pair{VK_SUBTRACT, 4}, std::pair{VK_OEM_PLUS, 5}}) {
        ::PostMessageW(f.Grid().Handle(), WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        Pump(f);
        EXPECT_EQ(f.Grid().Zoom(), zoom) << key;
        // The zoom shows on the status bar, as on Linux.
        EXPECT_EQ(f.ZoomStatus(), L"zoom " + std::to_wstring(zoom * 100) + L" %");
    }
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    // Ctrl and the wheel zoom too.
    ::SendMessageW(f.Grid().Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(20, 20));
    EXPECT_EQ(f.Grid().Zoom(), 6);
    EXPECT_EQ(f.ZoomStatus(), L"zoom 600 %");
    f.Grid().SetZoom(16);
    const int top = f.Grid().Top();
    Press(f, VK_NEXT);
    EXPECT_GT(f.Grid().Top(), top) << "Page Down scrolls";
    // Home and End go to the first and the last row.
    Press(f, VK_END);
    EXPECT_EQ(f.Grid().Top(), static_cast<int>(f.Viewer().View().MaxTop()));
    Press(f, VK_HOME);
    EXPECT_EQ(f.Grid().Top(), 0);
}

// A frame showing the one image of `bank` large, with the pointer's place of an image pixel
// and the colour the screen shows there.
struct LargeImage {
    CleanSettings clean;
    CViewerFrame f;
    zelview::CViewModel::LargeLayout layout;
    HWND grid = nullptr;
    std::string palette = kSamples + "game.pal";  // empty: the grayscale ramp a clean start has
    bool Show(const std::string& bank) {
        f.ask = [](const std::string&, UINT) { return IDCANCEL; };
        if (!f.Create(SW_SHOWNORMAL) || (!palette.empty() && !f.LoadPalette(palette)) || !f.Open(bank)) return false;
        Pump(f);
        grid = f.Grid().Handle();
        Press(f, VK_RETURN);
        layout = f.Viewer().View().Layout();
        return f.Grid().Single() && layout.zoom > 0;
    }
    LPARAM At(int x, int y) const {
        return MAKELPARAM(static_cast<int>(layout.at.x) + x * layout.zoom + layout.zoom / 2, static_cast<int>(layout.at.y) + y * layout.zoom + layout.zoom / 2);
    }
    COLORREF Colour(unsigned i) {
        const picture::Palette& shown = f.Viewer().Palette();
        return RGB(shown[3 * i], shown[3 * i + 1], shown[3 * i + 2]);
    }
    COLORREF Screen(int x, int y) const {
        ::RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const HDC dc = ::GetDC(grid);
        const LPARAM p = At(x, y);
        const COLORREF c = ::GetPixel(dc, GET_X_LPARAM(p), GET_Y_LPARAM(p));
        ::ReleaseDC(grid, dc);
        return c;
    }
};

// The tools, driven by the pointer as a user would: a pencil stroke over the image shown large,
// read back from the screen and from the saved bank; undo and redo; the eyedropper and a
// fill; three selected images flipped from the Image menu, in one step.
TEST(ZelviewWindow, ThePencilFillAndEyedropperDrawOnTheImageShownLarge) {
    TempDir dir;
    std::vector<Bytes> images = {Bytes(64, 1), Bytes(64, 2), Bytes(64, 3), Bytes(64, 4)};
    for (std::size_t k = 1; k < 4; ++k) images[k][0] = 5;
    WriteFile("d.zel", MakeBank(8, 8, images));
    LargeImage large;
    ASSERT_TRUE(large.Show("d.zel"));
    CViewerFrame& f = large.f;
    const HWND grid = large.grid;
    const auto at = [&](int x, int y) { return large.At(x, y); };
    const auto colour = [&](unsigned i) { return large.Colour(i); };
    const auto screen = [&](int x, int y) { return large.Screen(x, y); };
    Send(f, CommandId::kToolPencil);
    EXPECT_TRUE(f.Viewer().Checked(CommandId::kToolPencil));
    // The colours chosen in the palette panel: the left button the primary, the right the
    // secondary, named on the status bar.
    const auto swatch = [&](unsigned index) {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (f.Swatches().IndexAt(x, y) == index) return MAKELPARAM(x + 2, y + 2);
        return MAKELPARAM(0, 0);
    };
    ::SendMessageW(f.Swatches().Handle(), WM_RBUTTONDOWN, MK_RBUTTON, swatch(3));
    ::SendMessageW(f.Swatches().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, swatch(9));
    EXPECT_EQ(f.Viewer().Drawing().Colour(zelview::MouseButton::kLeft), 9);
    EXPECT_EQ(f.Viewer().Drawing().Colour(zelview::MouseButton::kRight), 3);
    EXPECT_EQ(f.StatusText(), platform::win32::Widen(zelview::DrawColoursText(9, 3, f.Viewer().ShownPalette())));
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at(1, 3));
    ::SendMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, at(6, 3));
    EXPECT_EQ(screen(4, 3), colour(9)) << "the stroke shows while it is drawn";
    ::SendMessageW(grid, WM_LBUTTONUP, 0, at(6, 3));
    Pump(f);
    EXPECT_EQ(screen(4, 3), colour(9));
    EXPECT_EQ(screen(4, 4), colour(1));
    EXPECT_EQ(f.Viewer().TextOf(CommandId::kUndo), "&Undo Pencil");
    ASSERT_TRUE(f.Save());
    {
        bank::CEditModel saved;
        std::string error;
        ASSERT_TRUE(saved.Open("d.zel", error)) << error;
        Bytes pixels, want(64, 1);
        ASSERT_TRUE(saved.ImagePixels(0, pixels, error)) << error;
        for (std::size_t x = 1; x <= 6; ++x) want[3 * 8 + x] = 9;
        EXPECT_EQ(pixels, want);
    }
    Send(f, CommandId::kUndo);
    EXPECT_EQ(screen(4, 3), colour(1));
    Send(f, CommandId::kRedo);
    EXPECT_EQ(screen(4, 3), colour(9));
    // Escape during a stroke takes it back.
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at(0, 0));
    Press(f, VK_ESCAPE);
    ::SendMessageW(grid, WM_LBUTTONUP, 0, at(0, 0));
    EXPECT_EQ(screen(0, 0), colour(1));
    EXPECT_TRUE(f.Grid().Single()) << "Escape took the stroke back, not the view";
    // The eyedropper takes 9 with the right button; the fill pours it over the rest.
    Send(f, CommandId::kToolEyedropper);
    ::SendMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, at(2, 3));
    ::SendMessageW(grid, WM_RBUTTONUP, 0, at(2, 3));
    EXPECT_EQ(f.Viewer().Drawing().Colour(zelview::MouseButton::kRight), 9);
    EXPECT_EQ(f.StatusText(), platform::win32::Widen(zelview::DrawColoursText(9, 9, f.Viewer().ShownPalette())));
    Send(f, CommandId::kToolFill);
    ::SendMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, at(0, 0));
    ::SendMessageW(grid, WM_RBUTTONUP, 0, at(0, 0));
    Pump(f);
    EXPECT_EQ(screen(7, 7), colour(9));
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, Bytes(64, 9));
    // Back to the grid: three images selected, flipped in one step.
    Press(f, VK_ESCAPE);
    ASSERT_FALSE(f.Grid().Single());
    f.Viewer().Selection().SelectRange(1, 3);
    Send(f, CommandId::kFlipVertical);
    EXPECT_EQ(f.Viewer().TextOf(CommandId::kUndo), "&Undo Flip Vertical");
    for (std::uint64_t k = 1; k < 4; ++k) EXPECT_EQ(f.Viewer().Document()->Read(k).pixels[56], 5) << k;
    EXPECT_EQ(f.Viewer().Selection().Selected(), (std::vector<std::uint64_t>{1, 2, 3}));
}

// The Select tool by the pointer: a rectangle dragged out, then dragged inside to move its
// pixels, shown floating; Enter puts them down as one step that is saved; Escape puts a
// nudged piece back.
TEST(ZelviewWindow, ASelectionIsMovedByThePointer) {
    TempDir dir;
    Bytes image(64, 1);
    image[0] = image[1] = 5;
    WriteFile("s.zel", MakeBank(8, 8, {image}));
    LargeImage large;
    ASSERT_TRUE(large.Show("s.zel"));
    CViewerFrame& f = large.f;
    const HWND grid = large.grid;
    const auto at = [&](int x, int y) { return large.At(x, y); };
    const auto colour = [&](unsigned i) { return large.Colour(i); };
    const auto screen = [&](int x, int y) { return large.Screen(x, y); };
    const auto drag = [&](LPARAM from, LPARAM to) {
        ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, from);
        ::SendMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, to);
        ::SendMessageW(grid, WM_LBUTTONUP, 0, to);
        Pump(f);
    };
    Send(f, CommandId::kToolSelect);
    drag(at(0, 0), at(1, 0));
    EXPECT_EQ(f.Viewer().MarqueeOn(0), (zelview::Area{0, 0, 2, 1}));
    drag(at(0, 0), at(3, 4));
    EXPECT_TRUE(f.Viewer().Marquee().Floating());
    EXPECT_EQ(screen(3, 4), colour(5)) << "the piece shows where it floats";
    EXPECT_NE(screen(1, 0), colour(5)) << "a hole where it was";
    EXPECT_NE(screen(1, 0), colour(1));
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, image) << "the bank unchanged while it floats";
    Press(f, VK_RETURN);
    Bytes want(64, 1);
    want[0] = want[1] = 0;
    want[4 * 8 + 3] = want[4 * 8 + 4] = 5;
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, want);
    EXPECT_EQ(f.Viewer().TextOf(CommandId::kUndo), "&Undo Move Selection");
    EXPECT_EQ(screen(4, 4), colour(5));
    EXPECT_TRUE(f.Grid().Single()) << "Enter put the piece down, not the view back";
    ASSERT_TRUE(f.Save());
    {
        bank::CEditModel saved;
        std::string error;
        ASSERT_TRUE(saved.Open("s.zel", error)) << error;
        Bytes pixels;
        ASSERT_TRUE(saved.ImagePixels(0, pixels, error)) << error;
        EXPECT_EQ(pixels, want);
    }
    Press(f, VK_RIGHT);
    EXPECT_EQ(f.Viewer().MarqueeOn(0), (zelview::Area{4, 4, 6, 5}));
    EXPECT_EQ(screen(5, 4), colour(5));
    Press(f, VK_ESCAPE);
    EXPECT_EQ(f.Viewer().MarqueeOn(0), (zelview::Area{3, 4, 5, 5}));
    EXPECT_EQ(screen(5, 4), colour(1));
    EXPECT_TRUE(f.Grid().Single()) << "Escape took the piece back, not the view";
    Send(f, CommandId::kUndo);
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, image);
    // Copy puts the rectangle's pixels on the clipboard (our PNG and an 8-bit DIB), and Paste
    // floats them, at the top left without a rectangle.
    drag(at(0, 0), at(1, 0));
    Send(f, CommandId::kCopy);
    ASSERT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    {
        ASSERT_TRUE(::OpenClipboard(f.Handle()));
        const HANDLE data = ::GetClipboardData(CF_DIB);
        const auto* header = data ? static_cast<const BITMAPINFOHEADER*>(::GlobalLock(data)) : nullptr;
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biWidth, 2) << "the piece, not the image";
        EXPECT_EQ(std::abs(header->biHeight), 1);
        ::GlobalUnlock(data);
        ::CloseClipboard();
    }
    drag(at(6, 6), at(6, 6));  // a click: no rectangle, the Select tool still chosen
    Send(f, CommandId::kPaste);
    ASSERT_TRUE(f.Viewer().Marquee().Floating());
    EXPECT_EQ(f.Viewer().MarqueeOn(0), (zelview::Area{0, 0, 2, 1}));
    EXPECT_EQ(screen(0, 0), colour(5));
    Press(f, VK_RETURN);
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, image) << "the same pixels put back where they were copied from";
}

// One image large zoomed with Ctrl and the wheel around the pointer, moved with the middle
// button, and drawn on at that zoom where the pointer is.
TEST(ZelviewWindow, TheImageShownLargeZoomsAroundThePointerPansAndIsDrawnOn) {
    TempDir dir;
    WriteFile("z.zel", MakeBank(40, 30, {Bytes(1200, 1)}));
    LargeImage large;
    ASSERT_TRUE(large.Show("z.zel"));
    CViewerFrame& f = large.f;
    const HWND grid = large.grid;
    const int before = large.layout.zoom;
    const auto beforeAt = large.layout.at;
    for (int i = 0; i < 8; ++i) Send(f, CommandId::kZoomIn);
    EXPECT_EQ(f.Viewer().View().Layout().zoom, before + 8);
    RECT client{};
    ::GetClientRect(grid, &client);
    const POINT p{client.right / 2 + 30, client.bottom / 2 - 20};
    const auto under = f.Viewer().View().PixelAt(p.x, p.y);
    ASSERT_TRUE(under);
    POINT screen = p;
    ::ClientToScreen(grid, &screen);
    ::SendMessageW(grid, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 2 * WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(f.Viewer().View().Layout().zoom, before + 10);
    EXPECT_EQ(f.Viewer().View().PixelAt(p.x, p.y), under) << "around the pointer";
    EXPECT_EQ(f.ZoomStatus(), platform::win32::Widen(zelview::ZoomText(before + 10))) << "the status bar names it";
    // Moved with the middle button.
    const auto at = f.Viewer().View().Layout().at;
    const POINT from{client.right / 2, client.bottom / 2};
    ::SendMessageW(grid, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessageW(grid, WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(from.x - 40, from.y - 25));
    ::SendMessageW(grid, WM_MBUTTONUP, 0, MAKELPARAM(from.x - 40, from.y - 25));
    EXPECT_EQ(f.Viewer().View().Layout().at.x, at.x - 40);
    EXPECT_EQ(f.Viewer().View().Layout().at.y, at.y - 25);
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, Bytes(1200, 1)) << "moving draws nothing";
    // Space held (through the accelerators, as the program's loop takes it) with the left
    // button's drag moves it too, and plays nothing; tapped, it plays.
    ::SetFocus(grid);
    ::PostMessageW(grid, WM_KEYDOWN, VK_SPACE, 1);
    Pump(f);
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x - 40, from.y - 25));
    ::SendMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x - 30, from.y - 20));
    ::SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(from.x - 30, from.y - 20));
    ::PostMessageW(grid, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
    Pump(f);
    EXPECT_EQ(f.Viewer().View().Layout().at.x, at.x - 30);
    EXPECT_EQ(f.Viewer().View().Layout().at.y, at.y - 20);
    EXPECT_FALSE(f.Viewer().Playback().Active()) << "a drag with Space plays nothing";
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, Bytes(1200, 1)) << "nor draws";
    Press(f, VK_SPACE);
    EXPECT_TRUE(f.Viewer().Playback().Active()) << "Space tapped plays";
    Press(f, VK_ESCAPE);
    ASSERT_FALSE(f.Viewer().Playback().Active());
    ASSERT_TRUE(f.Viewer().PanBy(-10, -5));
    // A pencil click at that zoom draws the pixel under the pointer, and the screen shows it.
    Send(f, CommandId::kToolPencil);
    f.Viewer().Drawing().SetColour(zelview::MouseButton::kLeft, 9);
    const auto pixel = f.Viewer().View().PixelAt(from.x, from.y);
    ASSERT_TRUE(pixel);
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(from.x, from.y));
    Pump(f);
    const Bytes drawn = f.Viewer().Document()->Read(0).pixels;
    EXPECT_EQ(drawn[static_cast<std::size_t>(pixel->second * 40 + pixel->first)], 9);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::uint8_t{9}), 1);
    ::RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const HDC dc = ::GetDC(grid);
    EXPECT_EQ(::GetPixel(dc, from.x, from.y), large.Colour(9));
    ::ReleaseDC(grid, dc);
    Send(f, CommandId::kZoomToFit);
    EXPECT_EQ(f.Viewer().View().Layout().at, beforeAt);
}

// The pointer over the image drawn on is the brush's outline at the zoom, a cross for the
// tools without a brush, and the arrow over the grid.
TEST(ZelviewWindow, ThePointerShowsTheBrush) {
    TempDir dir;
    WriteFile("c.zel", MakeBank(8, 8, {Bytes(64, 1)}));
    LargeImage large;
    ASSERT_TRUE(large.Show("c.zel"));
    CViewerFrame& f = large.f;
    Send(f, CommandId::kToolPencil);
    Send(f, CommandId::kBrushLarger);
    Send(f, CommandId::kBrushLarger);
    Send(f, CommandId::kActualSize);
    for (int i = 0; i < 7; ++i) Send(f, CommandId::kZoomIn);
    ASSERT_EQ(f.Viewer().View().Layout().zoom, 8);
    const auto pointer = [&] {
        ::SendMessageW(large.grid, WM_SETCURSOR, reinterpret_cast<WPARAM>(large.grid), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    const auto side = [](HCURSOR c) {
        ICONINFO info{};
        if (!c || !::GetIconInfo(c, &info)) return std::pair<LONG, DWORD>{0, 0};
        BITMAP bm{};
        ::GetObjectW(info.hbmMask, sizeof(bm), &bm);
        const DWORD hot = info.xHotspot;
        if (info.hbmMask) ::DeleteObject(info.hbmMask);
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
        return std::pair<LONG, DWORD>{bm.bmWidth, hot};
    };
    const auto expected = zelview::BrushCursor({3, zelview::BrushShape::kSquare}, 8);
    ASSERT_TRUE(expected);
    EXPECT_EQ(side(pointer()), (std::pair<LONG, DWORD>{24, static_cast<DWORD>(expected->hotX)})) << "the brush of 3 at 800 %";
    Send(f, CommandId::kBrushLarger);
    EXPECT_EQ(side(pointer()).first, 32) << "follows the brush";
    Send(f, CommandId::kToolFill);
    EXPECT_EQ(pointer(), ::LoadCursor(nullptr, IDC_CROSS));
    Press(f, VK_ESCAPE);
    ASSERT_FALSE(f.Grid().Single());
    EXPECT_EQ(pointer(), ::LoadCursor(nullptr, IDC_ARROW));
}

// A PNG picture: a press offers a copy to draw on; taken, it is drawn on and saved as a new
// file, its own file left as it was and refused as the target.
TEST(ZelviewWindow, APngIsDrawnOnAsACopyAndSavedAsANewFile) {
    TempDir dir;
    Bytes png;
    ASSERT_TRUE(picture::WriteIndexedPng(Bytes(64, 3), 8, 8, picture::GrayscalePalette(), false, png));
    WriteFile("pic.png", png);
    LargeImage large;
    large.palette.clear();  // the picture's own gray colours
    std::vector<std::string> asked;
    std::size_t answer = zelview::kLeavePicture;
    large.f.askQuestion = [&](const zelview::Question& q) {
        asked.push_back(q.text);
        return answer;
    };
    ASSERT_TRUE(large.Show("pic.png"));
    CViewerFrame& f = large.f;
    Send(f, CommandId::kToolPencil);
    const auto click = [&](int x, int y) {
        ::SendMessageW(large.grid, WM_LBUTTONDOWN, MK_LBUTTON, large.At(x, y));
        ::SendMessageW(large.grid, WM_LBUTTONUP, 0, large.At(x, y));
        Pump(f);
    };
    click(2, 5);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("pic.png stays as it is"), std::string::npos) << asked[0];
    EXPECT_EQ(f.Viewer().EditDoc(), nullptr) << "declined: the picture as it was";
    answer = zelview::kDrawOnCopy;
    click(2, 5);
    ASSERT_NE(f.Viewer().EditDoc(), nullptr);
    EXPECT_TRUE(f.Grid().Single());
    f.Viewer().Drawing().SetColour(zelview::MouseButton::kLeft, 9);
    click(2, 5);
    EXPECT_EQ(large.Screen(2, 5), large.Colour(9));
    EXPECT_FALSE(f.SavePictureTo("pic.png")) << "never over its own file";
    EXPECT_EQ(ReadFile("pic.png"), png);
    ASSERT_TRUE(f.SavePictureTo("drawn.png"));
    EXPECT_FALSE(f.Viewer().EditDoc()->Model().Modified());
    picture::PngPicture saved;
    std::string why;
    ASSERT_TRUE(picture::ReadPng(ReadFile("drawn.png"), {}, saved, why)) << why;
    Bytes want(64, 3);
    want[5 * 8 + 2] = 9;
    EXPECT_EQ(saved.samples, want);
    EXPECT_EQ(ReadFile("pic.png"), png) << "its own file as it was";
}

// Image > Replace Index and Resize Canvas through their dialogs: the values typed reach the
// core, the grid shows the new size, and undo gives the old one back.
TEST(ZelviewWindow, ReplaceIndexAndResizeCanvasFromTheirDialogs) {
    TempDir dir;
    WriteFile("r.zel", MakeBank(2, 2, {{0, 1, 1, 0}, {0, 2, 2, 0}}));
    CleanSettings clean;
    CViewerFrame f;
    f.ask = [](const std::string&, UINT) { return IDCANCEL; };
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> answers = {{"1", "7"}, {"3", "1", "Bottom right"}}, offered;
    f.askFields = [&](const std::string& title, const std::vector<zelview::win32::Field>& fields) -> std::optional<std::vector<std::string>> {
        titles.push_back(title);
        offered.emplace_back();
        for (const auto& field : fields) offered.back().push_back(field.value);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    ASSERT_TRUE(f.Create(SW_SHOWNORMAL));
    ASSERT_TRUE(f.Open("r.zel"));
    Pump(f);
    f.Viewer().Selection().SetCurrent(0);
    Send(f, CommandId::kReplaceIndex);
    ASSERT_EQ(titles.back(), "Replace Index");
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, (Bytes{0, 7, 7, 0}));
    EXPECT_EQ(f.Viewer().Document()->Read(1).pixels, (Bytes{0, 2, 2, 0})) << "not selected";
    Send(f, CommandId::kResizeCanvas);
    ASSERT_EQ(titles.back(), "Resize Canvas");
    EXPECT_EQ(offered.back(), (std::vector<std::string>{"2", "2", "Centre"})) << "the bank's size to start from";
    EXPECT_EQ(f.Viewer().Document()->CellWidth(), 3u);
    EXPECT_EQ(f.Viewer().Document()->Read(0).pixels, (Bytes{0, 7, 0})) << "the bottom row, a column of 0 on the left";
    EXPECT_EQ(f.Viewer().TextOf(CommandId::kUndo), "&Undo Resize Canvas");
    Send(f, CommandId::kUndo);
    EXPECT_EQ(f.Viewer().Document()->CellWidth(), 2u);
    EXPECT_EQ(f.Viewer().Document()->Read(1).pixels, (Bytes{0, 2, 2, 0}));
    Send(f, CommandId::kResizeCanvas);  // cancelled: nothing changes
    EXPECT_EQ(f.Viewer().Document()->CellWidth(), 2u);
}

// The window opens within the screen's work area. The palette panel is as wide as its
// splitter is dragged and hidden from the View menu, and a new window starts as it was left.
TEST(ZelviewWindow, ThePalettePanelIsResizedHiddenAndRemembered) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    RECT work{}, window{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::GetWindowRect(f.Handle(), &window);
    EXPECT_TRUE(window.left >= work.left && window.top >= work.top && window.right <= work.right && window.bottom <= work.bottom);
    const auto width = [](HWND hwnd) {
        RECT r{};
        ::GetWindowRect(hwnd, &r);
        return static_cast<int>(r.right - r.left);
    };
    const int panel = width(f.Swatches().Handle());
    RECT grid{};
    ::GetWindowRect(f.Grid().Handle(), &grid);
    ::MapWindowPoints(nullptr, f.Handle(), reinterpret_cast<POINT*>(&grid), 2);
    // The splitter stands between the grid's right edge and the panel.
    const int x = grid.right + 2, y = (grid.top + grid.bottom) / 2;
    ::SendMessageW(f.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(f.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - 100, y));
    ::SendMessageW(f.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x - 100, y));
    Pump(f);
    EXPECT_NEAR(width(f.Swatches().Handle()), panel + 100, 1);
    EXPECT_NEAR(width(f.Grid().Handle()), grid.right - grid.left - 100, 1);
    {
        CViewerFrame again;
        ASSERT_TRUE(again.Create(SW_SHOWNORMAL));
        EXPECT_EQ(width(again.Swatches().Handle()), width(f.Swatches().Handle())) << "the width is remembered";
    }
    Send(f, CommandId::kPalettePanel);
    EXPECT_FALSE(::IsWindowVisible(f.Swatches().Handle()));
    RECT client{};
    ::GetClientRect(f.Handle(), &client);
    EXPECT_EQ(width(f.Grid().Handle()), client.right) << "the grid takes the whole width";
    {
        CViewerFrame again;
        ASSERT_TRUE(again.Create(SW_SHOWNORMAL));
        EXPECT_FALSE(::IsWindowVisible(again.Swatches().Handle())) << "hidden after a restart";
        EXPECT_FALSE(again.Viewer().Checked(CommandId::kPalettePanel));
    }
    Send(f, CommandId::kPalettePanel);
    EXPECT_TRUE(::IsWindowVisible(f.Swatches().Handle()));
}

// The status bar has the rate of Play and a Play button, as on Linux: the rate typed there is
// the viewer's and is remembered, Preferences' rate shows there, and the button plays and
// pauses, named for what it does.
TEST(ZelviewWindow, TheStatusBarHasTheRateAndPlay) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    ASSERT_NE(f.FpsField(), nullptr);
    EXPECT_EQ(TextOf(f.FpsField()), std::to_wstring(zelview::kDefaultFps));
    ::SetWindowTextW(f.FpsField(), L"30");
    Pump(f);
    EXPECT_EQ(f.Fps(), 30);
    EXPECT_EQ(f.Settings().Fps(), 30);
    ::SetWindowTextW(f.FpsField(), L"0");  // not a rate: left as typed, the rate stays
    Pump(f);
    EXPECT_EQ(f.Fps(), 30);
    f.askFields = [](const std::string&, const std::vector<zelview::win32::Field>&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{"Windows' own program for PNG files", "", "25"};
    };
    Send(f, CommandId::kPreferences);
    EXPECT_EQ(TextOf(f.FpsField()), L"25");
    EXPECT_EQ(TextOf(f.PlayButton()), L"Play");
    EXPECT_TRUE(::IsWindowEnabled(f.PlayButton()));
    ::SendMessageW(f.PlayButton(), BM_CLICK, 0, 0);
    Pump(f);
    EXPECT_TRUE(f.Viewer().Playback().Playing());
    EXPECT_EQ(TextOf(f.PlayButton()), L"Pause");
    ::SendMessageW(f.PlayButton(), BM_CLICK, 0, 0);
    Pump(f);
    EXPECT_FALSE(f.Viewer().Playback().Playing());
    // With nothing shown there is nothing to play.
    Send(f, CommandId::kClose);
    EXPECT_FALSE(::IsWindowEnabled(f.PlayButton()));
    f.Store().Set("fps", "");
}

// A paint program that cannot be started leads to Preferences, where it is set.
TEST(ZelviewWindow, APaintProgramThatCannotStartOffersPreferences) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    f.Settings().SetPaintCommand("Z:\\no\\such\\paint.exe %f");
    std::vector<std::string> titles;
    f.askFields = [&](const std::string& title, const std::vector<zelview::win32::Field>&) -> std::optional<std::vector<std::string>> {
        titles.push_back(title);
        return std::nullopt;
    };
    s.choice = zelview::kOpenPreferences;
    Send(f, CommandId::kEditInPaintProgram);
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "Z:\\no\\such\\paint.exe %f: cannot be started. Set the paint program in Preferences?");
    EXPECT_EQ(titles, std::vector<std::string>{"Preferences"});
    // Left alone, nothing more opens.
    s.choice = zelview::kLeavePaintProgram;
    Send(f, CommandId::kEditInPaintProgram);
    EXPECT_EQ(titles.size(), 1u);
    f.Settings().SetPaintCommand("");
}

// With nothing shown, what works on a document is off: Properties and the exports, chosen
// through their keys or items, do nothing (they reached for a document that was not there).
TEST(ZelviewWindow, WithNothingShownTheDocumentsCommandsAreOff) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    Send(f, CommandId::kClose);
    ASSERT_EQ(f.Viewer().Document(), nullptr);
    for (const CommandId id : {CommandId::kProperties, CommandId::kExportSelected, CommandId::kExportAll, CommandId::kExportAnimation,
                               CommandId::kZoomToFit, CommandId::kPlay}) {
        EXPECT_FALSE(f.Viewer().CanRun(id));
        Send(f, id);
    }
    EXPECT_TRUE(s.asked.empty()) << s.asked.front();
    EXPECT_NE(f.Handle(), nullptr);
}

// A file opens at the zoom it was last seen at; the list keeps the most recent files only.
TEST(ZelviewWindow, AFileOpensAtTheZoomItWasLastSeenAt) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const int fit = f.Grid().Zoom();
    const int other = fit == 3 ? 5 : 3;
    f.Grid().SetZoom(other);
    std::filesystem::copy_file(kSamples + "coin.zel", "coin.zel");
    ASSERT_TRUE(f.Open("coin.zel"));
    ASSERT_TRUE(f.Open("a.zel"));
    EXPECT_EQ(f.Grid().Zoom(), other);
    for (std::size_t i = 0; i < zelview::CSettings::kMaxZooms; ++i) f.Settings().RememberZoom("C:\\x" + std::to_string(i) + ".zel", 2);
    EXPECT_FALSE(f.Settings().ZoomOf("a.zel")) << "pushed out by newer files";
    EXPECT_EQ(f.Settings().ZoomOf("C:\\x63.zel"), std::optional<int>(2));
    f.Store().Set("fileZooms", "");
}

// The dialog of fields, built from its template in memory, as a user answers it: its note,
// fields with their first values, the preview's picture, and OK giving what the fields hold.
HWND g_fieldsDialog = nullptr;
void CALLBACK AnswerFields(HWND, UINT, UINT_PTR timer, DWORD) {
    g_fieldsDialog = ::FindWindowW(nullptr, L"Fields Test");
    if (!g_fieldsDialog) return;
    ::KillTimer(nullptr, timer);
    ::SetDlgItemTextW(g_fieldsDialog, 101, L"changed");
    ::SendMessageW(g_fieldsDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST(ZelviewWindow, TheFieldsDialogAnswersWithItsFields) {
    std::vector<std::string> previewed;
    const zelview::win32::PreviewOf preview = [&](const std::vector<std::string>& values) -> std::optional<zelview::win32::Preview> {
        previewed = values;
        zelview::win32::Preview p;
        p.width = p.height = 2;
        p.before.assign(16, 200);
        p.after.assign(16, 100);
        return p;
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &AnswerFields);
    ASSERT_NE(timer, 0u);
    zelview::win32::FormExtras extras;
    extras.note = "A note above the fields.";
    extras.preview = preview;
    const auto got = zelview::win32::AskFields(nullptr, "Fields Test", {{"One:", "1"}, {"Two:", "2"}}, extras);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (std::vector<std::string>{"1", "changed"}));
    EXPECT_EQ(previewed, (std::vector<std::string>{"1", "changed"})) << "made again at each change";
}

// --register writes the per-user association and --unregister takes away what it wrote, and
// no more: another program's claim on .zel stays.
TEST(ZelviewWindow, RegisterAndUnregisterTheAssociation) {
    using namespace zelview::win32;
    const auto value = [](const std::wstring& key, const wchar_t* name) -> std::wstring {
        wchar_t buffer[512];
        DWORD size = sizeof buffer;
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return L"(none)";
        return buffer;
    };
    const std::wstring classes = L"Software\\Classes\\";
    std::string error;
    ASSERT_TRUE(RegisterFiles(L"C:\\Tools\\zelview.exe", error)) << error;
    EXPECT_EQ(value(classes + L".zel", nullptr), kBankProgId);
    EXPECT_EQ(value(classes + kBankProgId + L"\\shell\\open\\command", nullptr), L"\"C:\\Tools\\zelview.exe\" \"%1\"");
    EXPECT_EQ(value(classes + L".png\\OpenWithProgids", kPictureProgId), L"");
    EXPECT_EQ(value(classes + L".pcx\\OpenWithProgids", kPictureProgId), L"");
    // Another copy (a portable one) leaves it as it is, and says so.
    std::string note;
    ASSERT_TRUE(UnregisterFiles(L"D:\\Portable\\zelview.exe", error, &note)) << error;
    EXPECT_EQ(note, "the association is another zelview's (\"C:\\Tools\\zelview.exe\" \"%1\"); it was left as it is");
    EXPECT_EQ(value(classes + L".zel", nullptr), kBankProgId);
    EXPECT_EQ(value(classes + kBankProgId + L"\\shell\\open\\command", nullptr), L"\"C:\\Tools\\zelview.exe\" \"%1\"");
    // Its own copy takes it away, whatever the case of its path.
    note.clear();
    ASSERT_TRUE(UnregisterFiles(L"c:\\tools\\ZELVIEW.EXE", error, &note)) << error;
    EXPECT_EQ(note, "");
    EXPECT_EQ(value(classes + L".zel", nullptr), L"(none)");
    EXPECT_EQ(value(classes + kBankProgId, nullptr), L"(none)");
    EXPECT_EQ(value(classes + L".png\\OpenWithProgids", kPictureProgId), L"(none)");
    // --register leaves an association that starts another copy still there (this test's own
    // program stands for it), and says so; one whose program is gone is taken over.
    wchar_t self[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    ASSERT_TRUE(RegisterFiles(self, error)) << error;
    note.clear();
    ASSERT_TRUE(RegisterFiles(L"D:\\Portable\\zelview.exe", error, &note)) << error;
    EXPECT_EQ(note, "the association is another zelview's (\"" + platform::win32::Narrow(self) + "\" \"%1\"); it was left as it is");
    EXPECT_EQ(value(classes + kBankProgId + L"\\shell\\open\\command", nullptr), L"\"" + std::wstring(self) + L"\" \"%1\"");
    ASSERT_TRUE(UnregisterFiles(self, error)) << error;
    ASSERT_TRUE(RegisterFiles(L"C:\\Gone\\zelview.exe", error)) << error;
    note.clear();
    ASSERT_TRUE(RegisterFiles(L"D:\\Portable\\zelview.exe", error, &note)) << error;
    EXPECT_EQ(note, "");
    EXPECT_EQ(value(classes + kBankProgId + L"\\shell\\open\\command", nullptr), L"\"D:\\Portable\\zelview.exe\" \"%1\"");
    ASSERT_TRUE(UnregisterFiles(L"D:\\Portable\\zelview.exe", error)) << error;
    HKEY gone = nullptr;
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, (classes + L".zel").c_str(), 0, KEY_READ, &gone), ERROR_SUCCESS)
        << "the keys it made and left empty go too";
    // Another program's .zel.
    ASSERT_TRUE(RegisterFiles(L"C:\\Tools\\zelview.exe", error)) << error;
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (classes + L".zel").c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring other = L"other.bank";
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()), static_cast<DWORD>((other.size() + 1) * 2));
    ::RegCloseKey(key);
    ASSERT_TRUE(UnregisterFiles(L"C:\\Tools\\zelview.exe", error)) << error;
    EXPECT_EQ(value(classes + L".zel", nullptr), L"other.bank");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (classes + L".zel").c_str());
}

// --- The dialogs as a user meets them: real controls, answered through them, at the DPI the
// test runs at (scripts/test-windows runs these again at 120, 144 and 192). ---

// What a timer does once the dialog titled `title` shows (it runs inside the dialog's loop).
struct Inside {
    std::wstring title;
    std::function<void(HWND)> act;
    bool seen = false;
};
Inside g_inside;

void CALLBACK WhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND dialog = ::FindWindowW(L"#32770", g_inside.title.c_str());
    if (!dialog || !::IsWindowVisible(dialog)) return;
    ::KillTimer(nullptr, timer);
    g_inside.seen = true;
    g_inside.act(dialog);
}

// `act` is done inside the dialog titled `title` once it shows.
void OnceShown(const std::wstring& title, std::function<void(HWND)> act) {
    g_inside = {title, std::move(act), false};
    ASSERT_NE(::SetTimer(nullptr, 0, 50, &WhenShown), 0u);
}

void Click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

std::wstring TextOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The words of `dialog` that don't fit their control, and the controls that stand past its
// edge or past the screen's work area, each named.
std::vector<std::string> CutWords(HWND dialog) {
    std::vector<HWND> children;
    ::EnumChildWindows(
        dialog, [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::vector<std::string> cut;
    RECT inside{};
    ::GetClientRect(dialog, &inside);
    const auto name = [](const std::wstring& text) { return platform::win32::Narrow(text); };
    for (const HWND child : children) {
        if (!::IsWindowVisible(child) || ::GetParent(child) != dialog) continue;
        wchar_t kind[64] = L"";
        ::GetClassNameW(child, kind, 64);
        const std::wstring cls = kind;
        RECT client{}, at{};
        ::GetClientRect(child, &client);
        ::GetWindowRect(child, &at);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
        std::wstring text = TextOf(child);
        if (at.left < 0 || at.top < 0 || at.right > inside.right || at.bottom > inside.bottom)
            cut.push_back(name(cls) + " \"" + name(text) + "\" stands past the dialog's edge");
        const HDC dc = ::GetDC(child);
        const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
        const auto extent = [&](const std::wstring& t) {
            std::wstring plain;
            for (const wchar_t c : t)
                if (c != L'&') plain += c;
            SIZE size{};
            ::GetTextExtentPoint32W(dc, plain.c_str(), static_cast<int>(plain.size()), &size);
            return size;
        };
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        if (_wcsicmp(kind, L"Static") == 0 && !text.empty() && (style & SS_TYPEMASK) != SS_ICON && (style & SS_TYPEMASK) != SS_BITMAP) {
            RECT need{0, 0, client.right, 0};
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            if (need.right > client.right || need.bottom > client.bottom) cut.push_back("label \"" + name(text) + "\" is cut");
        } else if (_wcsicmp(kind, L"Button") == 0 && !text.empty()) {
            const LONG type = style & BS_TYPEMASK;
            const bool box = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON;
            const int room = client.right - (box ? ::GetSystemMetrics(SM_CXMENUCHECK) + 2 * ::GetSystemMetrics(SM_CXEDGE)
                                                 : 4 * ::GetSystemMetrics(SM_CXEDGE));
            const SIZE size = extent(text);
            if (size.cx > room || size.cy > client.bottom) cut.push_back("button \"" + name(text) + "\" is cut");
        } else if (_wcsicmp(kind, L"ComboBox") == 0) {
            const auto count = ::SendMessageW(child, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                std::wstring item(static_cast<std::size_t>(::SendMessageW(child, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
                item.resize(static_cast<std::size_t>(::SendMessageW(child, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()))));
                if (extent(item).cx > client.right - ::GetSystemMetrics(SM_CXVSCROLL) - 4) cut.push_back("choice \"" + name(item) + "\" is cut");
            }
        } else if (_wcsicmp(kind, WC_LISTVIEWW) == 0) {
            for (int c = 0;; ++c) {
                wchar_t heading[64] = L"";
                LVCOLUMNW column{};
                column.mask = LVCF_TEXT | LVCF_WIDTH;
                column.pszText = heading;
                column.cchTextMax = 64;
                if (!::SendMessageW(child, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column))) break;
                if (extent(heading).cx > column.cx - 8) cut.push_back("heading \"" + name(heading) + "\" is cut");
            }
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT whole{};
    ::GetWindowRect(dialog, &whole);
    if (whole.left < monitor.rcWork.left || whole.top < monitor.rcWork.top || whole.right > monitor.rcWork.right ||
        whole.bottom > monitor.rcWork.bottom)
        cut.push_back("the dialog stands past the screen's work area");
    return cut;
}

// With ZEL_DIALOG_SHOTS set to a folder, `dialog` as it shows, into NAME-DPI.bmp there: for
// looking at the dialogs by eye.
void Shoot(HWND dialog, const std::wstring& name) {
    wchar_t folder[MAX_PATH] = L"";
    if (::GetEnvironmentVariableW(L"ZEL_DIALOG_SHOTS", folder, MAX_PATH) == 0) return;
    // Its client area: with no window manager on the Xvfb, nobody draws the frame.
    RECT r{};
    ::GetClientRect(dialog, &r);
    ::MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const HDC screen = ::GetDC(nullptr), dc = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    ::BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(h));
    ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info + bits.size()), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof info};
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(bits.begin(), bits.end());
    const std::wstring path = std::wstring(folder) + L"\\" + name + L"-" + std::to_wstring(zelview::win32::DialogDpi(nullptr)) + L".bmp";
    WriteFile(std::filesystem::path(path), Bytes(bytes.begin(), bytes.end()));
}

std::string DpiNote() { return "at " + std::to_string(zelview::win32::DialogDpi(nullptr)) + " DPI"; }

// Each kind of field answered through its control; a bad number refused in the dialog, which
// stays open with everything typed; Browse... and an extra button see the fields.
TEST(ZelviewDialogs, EachKindOfFieldIsAnsweredThroughItsControl) {
    using namespace zelview::win32;
    std::vector<Field> fields = {{"Name:", "first"}, {"Rate:", "5", FieldKind::kNumber}, {"Cycle the colours", "no", FieldKind::kCheck},
                                 {"Dither:", "B", FieldKind::kChoice, {"A", "B", "C"}}, {"Open in:", "one", FieldKind::kRadio, {"one", "two"}}};
    fields[1].low = 1;
    fields[1].high = 60;
    fields[0].browse = [](HWND, const std::string& now) -> std::optional<std::string> { return now + "!"; };
    std::vector<std::string> pressed;
    FormExtras extras;
    extras.buttons.push_back({"Test", [&](HWND, const std::vector<std::string>& values) { pressed = values; }});
    std::wstring refusal;
    std::wstring keptName;
    OnceShown(L"Kinds", [&](HWND d) {
        ::SetDlgItemTextW(d, kFieldControl, L"typed");
        Click(d, kFieldBrowse);  // Browse... gives "typed!"
        ::SetDlgItemTextW(d, kFieldControl + 1, L"99");
        Click(d, IDOK);
        refusal = TextOf(::GetDlgItem(d, kRefusalLine));
        keptName = TextOf(::GetDlgItem(d, kFieldControl));
        ::SetDlgItemTextW(d, kFieldControl + 1, L"12");
        Click(d, kFieldControl + 2);
        ::SendDlgItemMessageW(d, kFieldControl + 3, CB_SETCURSEL, 2, 0);
        ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(kFieldControl + 3, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(d, kFieldControl + 3)));
        Click(d, kFieldRadio + 4 * kRadioStride + 1);
        Click(d, kFormButton);
        Click(d, IDOK);
    });
    const auto got = AskFields(nullptr, "Kinds", fields, extras);
    ASSERT_TRUE(g_inside.seen);
    EXPECT_EQ(refusal, L"Rate is a whole number from 1 to 60");
    EXPECT_EQ(keptName, L"typed!") << "what was typed stays after a refusal";
    ASSERT_TRUE(got);
    const std::vector<std::string> want = {"typed!", "12", "yes", "C", "two"};
    EXPECT_EQ(*got, want);
    EXPECT_EQ(pressed, want) << "the extra button sees the fields as they stand";
}

// Every dialog of the window, opened as the menu opens it: no words cut, nothing past the
// dialog's edge or the screen's work area.
TEST(ZelviewDialogs, NoWordsAreCutInAnyDialog) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    const std::string palette = kSamples + "game.pal";
    f.askPath = [&](zelview::FileDialog kind) { return kind == zelview::FileDialog::kLoadPalette ? palette : std::string("run.gif"); };
    f.Viewer().SetCycling({{1, 4, 50}, {16, 31, -8}}, true);
    struct Case {
        std::optional<CommandId> command;  // none: a colour PNG dropped, for the offer to remap
        std::wstring title;
    };
    const std::vector<Case> cases = {{CommandId::kNewBank, L"New Bank"},
                                     {CommandId::kOpenRaw, L"Open Raw Series"},
                                     {CommandId::kExportAnimation, L"Export Animation"},
                                     {CommandId::kPreferences, L"Preferences"},
                                     {CommandId::kMoveBankToPalette, L"Move Bank to Palette"},
                                     {CommandId::kColourCycling, L"Colour Cycling"},
                                     {CommandId::kHelp, L"zelview Help"},
                                     {CommandId::kAbout, L"About zelview"},
                                     {std::nullopt, L"Take the Nearest Colours"}};
    picture::Palette own{};
    for (std::size_t i = 0; i < 256; ++i) own[3 * i] = static_cast<std::uint8_t>(i), own[3 * i + 1] = 77, own[3 * i + 2] = 201;
    const std::uint32_t w = f.Viewer().Document()->CellWidth(), h = f.Viewer().Document()->CellHeight();
    Bytes pixels(std::size_t{w} * h, 9), png;
    ASSERT_TRUE(picture::WriteIndexedPng(pixels, w, h, own, false, png));
    WriteFile("odd.png", png);
    for (const Case& c : cases) {
        std::vector<std::string> cut;
        OnceShown(c.title, [&](HWND d) {
            cut = CutWords(d);
            Shoot(d, c.title);
            ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        if (c.command) Send(f, *c.command);
        else Drop(f, {"odd.png"}, POINT{20, 20}, false);
        EXPECT_TRUE(g_inside.seen) << platform::win32::Narrow(c.title);
        for (const std::string& words : cut) ADD_FAILURE() << platform::win32::Narrow(c.title) << ": " << words << " " << DpiNote();
    }
    EXPECT_TRUE(s.asked.empty()) << s.asked.front();
}

// Help is a window that fits the screen, scrolls to its end and keeps Close in reach when made
// smaller; its table is the command table. About shows the icon, the version and the notices.
TEST(ZelviewDialogs, HelpScrollsAndAboutShowsTheNotices) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    std::size_t rows = 0;
    bool lastInSight = false, closeInReach = false, wordsToTheEnd = false;
    OnceShown(L"zelview Help", [&](HWND d) {
        const HWND list = ::GetDlgItem(d, zelview::win32::kHelpTable);
        rows = static_cast<std::size_t>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        ::SendMessageW(list, LVM_ENSUREVISIBLE, rows - 1, FALSE);
        RECT item{LVIR_BOUNDS, 0, 0, 0}, client{};
        ::SendMessageW(list, LVM_GETITEMRECT, rows - 1, reinterpret_cast<LPARAM>(&item));
        ::GetClientRect(list, &client);
        lastInSight = item.top >= 0 && item.bottom <= client.bottom;
        const HWND words = ::GetDlgItem(d, zelview::win32::kHelpWords);
        ::SendMessageW(words, WM_VSCROLL, SB_BOTTOM, 0);
        const auto lines = ::SendMessageW(words, EM_GETLINECOUNT, 0, 0);
        const auto first = ::SendMessageW(words, EM_GETFIRSTVISIBLELINE, 0, 0);
        wordsToTheEnd = first > 0 && first < lines;
        ::SetWindowPos(d, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
        RECT inside{}, close{};
        ::GetClientRect(d, &inside);
        ::GetWindowRect(::GetDlgItem(d, IDCANCEL), &close);
        ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&close), 2);
        closeInReach = close.left >= 0 && close.bottom <= inside.bottom && close.right <= inside.right;
        Click(d, IDCANCEL);
    });
    Send(f, CommandId::kHelp);
    ASSERT_TRUE(g_inside.seen);
    EXPECT_EQ(rows, zelview::HelpRows().size());
    EXPECT_TRUE(lastInSight);
    EXPECT_TRUE(wordsToTheEnd);
    EXPECT_TRUE(closeInReach);
    bool icon = false;
    std::wstring words, notices;
    OnceShown(L"About zelview", [&](HWND d) {
        icon = ::SendDlgItemMessageW(d, zelview::win32::kAboutIcon, STM_GETICON, 0, 0) != 0;
        words = TextOf(::GetDlgItem(d, zelview::win32::kAboutWords));
        notices = TextOf(::GetDlgItem(d, zelview::win32::kAboutNotices));
        Click(d, IDOK);
    });
    Send(f, CommandId::kAbout);
    ASSERT_TRUE(g_inside.seen);
    EXPECT_TRUE(icon);
    EXPECT_NE(words.find(L"zelview " + platform::win32::Widen(tool::kVersion)), std::wstring::npos);
    EXPECT_NE(words.find(L"MIT"), std::wstring::npos);
    for (const wchar_t* part : {L"MIT License", L"libpng", L"giflib", L"zlib", L"MinGW-w64"})
        EXPECT_NE(notices.find(part), std::wstring::npos) << platform::win32::Narrow(part);
}

// Colour Cycling's list: Add Range after the last one, its fields change the chosen range, a
// range that can't cycle is named and OK waits, Remove Range takes the chosen one.
TEST(ZelviewDialogs, ColourCyclingEditsItsListOfRanges) {
    using namespace zelview::win32;
    std::wstring problem;
    bool okWhileWrong = true;
    std::wstring cells[4];
    std::size_t afterRemove = 0;
    OnceShown(L"Colour Cycling", [&](HWND d) {
        Click(d, kCycleAdd);  // 5-12, after 1-4
        Click(d, kCycleAdd);  // 13-20
        ::SetDlgItemTextW(d, kCycleTo, L"3");
        problem = TextOf(::GetDlgItem(d, kCycleProblem));
        okWhileWrong = ::IsWindowEnabled(::GetDlgItem(d, IDOK));
        ::SetDlgItemTextW(d, kCycleTo, L"30");
        ::SetDlgItemTextW(d, kCycleRate, L"20");
        ::SendDlgItemMessageW(d, kCycleDirection, CB_SETCURSEL, 1, 0);
        ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(kCycleDirection, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(d, kCycleDirection)));
        for (int c = 0; c < 4; ++c) {
            wchar_t text[32] = L"";
            LVITEMW item{};
            item.iSubItem = c;
            item.pszText = text;
            item.cchTextMax = 32;
            ::SendDlgItemMessageW(d, kCycleList, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&item));
            cells[c] = text;
        }
        // The middle one chosen and removed.
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendDlgItemMessageW(d, kCycleList, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
        Click(d, kCycleRemove);
        afterRemove = static_cast<std::size_t>(::SendDlgItemMessageW(d, kCycleList, LVM_GETITEMCOUNT, 0, 0));
        Click(d, kCycleOn);
        Click(d, IDOK);
    });
    const auto got = AskCycling(nullptr, {{1, 4, 50}}, true);
    ASSERT_TRUE(g_inside.seen);
    EXPECT_EQ(problem, L"range 13-3 holds no two entries to cycle");
    EXPECT_FALSE(okWhileWrong);
    EXPECT_EQ(cells[0], L"13");
    EXPECT_EQ(cells[1], L"30");
    EXPECT_EQ(cells[2], L"20");
    EXPECT_EQ(cells[3], L"Backward");
    EXPECT_EQ(afterRemove, 2u);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->ranges, (std::vector<picture::CycleRange>{{1, 4, 50}, {13, 30, -20}}));
    EXPECT_FALSE(got->on) << "the box was cleared";
}

}  // namespace
namespace {

// Every window under `parent`, at any depth.
std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> all;
    ::EnumChildWindows(
        parent, [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND EditHolding(HWND dialog, const std::wstring& text) {
    for (const HWND child : Descendants(dialog)) {
        wchar_t kind[16] = L"";
        ::GetClassNameW(child, kind, 16);
        if (_wcsicmp(kind, L"Edit") == 0 && TextOf(child) == text) return child;
    }
    return nullptr;
}

// Export All asks for the folder and the base name in one dialog, the system's folder picker:
// answered there, the images go into the folder under that name. A name that isn't one is
// said, and the picker asked again with it.
TEST(ZelviewDialogs, ExportAllTakesTheFolderAndTheBaseNameInOneDialog) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    std::filesystem::create_directories("out");
    const std::wstring out = std::filesystem::absolute("out").wstring();
    bool baseNameField = false;
    OnceShown(L"Export All into", [&](HWND d) {
        const HWND base = EditHolding(d, L"img");
        baseNameField = base != nullptr;
        if (base) ::SetWindowTextW(base, L"shot");
        ::SetDlgItemTextW(d, 1152, out.c_str());  // the dialog's own name field
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    Send(f, CommandId::kExportAll);
    ASSERT_TRUE(g_inside.seen);
    EXPECT_TRUE(baseNameField) << "the base name is asked in the same dialog";
    for (std::uint32_t n = 0; n < 8; ++n) EXPECT_TRUE(std::filesystem::exists(tool::SeriesName("out/shot", n, ".png"))) << n;
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "8 png files from 8 exported.");
    // Through the test's answer: a bad name said, then asked again holding it.
    std::vector<std::string> offered;
    std::vector<std::optional<std::pair<std::string, std::string>>> answers = {std::pair<std::string, std::string>{"out", "toolong"},
                                                                               std::nullopt};
    f.askFolder = [&](const std::string& base) {
        offered.push_back(base);
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    s.asked.clear();
    Send(f, CommandId::kExportAll);
    EXPECT_EQ(offered, (std::vector<std::string>{"img", "toolong"}));
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], "toolong: Invalid file name (at most 4 letters, digits or _)");
}

// Open's "Open as read-only" is a check box of the system's dialog: checked there, the bank
// opens as it is, not for editing.
TEST(ZelviewDialogs, OpenAsReadOnlyIsACheckBoxOfTheOpenDialog) {
    TempDir dir;
    Shown s("a.zel");
    CViewerFrame& f = s.frame;
    std::filesystem::copy_file(kSamples + "sprites.zel", "b.zel");
    const std::wstring b = std::filesystem::absolute("b.zel").wstring();
    bool box = false;
    OnceShown(L"Open", [&](HWND d) {
        for (const HWND child : Descendants(d))
            if (TextOf(child) == zelview::win32::kReadOnlyLabel) {
                box = true;
                ::SendMessageW(child, BM_CLICK, 0, 0);
            }
        ::SetDlgItemTextW(d, 1152, b.c_str());
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    Send(f, CommandId::kOpen);
    ASSERT_TRUE(g_inside.seen);
    EXPECT_TRUE(box);
    ASSERT_NE(f.Viewer().Document(), nullptr);
    EXPECT_EQ(std::filesystem::path(platform::win32::Widen(f.Viewer().Document()->Path())).filename(), L"b.zel");
    EXPECT_EQ(f.Viewer().EditDoc(), nullptr) << "shown as it is";
}

// The zip's zelview.ini beside the program makes the settings stay there, in any name, its
// own words kept; without it they go under %APPDATA%.
TEST(ZelviewWindow, TheZipsIniBesideTheProgramKeepsTheSettingsThere) {
    TempDir dir;
    std::filesystem::create_directories("portable");
    std::filesystem::copy_file(kSamples + "../tool/windows/zelview.ini", "portable/zelview.ini");
    const std::wstring exe = std::filesystem::absolute("portable/zelview.exe").wstring();
    {
        zelview::win32::CIniStore store(exe);
        EXPECT_EQ(std::filesystem::path(store.File()), std::filesystem::absolute("portable/zelview.ini"));
        const std::string name = "C:\\Bilder\\Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac.pal";
        store.Set("palette", name);
        EXPECT_EQ(store.Get("palette"), name);
    }
    const Bytes bytes = ReadFile("portable/zelview.ini");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF) << "kept in UTF-16";
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"; zelview keeps its settings in this file"), std::wstring::npos) << "its own words kept";
    EXPECT_NE(text.find(L"palette="), std::wstring::npos);
    CleanSettings clean;
    zelview::win32::CIniStore profile(std::filesystem::absolute("elsewhere/zelview.exe").wstring());
    EXPECT_EQ(std::filesystem::path(profile.File()), CleanSettings::File());
}

}  // namespace
