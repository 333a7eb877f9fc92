/*
 * Builds one table of commands at first use and answers from it what the menus, the toolbars, the
 * right-click menus and the help need. The drawing tools come from Tools() and get their command
 * ids by arithmetic from kToolPencil, and ToolOfCommand undoes that arithmetic. HelpRows joins the
 * table with the order of Menus(), and HelpText puts those rows under the prose of HelpIntro.
 * PlainText and AccessKey read the two meanings out of a menu text: the words shown and the letter
 * after the ampersand.
 */
#include "zelview/core/Commands.h"

#include <algorithm>

#include "tool/Version.h"

namespace zelview {

namespace {

// The table and Menus() share these very pointers, and HelpRows tells menus apart by comparing
// pointers, not letters. A row that spelled its menu out as a literal of its own could be missing
// from the help, so a new menu needs a constant here and a place in Menus().
constexpr const char* kFile = "&File";
constexpr const char* kEdit = "&Edit";
constexpr const char* kView = "&View";
constexpr const char* kImage = "I&mage";
constexpr const char* kTools = "&Tools";
constexpr const char* kPalette = "&Palette";
constexpr const char* kHelpMenu = "&Help";

// Within a menu the order of the rows is the order the help lists them in. The menus themselves
// may stand in any order here: the Palette rows come before the Image rows, though Menus() puts
// Image first.
std::vector<Command> MakeTable() {
    using C = CommandId;
    // The three flags after the keys are checkable, separatorBefore and editing, and those left
    // out are false. So Cut, with false, true, true, is not checkable, has a line above it and
    // needs a bank open for editing; Pixel Grid, with a single true, is checkable and nothing
    // more.
    std::vector<Command> table = {
        {C::kNewBank, kFile, "&New Bank...", {"Ctrl+N"}},
        {C::kOpen, kFile, "&Open...", {"Ctrl+O"}},
        {C::kOpenReadOnly, kFile, "Open Rea&d-Only...", {}},
        {C::kOpenRaw, kFile, "Open Ra&w Series...", {}},
        {C::kSave, kFile, "&Save", {"Ctrl+S"}, false, false, true},
        {C::kSaveAs, kFile, "Save &As...", {"Ctrl+Shift+S"}, false, false, true},
        {C::kInsertImages, kFile, "&Insert Images...", {"Ctrl+I"}, false, false, true},
        {C::kExportSelected, kFile, "Export Selec&ted...", {}, false, true},
        {C::kExportAll, kFile, "Export A&ll...", {}},
        {C::kExportAnimation, kFile, "Export Ani&mation...", {}},
        {C::kRepair, kFile, "R&epair...", {}, false, true, true},
        {C::kProperties, kFile, "&Properties", {}},
        {C::kClose, kFile, "&Close", {"Ctrl+W", "Ctrl+F4"}, false, true},
        {C::kQuit, kFile, "&Quit", {"Ctrl+Q"}},
        {C::kUndo, kEdit, "&Undo", {"Ctrl+Z"}, false, false, true},
        {C::kRedo, kEdit, "&Redo", {"Ctrl+Shift+Z", "Ctrl+Y"}, false, false, true},
        {C::kCut, kEdit, "Cu&t", {"Ctrl+X", "Shift+Del"}, false, true, true},
        {C::kCopy, kEdit, "&Copy", {"Ctrl+C", "Ctrl+Ins"}, false, false, true},
        {C::kPaste, kEdit, "&Paste", {"Ctrl+V", "Shift+Ins"}, false, false, true},
        {C::kPasteOver, kEdit, "Paste &Over", {"Ctrl+Shift+V"}, false, false, true},
        {C::kDelete, kEdit, "&Delete", {"Del"}, false, false, true},
        {C::kDuplicate, kEdit, "Dupl&icate", {"Ctrl+D"}, false, false, true},
        {C::kMoveEarlier, kEdit, "Move &Earlier", {"Alt+Left"}, false, false, true},
        {C::kMoveLater, kEdit, "Move &Later", {"Alt+Right"}, false, false, true},
        {C::kSelectAll, kEdit, "Select &All", {"Ctrl+A"}, false, true},
        {C::kEditInPaintProgram, kEdit, "Edit in Pai&nt Program", {"Ctrl+E"}, false, true, true},
        {C::kPreferences, kEdit, "Pre&ferences...", {}},
        {C::kZoomIn, kView, "Zoom &In", {"Ctrl++"}},
        {C::kZoomOut, kView, "Zoom &Out", {"Ctrl+-"}},
        {C::kActualSize, kView, "&Actual Size", {"Ctrl+0"}},
        {C::kZoomToFit, kView, "Zoom to &Fit", {"Ctrl+9"}},
        {C::kPixelGrid, kView, "Pi&xel Grid", {"Ctrl+G"}, true},
        {C::kIndexZeroAsColour, kView, "Index 0 as &Colour", {}, true},
        {C::kPlay, kView, "&Play", {"Space"}, false, true},
        {C::kPlayBackAndForth, kView, "Play &Back and Forth", {}, true},
        {C::kOnionSkin, kView, "O&nion Skin", {}, true},
        {C::kPalettePanel, kView, "Palette Pan&el", {}, true, true},
        {C::kGrayscale, kPalette, "&Grayscale", {}, true},
        {C::kLoadPalette, kPalette, "&Load Palette...", {}},
        {C::kSavePalette, kPalette, "&Save Palette", {"Ctrl+Alt+S"}},
        {C::kSavePaletteAs, kPalette, "Save Palette &As...", {}},
        {C::kExportPalette, kPalette, "&Export Palette As...", {}},
        {C::kMoveBankToPalette, kPalette, "&Move Bank to Palette...", {}, false, false, true},
        {C::kColourCycling, kPalette, "Colour &Cycling...", {}, false, true},
        {C::kCycleColours, kPalette, "C&ycle Colours", {"Ctrl+Shift+C"}, true},
        {C::kChangeColour, kPalette, "Change C&olour...", {}, false, true},
        {C::kHexColour, kPalette, "Colour as He&x...", {}},
        {C::kSwapEntries, kPalette, "S&wap Entries", {}},
        {C::kRampOklab, kPalette, "&Ramp in OKLab", {}},
        {C::kRampSrgb, kPalette, "Ramp in sRG&B", {}},
        {C::kSortLightness, kPalette, "Sort by Ligh&tness", {}, false, true},
        {C::kSortHue, kPalette, "Sort by &Hue", {}},
        {C::kSortUse, kPalette, "Sort by Pixels &Used", {}},
        {C::kDimUnused, kPalette, "&Dim Unused Entries", {}, true, true},
        {C::kReservedIndices, kPalette, "Reser&ved Indices...", {}},
        {C::kFlipHorizontal, kImage, "Flip &Horizontal", {}, false, false, true},
        {C::kFlipVertical, kImage, "Flip &Vertical", {}, false, false, true},
        {C::kRotate180, kImage, "Rotate 1&80 Degrees", {}, false, true, true},
        {C::kRotateRight, kImage, "Rotate 90 Degrees &Right", {}, false, false, true},
        {C::kRotateLeft, kImage, "Rotate 90 Degrees &Left", {}, false, false, true},
        {C::kShiftLeft, kImage, "Shift Le&ft", {}, false, true, true},
        {C::kShiftRight, kImage, "Shift Righ&t", {}, false, false, true},
        {C::kShiftUp, kImage, "Shift &Up", {}, false, false, true},
        {C::kShiftDown, kImage, "Shift &Down", {}, false, false, true},
        {C::kClearImage, kImage, "&Clear", {}, false, true, true},
        {C::kReplaceIndex, kImage, "Replace &Index...", {}, false, false, true},
        {C::kResizeCanvas, kImage, "Resize Ca&nvas...", {}, false, true, true},
    };
    // The Tools menu: the tools' own table, then Swap Colours.
    for (const ToolInfo& t : Tools())
        table.push_back({static_cast<C>(static_cast<int>(C::kToolPencil) + static_cast<int>(t.id)), kTools, t.menuText, {t.key}, true, false, true});
    // These rows are added after the loop so that they follow the tools in the Tools menu. The
    // line above Swap Colours parts them from the tools.
    table.push_back({C::kSwapColours, kTools, "S&wap Colours", {"X"}, false, true, true});
    table.push_back({C::kBrushLarger, kTools, "Brush Lar&ger", {"]"}, false, true, true});
    table.push_back({C::kBrushSmaller, kTools, "Brush S&maller", {"["}, false, false, true});
    table.push_back({C::kRoundBrush, kTools, "R&ound Brush", {}, true, false, true});
    table.push_back({C::kHelp, kHelpMenu, "zelview &Help", {"F1"}});
    table.push_back({C::kAbout, kHelpMenu, "&About zelview", {}});
    return table;
}

}  // namespace

// The table is built at the first call and lives until the program ends, so references to its rows
// and pointers to its texts may be kept.
const std::vector<Command>& Commands() {
    static const std::vector<Command> table = MakeTable();
    return table;
}

// The id must have a row in the table, since the result of the search is dereferenced without a
// test. A new CommandId therefore needs its row before anything asks for it here.
const Command& CommandOf(CommandId id) {
    const auto& table = Commands();
    return *std::find_if(table.begin(), table.end(), [id](const Command& c) { return c.id == id; });
}

std::vector<std::optional<CommandId>> ToolbarCommands() {
    using C = CommandId;
    return {C::kNewBank, C::kOpen,     C::kSave,      std::nullopt, C::kUndo,   C::kRedo,      std::nullopt,
            C::kCut,     C::kCopy,     C::kPaste,     C::kDelete,   std::nullopt, C::kZoomIn, C::kZoomOut,
            C::kZoomToFit, std::nullopt, C::kPlay,    C::kLoadPalette};
}

// The same sum as in MakeTable: a tool whose id has the number 2 gets kToolPencil + 2, which is
// kToolEyedropper. The tool ids and the kTool commands have to stay in the same order for this to
// hold.
std::vector<CommandId> ToolButtons() {
    std::vector<CommandId> tools;
    for (const ToolInfo& t : Tools()) tools.push_back(static_cast<CommandId>(static_cast<int>(CommandId::kToolPencil) + static_cast<int>(t.id)));
    return tools;
}

// Off an image there is nothing to cut, move or export, so what remains is what puts images in and
// what selects them.
std::vector<std::optional<CommandId>> ContextCommands(bool overImage) {
    using C = CommandId;
    if (!overImage) return {C::kPaste, C::kInsertImages, std::nullopt, C::kSelectAll};
    return {C::kCut,         C::kCopy,         C::kPaste,     C::kPasteOver,          std::nullopt,
            C::kDelete,      C::kDuplicate,    C::kMoveEarlier, C::kMoveLater,        std::nullopt,
            C::kEditInPaintProgram, C::kExportSelected, std::nullopt, C::kPlay};
}

// This order also decides the order of the sections in the help, as HelpRows walks it.
std::vector<const char*> Menus() { return {kFile, kEdit, kView, kImage, kTools, kPalette, kHelpMenu}; }

// The way back from MakeTable's sum, by distance from kToolPencil: kToolFill lies 3 after it and
// gives the id of Tools()[3]. This looks the tool up by its place, while MakeTable adds its id, so
// each tool's place in Tools() must equal the number of its id.
std::optional<ToolId> ToolOfCommand(CommandId id) {
    const int at = static_cast<int>(id) - static_cast<int>(CommandId::kToolPencil);
    // Commands before the pencil give a negative distance, and those after the last tool one past
    // the table's end; neither is a tool.
    if (at < 0 || static_cast<std::size_t>(at) >= Tools().size()) return std::nullopt;
    return Tools()[static_cast<std::size_t>(at)].id;
}

// Each pair is written out, so CommandId and ImageOp may be ordered differently. An operation
// added to the Image menu needs its case here, or it counts as no operation.
std::optional<ImageOp> OpOfCommand(CommandId id) {
    using C = CommandId;
    switch (id) {
        case C::kFlipHorizontal: return ImageOp::kFlipHorizontal;
        case C::kFlipVertical: return ImageOp::kFlipVertical;
        case C::kRotate180: return ImageOp::kRotate180;
        case C::kRotateRight: return ImageOp::kRotateRight;
        case C::kRotateLeft: return ImageOp::kRotateLeft;
        case C::kShiftLeft: return ImageOp::kShiftLeft;
        case C::kShiftRight: return ImageOp::kShiftRight;
        case C::kShiftUp: return ImageOp::kShiftUp;
        case C::kShiftDown: return ImageOp::kShiftDown;
        case C::kClearImage: return ImageOp::kClear;
        // Replace Index and Resize Canvas land here too, although they stand in the Image menu:
        // each has a dialog of its own.
        default: return std::nullopt;
    }
}

// Every ampersand is dropped, wherever it stands, and then one closing ellipsis: "Save &As..."
// becomes "Save As".
std::string PlainText(const char* text) {
    std::string plain;
    for (const char* p = text; *p; ++p)
        if (*p != '&') plain += *p;
    // The size must be above 3, so a text that is nothing but the three dots keeps them.
    if (plain.size() > 3 && plain.compare(plain.size() - 3, 3, "...") == 0) plain.resize(plain.size() - 3);
    return plain;
}

// The first ampersand decides. "Rotate 1&80 Degrees" gives '8', which is returned as it is,
// because just the letters A to Z are turned to lower case.
char AccessKey(const std::string& text) {
    const std::size_t at = text.find('&');
    // An ampersand that ends the text marks no letter and counts as none; the test also keeps the
    // next line within the string.
    if (at == std::string::npos || at + 1 >= text.size()) return 0;
    const char key = text[at + 1];
    return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
}

// The first part is prose written by hand, and it names commands such as Play Back and Forth and
// Export Animation. Renaming one in the table, or changing what the mouse and keys do, means
// changing the words here as well.
std::string HelpIntro() {
    std::string text =
        "Keys and mouse:\n"
        "Click selects an image, Shift+click a range, Ctrl+click adds or removes one.\n"
        "Arrow keys move the current image; Shift+arrows extend the selection.\n"
        "Enter or a double-click shows one image large; Escape goes back to the grid.\n"
        "Ctrl+wheel zooms. Selected images can be dragged to another place in a bank.\n"
        "PNG files dropped on a bank go in after the image they are dropped on; with Shift held, "
        "one replaces that image. Other files dropped on the window are opened.\n\n"
        "Frames: Play plays the selected images (or all of them) one image large, at the frames "
        "per second set in the status bar, and pauses; while paused, Left and Right step; Escape "
        "goes back to the grid. Play Back and Forth and Onion Skin (the frame before, faintly "
        "under the current one) change how. Export Animation writes them as an animated GIF.\n\n"
        "Pasted, dropped and inserted pictures take their indices by colour in the palette shown, "
        "as zeltool import does. Edit in Paint Program opens the current image in the program set "
        "in Preferences (or the desktop's program for PNG files); each save there replaces the "
        "image, as one step to undo.\n";
    // The tools, from their table.
    text += "\nDrawing, on a bank open for editing, one image large: the left button draws in the primary colour, the "
            "right in the secondary; each stroke is one step to undo, and Escape takes back the one being drawn.\n";
    // The tools' lines follow their own table, so a new tool appears here without a change to this
    // text.
    for (const ToolInfo& t : Tools()) text += "  " + std::string(t.name) + " (" + t.key + ") " + t.does + ".\n";
    return text;
}

// Goes through the whole table once for each menu, so the rows come out grouped by menu in the
// order of the menu bar, and in table order within each. HelpText relies on this grouping for its
// headings.
std::vector<HelpRow> HelpRows() {
    std::vector<HelpRow> rows;
    for (const char* menu : Menus())
        for (const Command& c : Commands()) {
            // Compares pointers: both sides come from the constants at the top.
            if (c.menu != menu) continue;
            HelpRow row{PlainText(menu), PlainText(c.text), {}, c.editing};
            // Joins the keys with commas, so Redo gets "Ctrl+Shift+Z, Ctrl+Y"; a command without
            // keys keeps an empty text.
            for (std::size_t i = 0; i < c.keys.size(); ++i) row.keys += (i ? ", " : "") + std::string(c.keys[i]);
            rows.push_back(std::move(row));
        }
    return rows;
}

// `menu` starts empty, so the first row already differs from it and gets a heading.
std::string HelpText() {
    std::string text = HelpIntro(), menu;
    for (const HelpRow& row : HelpRows()) {
        // The assignment within the sum both writes the heading and remembers it for the rows that
        // follow. If the rows were not grouped by menu, a heading would come up more than once.
        if (row.menu != menu) text += "\n" + (menu = row.menu) + ":\n";
        // Undo comes out as "  Undo (Ctrl+Z) *", the star being explained by the last line of the
        // text.
        text += "  " + row.command + (row.keys.empty() ? "" : " (" + row.keys + ")") + (row.editing ? " *" : "") + "\n";
    }
    text += "\n* on a bank open for editing.";
    return text;
}

std::string AboutText() {
    return std::string("zelview ") + tool::kVersion +
           "\nShows and edits ZEL image banks, raw series, PCX and PNG files in the colours of a palette.";
}

}  // namespace zelview
