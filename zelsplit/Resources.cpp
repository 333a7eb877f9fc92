#include "common/Resources.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {

using namespace platform;

namespace {

constexpr unsigned kEdit = kBorder | kTabStop | kGroup;
constexpr unsigned kButton = kTabStop | kGroup;
constexpr unsigned kNumberEdit = kEdit | kDigitsOnly | kRightAlign | kAutoHScroll;
constexpr unsigned kSpin = kUpDownStyles | kTabStop | kGroup;

tool::ToolResources Make() {
    tool::ToolResources r;
    r.name = "zelsplit";
    r.aboutMenu = "&About zelsplit...";
    r.aboutCaption = "About zelsplit";
    r.aboutText = "zelsplit Version 1.0";
    r.helpText =
        "zelsplit shows what a ZEL image bank holds and writes a range of its images as raw files.\n\n"
        "Type or browse the ZEL file name; the content line shows how many images it holds and their size.\n"
        "Image n is written to the file <raw file name>n.raw in the current folder (the bank's folder "
        "after Browse): with the name ab and the range 0 to 2, ab0.raw, ab1.raw and ab2.raw.\n"
        "A raw file holds width x height bytes, one byte per pixel, row by row, with no header.\n"
        "The raw file name has at most 4 letters, digits or underscores.";
    DialogTemplate& t = r.mainDialog;
    t.id = tool::IDD_MAIN;
    t.caption = "zelsplit";
    t.cx = 320;
    t.cy = 140;
    t.appWindow = true;
    t.controls = {
        {IDOK, ControlKind::DefPushButton, "Do", 180, 104, 50, 14, kButton, 0},
        {IDCANCEL, ControlKind::PushButton, "Exit", 240, 104, 50, 14, kButton, 0},
        {kStaticId, ControlKind::Static, "Zel file name:", 32, 20, 48, 8, kGroup, 0},
        {IDC_ZELNAME, ControlKind::Edit, "", 88, 16, 140, 14, kBorder | kTabStop | kAutoHScroll, 0},
        {IDC_BROWSE, ControlKind::PushButton, "Browse", 240, 16, 50, 14, kButton, 0},
        {kStaticId, ControlKind::Static, "Zel file content:", 32, 40, 54, 8, kGroup, 0},
        {IDC_ZELINFO, ControlKind::Static, "...", 88, 40, 202, 8, kGroup, 0},
        {kStaticId, ControlKind::Static, "Raw file name", 32, 60, 46, 8, kGroup, 0},
        {IDC_RAWNAME, ControlKind::Edit, "", 88, 56, 40, 14, kEdit | kRightAlign | kAutoHScroll, 0},
        {kStaticId, ControlKind::Static, "From:", 136, 60, 18, 8, kGroup, 0},
        {IDC_FROM, ControlKind::Edit, "", 160, 56, 24, 14, kNumberEdit, 0},
        {IDC_SPINFROM, ControlKind::UpDown, "Spin1", 184, 56, 11, 14, kSpin, IDC_FROM},
        {kStaticId, ControlKind::Static, "To:", 202, 60, 12, 8, kGroup, 0},
        {IDC_TO, ControlKind::Edit, "", 220, 56, 24, 14, kNumberEdit, 0},
        {IDC_SPINTO, ControlKind::UpDown, "Spin2", 244, 56, 11, 14, kSpin, IDC_TO},
        {kStaticId, ControlKind::Static, "Raw file range:", 31, 80, 48, 8, kGroup, 0},
        {IDC_RANGE, ControlKind::Static, "...", 88, 80, 202, 8, kGroup, 0},
    };
    return r;
}

}  // namespace

const tool::ToolResources& Resources() {
    static const tool::ToolResources resources = Make();
    return resources;
}

}  // namespace zelsplit
