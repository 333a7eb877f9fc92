// The viewer core without a window: its command table, the selection, and what the edits and
// their undo select.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "testing/TestSupport.h"
#include "zelview/core/ExportReport.h"
#include "zelview/core/Outside.h"
#include "zelview/core/StatusWords.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

std::vector<Bytes> Images(std::initializer_list<std::uint8_t> values) {
    std::vector<Bytes> images;
    for (const std::uint8_t v : values) images.push_back(Bytes{v, v});
    return images;
}

// A viewer showing an editable bank of images {1, 1}, {2, 2}, ...
struct Shown {
    TempDir dir;
    CViewer viewer;
    explicit Shown(std::initializer_list<std::uint8_t> values) {
        WriteFile("v.zel", MakeBank(2, 1, Images(values)));
        std::string error;
        viewer.Show(CDocument::Open("v.zel", error));
        EXPECT_NE(viewer.EditDoc(), nullptr) << error;
    }
    std::vector<std::uint8_t> FirstPixels() const {
        std::vector<std::uint8_t> out;
        for (std::uint64_t k = 0; k < viewer.Document()->Count(); ++k) out.push_back(viewer.Document()->Read(k).pixels[0]);
        return out;
    }
};

TEST(ViewerCore, TheCommandTableHasEveryCommandOnceWithDistinctKeys) {
    std::set<CommandId> ids;
    std::set<std::string> keys;
    for (const Command& c : Commands()) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.text;
        for (const char* key : c.keys) EXPECT_TRUE(keys.insert(key).second) << key << " is the key of two commands";
        EXPECT_EQ(&CommandOf(c.id), &c);
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(CommandId::kAbout) + 1);
    EXPECT_EQ(PlainText("Save &As..."), "Save As");
}

// Help gives every command a line of its own under its menu's heading: its name, each of its
// keys, and the mark of a command only for a bank open for editing.
TEST(ViewerCore, HelpGivesEachCommandItsOwnLine) {
    std::map<std::string, std::vector<std::string>> sections;
    std::istringstream help(HelpText());
    std::string line, heading;
    while (std::getline(help, line)) {
        if (!line.empty() && line.back() == ':' && line.front() != ' ') heading = line.substr(0, line.size() - 1);
        else if (line.rfind("  ", 0) == 0) sections[heading].push_back(line.substr(2));
    }
    for (const Command& c : Commands()) {
        const auto& lines = sections[PlainText(c.menu)];
        const std::string name = PlainText(c.text);
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(name, 0) == 0 && (l.size() == name.size() || l[name.size()] == ' ');
        });
        ASSERT_NE(it, lines.end()) << name << " has no line under " << PlainText(c.menu);
        for (const char* key : c.keys) EXPECT_NE(it->find(key), std::string::npos) << name << ": " << key;
        EXPECT_EQ(it->size() >= 2 && it->compare(it->size() - 2, 2, " *") == 0, c.editing) << *it;
        EXPECT_EQ(it->find('('), c.keys.empty() ? std::string::npos : name.size() + 1) << *it;
    }
    EXPECT_EQ(sections["Edit"].front(), "Undo (Ctrl+Z) *");
}

// Every menu's access keys are its own: Alt and a letter opens one item, never the first of
// several (Open Recent, and Play's other name, Pause, included).
TEST(ViewerCore, EachMenuHasUniqueAccessKeys) {
    for (const char* menu : Menus()) {
        std::map<char, std::string> taken;
        const auto take = [&](const std::string& text) {
            const char key = AccessKey(text);
            ASSERT_NE(key, 0) << text << " has no access key";
            const auto [it, fresh] = taken.emplace(key, text);
            EXPECT_TRUE(fresh) << menu << ": " << text << " and " << it->second << " share " << key;
        };
        for (const Command& c : Commands())
            if (c.menu == menu) take(c.text);
        if (std::string(menu) == CommandOf(kRecentMenuAfter).menu) take(kRecentMenuText);
        if (std::string(menu) == CommandOf(CommandId::kPlay).menu) {
            taken.erase(AccessKey(CommandOf(CommandId::kPlay).text));
            take("&Pause");
        }
    }
    std::set<char> bar;
    for (const char* menu : Menus()) EXPECT_TRUE(bar.insert(AccessKey(menu)).second) << menu;
    EXPECT_EQ(AccessKey("Cu&t"), 't');
    EXPECT_EQ(AccessKey("Save &As"), 'a');
    EXPECT_EQ(AccessKey("None"), 0);
}

TEST(ViewerCore, EditingCommandsRunOnlyOnABankOpenForEditing) {
    CViewer empty;
    EXPECT_FALSE(empty.CanRun(CommandId::kDelete));
    EXPECT_FALSE(empty.CanRun(CommandId::kUndo));
    EXPECT_TRUE(empty.CanRun(CommandId::kOpen));
    EXPECT_TRUE(empty.CanRun(CommandId::kSelectAll));
    EXPECT_FALSE(empty.Run(CommandId::kDelete));

    Shown shown({1, 2, 3});
    CViewer& v = shown.viewer;
    EXPECT_TRUE(v.CanRun(CommandId::kDelete));
    EXPECT_FALSE(v.CanRun(CommandId::kUndo));
    EXPECT_EQ(v.TextOf(CommandId::kUndo), "&Undo");
    // A command of the window's is not the viewer's to run.
    EXPECT_FALSE(v.Run(CommandId::kOpen));
    v.Selection().SetCurrent(1);
    ASSERT_TRUE(v.Run(CommandId::kDelete));
    EXPECT_TRUE(v.CanRun(CommandId::kUndo));
    EXPECT_EQ(v.TextOf(CommandId::kUndo), "&Undo Delete Image");
    EXPECT_EQ(shown.FirstPixels(), (std::vector<std::uint8_t>{1, 3}));
}

TEST(ViewerCore, TheSelectionFollowsClicksAndKeys) {
    CSelection s;
    s.Reset(10, 4);
    EXPECT_EQ(s.Selected(), (std::vector<std::uint64_t>{4}));
    s.SetCurrent(7, CSelection::Select::Extend);
    EXPECT_EQ(s.Selected(), (std::vector<std::uint64_t>{4, 5, 6, 7}));
    EXPECT_TRUE(s.Contiguous());
    s.SetCurrent(9, CSelection::Select::Toggle);
    EXPECT_EQ(s.Selected(), (std::vector<std::uint64_t>{4, 5, 6, 7, 9}));
    EXPECT_FALSE(s.Contiguous());
    s.SetCurrent(5, CSelection::Select::Toggle);
    EXPECT_EQ(s.Selected(), (std::vector<std::uint64_t>{4, 6, 7, 9}));
    s.SetCurrent(99);  // past the end: the last image
    EXPECT_EQ(s.Current(), 9u);
    s.SelectRange(2, 3);
    EXPECT_EQ(s.Selected(), (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(s.Current(), 3u);
    // A playback's frame moves the current image alone; back from it, the selection's.
    s.PointAt(8);
    EXPECT_EQ(s.Selected(), (std::vector<std::uint64_t>{2, 3}));
    s.BackToSelection();
    EXPECT_EQ(s.Current(), 3u);
    s.SelectAll();
    EXPECT_EQ(s.Selected().size(), 10u);
    // A state kept for images that are gone is kept within the images there are.
    const auto state = s.Save();
    s.Reset(4);
    s.Restore(state);
    EXPECT_EQ(s.Selected(), (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(s.Current(), 3u);
}

// Each step selects what it made; Undo selects again what the step changed, Redo what it made.
TEST(ViewerCore, UndoAndRedoSelectWhatTheyChanged) {
    const struct {
        const char* what;
        CommandId id;
        std::uint64_t from, to;               // selected before
        std::vector<std::uint8_t> after;      // the images' first pixels after the step
        std::vector<std::uint64_t> made;      // selected after it
    } cases[] = {
        {"delete", CommandId::kDelete, 1, 2, {1, 4, 5}, {1}},
        {"duplicate", CommandId::kDuplicate, 1, 2, {1, 2, 3, 2, 3, 4, 5}, {3, 4}},
        {"move earlier", CommandId::kMoveEarlier, 2, 3, {1, 3, 4, 2, 5}, {1, 2}},
        {"move later", CommandId::kMoveLater, 1, 2, {1, 4, 2, 3, 5}, {2, 3}},
    };
    for (const auto& c : cases) {
        Shown shown({1, 2, 3, 4, 5});
        CViewer& v = shown.viewer;
        v.Selection().SelectRange(c.from, c.to);
        ASSERT_TRUE(v.Run(c.id)) << c.what;
        EXPECT_EQ(shown.FirstPixels(), c.after) << c.what;
        EXPECT_EQ(v.Selection().Selected(), c.made) << c.what;
        v.Selection().SetCurrent(0);
        ASSERT_TRUE(v.Run(CommandId::kUndo)) << c.what;
        EXPECT_EQ(shown.FirstPixels(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5})) << c.what;
        std::vector<std::uint64_t> before;
        for (std::uint64_t k = c.from; k <= c.to; ++k) before.push_back(k);
        EXPECT_EQ(v.Selection().Selected(), before) << c.what << ": undo selects what the step changed";
        v.Selection().SetCurrent(0);
        ASSERT_TRUE(v.Run(CommandId::kRedo)) << c.what;
        EXPECT_EQ(shown.FirstPixels(), c.after) << c.what;
        EXPECT_EQ(v.Selection().Selected(), c.made) << c.what << ": redo selects what the step made";
    }
}

TEST(ViewerCore, PicturesGoInAfterTheSelectionAndADragMovesIt) {
    Shown shown({1, 2, 3, 4});
    CViewer& v = shown.viewer;
    v.Selection().SetCurrent(1);
    EXPECT_EQ(v.InsertPlace(), 2u);
    ASSERT_TRUE(v.Insert(v.InsertPlace(), {Bytes{8, 8}, Bytes{9, 9}}));
    EXPECT_EQ(shown.FirstPixels(), (std::vector<std::uint8_t>{1, 2, 8, 9, 3, 4}));
    EXPECT_EQ(v.Selection().Selected(), (std::vector<std::uint64_t>{2, 3}));
    EXPECT_FALSE(v.Insert(0, {Bytes{1, 2, 3}})) << "a picture of another size";
    // The two inserted images dragged onto the last: after it.
    ASSERT_TRUE(v.MoveSelectionOnto(5));
    EXPECT_EQ(shown.FirstPixels(), (std::vector<std::uint8_t>{1, 2, 3, 4, 8, 9}));
    EXPECT_EQ(v.Selection().Selected(), (std::vector<std::uint64_t>{4, 5}));
    ASSERT_TRUE(v.Replace(0, Bytes{7, 7}));
    EXPECT_EQ(v.Selection().Selected(), (std::vector<std::uint64_t>{0}));
    // Three steps back: each undo selects what was selected before its step.
    ASSERT_TRUE(v.Run(CommandId::kUndo));
    EXPECT_EQ(v.Selection().Selected(), (std::vector<std::uint64_t>{4, 5}));
    ASSERT_TRUE(v.Run(CommandId::kUndo));
    EXPECT_EQ(v.Selection().Selected(), (std::vector<std::uint64_t>{2, 3}));
    ASSERT_TRUE(v.Run(CommandId::kUndo));
    EXPECT_EQ(v.Selection().Selected(), (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(shown.FirstPixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// A picture comes in as one image, as the cells of a sheet one image high, or not at all:
// refused by colour (saying whether a remap would take it) or of another size.
TEST(ViewerCore, APictureBecomesImagesOfTheBanksSize) {
    Shown shown({1, 2});
    const auto rgba = [](std::uint32_t w, std::vector<std::uint8_t> samples) {
        picture::PngPicture p;
        p.width = w;
        p.height = 1;
        p.colour = true;
        p.samples = std::move(samples);
        return p;
    };
    // Grays of the ramp: exact.
    auto got = shown.viewer.ImagesOf(rgba(4, {5, 5, 5, 255, 6, 6, 6, 255, 7, 7, 7, 255, 8, 8, 8, 255}), std::nullopt);
    ASSERT_EQ(got.images.size(), 2u);
    EXPECT_EQ(got.images[1], (Bytes{7, 8}));
    got = shown.viewer.ImagesOf(rgba(3, {5, 5, 5, 255, 6, 6, 6, 255, 7, 7, 7, 255}), std::nullopt);
    EXPECT_TRUE(got.wrongSize);
    EXPECT_EQ(got.width, 3u);
    EXPECT_TRUE(got.images.empty());
    // A red the ramp lacks.
    got = shown.viewer.ImagesOf(rgba(2, {200, 0, 0, 255, 6, 6, 6, 255}), std::nullopt);
    EXPECT_TRUE(got.images.empty());
    EXPECT_TRUE(got.remapWouldTake);
    EXPECT_EQ(got.report.refused, picture::Refused::kNotInPalette);
    got = shown.viewer.ImagesOf(rgba(2, {200, 0, 0, 255, 6, 6, 6, 255}), picture::RemapOptions());
    ASSERT_EQ(got.images.size(), 1u);
    EXPECT_EQ(got.images[0][1], 6);
}

// The words of a long job: counts in groups of three, and a cancelled job says so.
TEST(ViewerCore, AJobsWordsGroupTheirCounts) {
    EXPECT_EQ(Grouped(0), "0");
    EXPECT_EQ(Grouped(999), "999");
    EXPECT_EQ(Grouped(1200), "1,200");
    EXPECT_EQ(Grouped(100000), "100,000");
    EXPECT_EQ(Grouped(4294967295u), "4,294,967,295");
    EXPECT_EQ(ProgressText("Exporting", 1200, 100000, "images"), "Exporting 1,200 of 100,000 images\u2026");
    convert::Outcome outcome{1200, 100000, {}, true};
    EXPECT_EQ(ResultLine(outcome, "png files", "exported"), "1,200 png files from 100,000 exported; cancelled.");
    outcome.cancelled = false;
    outcome.done = 2;
    outcome.total = 3;
    EXPECT_EQ(ResultLine(outcome, "png files", "exported"), "2 png files from 3 exported.");
    // One image, one file: its words in the singular.
    outcome.done = 1;
    EXPECT_EQ(ResultLine(outcome, "png files", "exported"), "1 png file from 3 exported.");
    EXPECT_EQ(ResultLine(outcome, "images", "exported into s.png"), "1 image from 3 exported into s.png.");
    outcome.done = 0;
    EXPECT_EQ(ResultLine(outcome, "frames", "exported into g.gif"), "0 frames from 3 exported into g.gif.");
}

TEST(ViewerCore, ThePaintLoopTakesEachSaveOnce) {
    CPaintLoop loop;
    const Bytes written = {1, 2, 3};
    loop.Track("/tmp/x-3.png", 3, written);
    EXPECT_FALSE(loop.NewSave("/tmp/x-3.png", written)) << "the file as it was written";
    EXPECT_FALSE(loop.NewSave("/tmp/other.png", Bytes{9}));
    const Bytes saved = {4, 5};
    EXPECT_EQ(loop.NewSave("/tmp/x-3.png", saved), std::optional<std::uint64_t>(3));
    loop.Taken("/tmp/x-3.png", saved);
    EXPECT_FALSE(loop.NewSave("/tmp/x-3.png", saved)) << "the same save again";
    EXPECT_EQ(loop.Files(), (std::vector<std::string>{"/tmp/x-3.png"}));
    loop.Clear();
    EXPECT_TRUE(loop.Files().empty());
}

}  // namespace
// Files to insert go in the order of their numbers, the name before the number first; a
// number of any length compares by its value.
TEST(ViewerCore, FilesToInsertGoInTheOrderOfTheirNumbers) {
    std::vector<std::string> files = {"d/spr10.png", "d/spr2.png", "d/a.png", "d/spr002.png", "d/spr123456789012345678901.png",
                                      "d/spr1.png", "d/b3.png"};
    SortByNumber(files);
    EXPECT_EQ(files, (std::vector<std::string>{"d/a.png", "d/b3.png", "d/spr1.png", "d/spr2.png", "d/spr002.png", "d/spr10.png",
                                               "d/spr123456789012345678901.png"}));
}

// The words both windows show.
// The toolbar and the right-click menus are commands of the table, each once, with no gap at
// either end or two together; an image's menu holds the editing of the selection.
TEST(ViewerCore, ToolbarAndContextMenusComeFromTheTable) {
    for (const auto& list : {ToolbarCommands(), ContextCommands(true), ContextCommands(false)}) {
        ASSERT_FALSE(list.empty());
        EXPECT_TRUE(list.front() && list.back());
        std::set<CommandId> seen;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) {
                EXPECT_TRUE(list[i - 1]) << "two gaps together at " << i;
                continue;
            }
            EXPECT_TRUE(seen.insert(*list[i]).second) << CommandOf(*list[i]).text << " twice";
        }
    }
    const auto image = ContextCommands(true);
    for (const CommandId id : {CommandId::kDelete, CommandId::kCopy, CommandId::kEditInPaintProgram})
        EXPECT_NE(std::find(image.begin(), image.end(), std::optional<CommandId>(id)), image.end()) << CommandOf(id).text;
    const auto none = ContextCommands(false);
    EXPECT_EQ(std::find(none.begin(), none.end(), std::optional<CommandId>(CommandId::kDelete)), none.end());
    // The tools' buttons: every tool of the table, in its order, each a checkable command.
    const auto tools = ToolButtons();
    ASSERT_EQ(tools.size(), Tools().size());
    for (std::size_t i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(ToolOfCommand(tools[i]), Tools()[i].id);
        EXPECT_TRUE(CommandOf(tools[i]).checkable);
    }
}

TEST(ViewerCore, AnEmptyWindowSaysHowToBegin) {
    const std::string text = EmptyWindowText();
    EXPECT_EQ(text, "Nothing is open yet.\n\nOpen a bank, a raw series, a PCX or a PNG file with File > Open (Ctrl+O), "
                    "or drop one here.\nStart a bank of your own with File > New Bank (Ctrl+N).");
}

TEST(ViewerCore, TheStatusWordsAreTheWindowsOwn) {
    EXPECT_EQ(FrameText(12, 3, 8, 12), "image 12: frame 3 of 8, playing at 12 fps");
    EXPECT_EQ(FrameText(12, 3, 8, std::nullopt), "image 12: frame 3 of 8, paused");
    EXPECT_EQ(WrongSizeText(40, 16, 16, 16), "40 x 16, not 16 x 16 as the images of the bank");
    EXPECT_EQ(NotesText("a.png", {"one", "two"}), "a.png: one; two");
    EXPECT_EQ(NotesText("a.png", {}), "");
    EXPECT_EQ(PaletteLoadText("g.txt", "6-bit values, scaled", 16), "g.txt: 6-bit values, scaled; 16 colours: indices 16 ... 255 show black");
    EXPECT_EQ(PaletteLoadText("g.pal", "", 256), "");
    EXPECT_EQ(PaletteWrittenText("g.gpl", "a GIMP palette", 256), "g.gpl: a GIMP palette of 256 colours written");
    EXPECT_EQ(SwatchText(picture::GrayscalePalette(), 7), "index 7 = 7 7 7: its pixels marked");
}

}  // namespace zelview
