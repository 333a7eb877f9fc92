/*
 * Builds the texts, the help page and the dialog template that CSplitDlg hands to its base class,
 * and lends them out by const reference.
 */
#include "tool/FileSeriesDlg.h"
#include "tool/Resources.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {

namespace {

tool::ToolResources Make() {
    tool::ToolResources r;
    r.name = "zelsplit";
    r.aboutMenu = "&About zelsplit...";
    r.aboutCaption = "About zelsplit";
    r.aboutText = "zelsplit Version 1.0";
    // The last sentence repeats the 4-character limit that the dialog's raw name edit enforces, so
    // the two must change together.
    r.helpText =
        "zelsplit shows what a ZEL image bank holds and writes a range of its images as raw files.\n\n"
        "Type or browse the ZEL file name; the content line shows how many images it holds and their size.\n"
        "Image n is written to the file <raw file name>n.raw in the current folder (the bank's folder "
        "after Browse): with the name ab and the range 0 to 2, ab0.raw, ab1.raw and ab2.raw.\n"
        "A raw file holds width x height bytes, one byte per pixel, row by row, with no header.\n"
        "The raw file name has at most 4 letters, digits or underscores.";
    r.mainDialog = tool::MakeFileSeriesTemplate({"zelsplit", "Zel file name:", "Zel file content:", "Raw file name",
                                                  "Raw file range:"});
    return r;
}

}  // namespace

const tool::ToolResources& Resources() {
    // Built at the first call, which C++ makes thread-safe, and kept to the program's end, so the
    // reference stays valid.
    static const tool::ToolResources resources = Make();
    return resources;
}

}  // namespace zelsplit
