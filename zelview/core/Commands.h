#pragma once
// The commands zelview's menus and keys offer, in one table: each with its menu, its name,
// its shortcuts and whether it is checkable. The Qt window and the Win32 window build their
// menus and accelerators from it, and zelview Help lists it, so that a menu, a shortcut and
// the help cannot disagree. Whether a command can run now, and what it does to the edit
// model, is the viewer's (Viewer.h).
#include <optional>
#include <string>
#include <vector>

#include "zelview/core/Drawing.h"

namespace zelview {

enum class CommandId {
    kNewBank, kOpen, kOpenReadOnly, kOpenRaw, kSave, kSaveAs, kInsertImages, kExportSelected, kExportAll, kExportAnimation,
    kRepair, kProperties, kClose, kQuit,
    kUndo, kRedo, kCut, kCopy, kPaste, kPasteOver, kDelete, kDuplicate, kMoveEarlier, kMoveLater, kSelectAll,
    kEditInPaintProgram, kPreferences,
    kZoomIn, kZoomOut, kActualSize, kZoomToFit, kPixelGrid, kIndexZeroAsColour, kPlay, kPlayBackAndForth, kOnionSkin,
    kPalettePanel,
    kGrayscale, kLoadPalette, kSavePalette, kSavePaletteAs, kExportPalette, kMoveBankToPalette, kColourCycling, kCycleColours,
    // The palette's entries, chosen in the palette panel (PaletteEditing.cpp).
    kChangeColour, kHexColour, kSwapEntries, kRampOklab, kRampSrgb, kSortLightness, kSortHue, kSortUse, kDimUnused,
    kReservedIndices,
    // The drawing tools, in the order of Tools() (Drawing.h), and the image operations.
    kToolPencil, kToolEraser, kToolEyedropper, kToolFill, kToolLine, kToolRectangle, kToolEllipse, kToolShade, kToolSelect, kSwapColours,
    kBrushLarger, kBrushSmaller, kRoundBrush,
    kFlipHorizontal, kFlipVertical, kRotate180, kRotateRight, kRotateLeft, kShiftLeft, kShiftRight, kShiftUp, kShiftDown, kClearImage,
    kReplaceIndex, kResizeCanvas,
    kHelp, kAbout,
};

struct Command {
    CommandId id;
    const char* menu;               // "&File"
    const char* text;               // "&Undo": & marks the access key
    std::vector<const char*> keys;  // "Ctrl+Shift+Z", in Qt's portable key names; the first is the one Help names
    bool checkable = false;
    bool separatorBefore = false;   // a line above it in its menu
    bool editing = false;           // only on a bank open for editing
};

// The File menu's Open Recent, which each window fills with the settings' recent files,
// stands after this command.
inline constexpr CommandId kRecentMenuAfter = CommandId::kOpen;
inline constexpr const char* kRecentMenuText = "Open &Recent";

// Every command, menu by menu, in menu order.
const std::vector<Command>& Commands();
const Command& CommandOf(CommandId id);
// The toolbar of both windows and the right-click menus, from the same table: commands in
// order, nothing where a gap (a separator) stands.
std::vector<std::optional<CommandId>> ToolbarCommands();
// The drawing tools' buttons, from the tools' table: a toolbar of their own on Linux, after
// the toolbar's buttons (wrapping to a row of their own where the window is narrow) on Windows.
std::vector<CommandId> ToolButtons();
// Over an image (`overImage`, which the click made current when it was not selected), or
// over the grid where no image is.
std::vector<std::optional<CommandId>> ContextCommands(bool overImage);

// The menus, in the order of the menu bar.
std::vector<const char*> Menus();
// The tool a command chooses, and the image operation one runs.
std::optional<ToolId> ToolOfCommand(CommandId id);
std::optional<ImageOp> OpOfCommand(CommandId id);
// The text without its access key: "Undo".
std::string PlainText(const char* text);
// The access key of a menu text, lower case ('u' of "&Undo"); 0 when it has none.
char AccessKey(const std::string& text);
// zelview Help: how the mouse and keys move about (HelpIntro), then every command with its
// keys (HelpRows), as one text.
std::string HelpText();
std::string HelpIntro();
struct HelpRow {
    std::string menu, command, keys;  // "Edit", "Undo", "Ctrl+Z"
    bool editing = false;             // only on a bank open for editing
};
std::vector<HelpRow> HelpRows();
// About zelview: its version and what it does.
std::string AboutText();

}  // namespace zelview
