/*
 * Builds the texts and the dialog template that CMergeDlg hands to its base class on construction.
 * Make fills one ToolResources value, and Resources keeps it for the whole run. The control ids in
 * the template are the ones DoDataExchange and the focus and spin handlers switch on, so both
 * sides must agree.
 */
#include "tool/Resources.h"
#include "zelmerge/MergeDlg.h"

namespace zelmerge {

using namespace platform;

namespace {

constexpr unsigned kEdit = kBorder | kTabStop | kGroup;
constexpr unsigned kButton = kTabStop | kGroup;
// Digits only, so a minus sign cannot be typed into the unsigned bounds and sizes.
constexpr unsigned kNumberEdit = kEdit | kDigitsOnly | kRightAlign | kAutoHScroll;
constexpr unsigned kSpin = kUpDownStyles | kTabStop | kGroup;

tool::ToolResources Make() {
    tool::ToolResources r;
    r.name = "zelmerge";
    r.aboutMenu = "&About zelmerge...";
    r.aboutCaption = "About zelmerge";
    r.aboutText = "zelmerge Version 1.0";
    // The limit of 65535 is plain text here and does not follow kMaxImageSide; the two have to be
    // changed together.
    r.helpText =
        "zelmerge packs a range of raw images into a new ZEL image bank.\n\n"
        "Raw file n of the range is <raw file name>n.raw in the current folder: with the name ab and "
        "the range 0 to 2, ab0.raw, ab1.raw and ab2.raw become images 0, 1 and 2 of the bank.\n"
        "Every raw file must hold exactly width x height bytes, one byte per pixel, row by row; "
        "width and height are at most 65535.\n"
        "The status line names the first file that is missing or of the wrong size.\n"
        "The raw file name has at most 4 letters, digits or underscores.";
    // A reference into r: what is set through t is part of the value returned.
    DialogTemplate& t = r.mainDialog;
    t.id = tool::IDD_MAIN;
    t.caption = "zelmerge";
    t.cx = 320;
    t.cy = 140;
    t.appWindow = true;
    // The order of the entries is the tab order, which is why the ZEL name comes before width and
    // height although it lies below them. The last value ties a spin to its edit and is 0
    // elsewhere. Each spin starts where its edit ends: From is at 160 and 24 wide, its spin at
    // 184.
    t.controls = {
        {IDOK, ControlKind::DefPushButton, "Do", 146, 104, 50, 14, kButton, 0},
        {IDCANCEL, ControlKind::PushButton, "Exit", 206, 104, 50, 14, kButton, 0},
        {kStaticId, ControlKind::Static, "Raw file name", 32, 20, 46, 8, kGroup, 0},
        {IDC_RAWNAME, ControlKind::Edit, "", 88, 16, 40, 14, kEdit | kRightAlign | kAutoHScroll, 0},
        {kStaticId, ControlKind::Static, "From:", 136, 20, 18, 8, kGroup, 0},
        {IDC_FROM, ControlKind::Edit, "", 160, 16, 24, 14, kNumberEdit, 0},
        {IDC_SPINFROM, ControlKind::UpDown, "Spin1", 184, 16, 12, 14, kSpin, IDC_FROM},
        {kStaticId, ControlKind::Static, "To:", 202, 20, 12, 8, kGroup, 0},
        {IDC_TO, ControlKind::Edit, "", 220, 16, 24, 14, kNumberEdit, 0},
        {IDC_SPINTO, ControlKind::UpDown, "Spin2", 244, 16, 12, 14, kSpin, IDC_TO},
        {kStaticId, ControlKind::Static, "Raw file range:", 31, 40, 48, 8, kGroup, 0},
        {IDC_RANGE, ControlKind::Static, "...", 88, 40, 202, 8, kGroup, 0},
        {kStaticId, ControlKind::Static, "Zel file name:", 32, 80, 48, 8, kGroup, 0},
        {IDC_ZELNAME, ControlKind::Edit, "", 88, 76, 168, 14, kBorder | kTabStop | kAutoHScroll, 0},
        {kStaticId, ControlKind::Static, "Raw file size:", 30, 60, 42, 8, kGroup, 0},
        {kStaticId, ControlKind::Static, "Width:", 88, 60, 22, 8, kGroup, 0},
        {IDC_WIDTH, ControlKind::Edit, "", 120, 56, 40, 14, kNumberEdit, 0},
        {kStaticId, ControlKind::Static, "Height:", 178, 60, 24, 8, kGroup, 0},
        {IDC_HEIGHT, ControlKind::Edit, "", 216, 56, 40, 14, kNumberEdit, 0},
    };
    return r;
}

}  // namespace

const tool::ToolResources& Resources() {
    // Built on the first call and shared by later ones, so the returned reference outlives the
    // dialogs that use it.
    static const tool::ToolResources resources = Make();
    return resources;
}

}  // namespace zelmerge
