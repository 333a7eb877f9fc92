/*
 * Supplies the tool's name, menu and help texts and its dialog template, built once and shared by
 * reference.
 */
#include "tool/FileSeriesDlg.h"
#include "tool/Resources.h"
#include "pcxtint/TintDlg.h"

namespace pcxtint {

namespace {

tool::ToolResources Make() {
    tool::ToolResources r;
    r.name = "pcxtint";
    r.aboutMenu = "&About pcxtint...";
    r.aboutCaption = "About pcxtint";
    r.aboutText = "pcxtint Version 1.0";
    // The help describes what Do carries out (the last 768 bytes, missing files skipped), so a
    // change to the one needs a change to the other.
    r.helpText =
        "pcxtint writes the 256 colours of a RIFF palette file into the palette of a range of PCX files.\n\n"
        "Type or browse the palette file name; the content line says whether it is a 256-colour palette.\n"
        "File n of the range is <pcx file name>n.pcx in the current folder (the palette's folder after "
        "Browse): with the name p and the range 0 to 3, p0.pcx ... p3.pcx.\n"
        "Each PCX file is changed in place: its last 768 bytes become the palette's red, green and blue "
        "values; nothing else of it changes, and missing files are skipped.\n"
        "The pcx file name has at most 4 letters, digits or underscores.";
    // The labels are told apart only by their position in this list.
    r.mainDialog = tool::MakeFileSeriesTemplate({"pcxtint", "Pal file name:", "Pal file content:", "Pcx file name",
                                                  "Pcx file range:"});
    return r;
}

}  // namespace

// The function's static is built on the first call and lives until the program ends, so the
// reference given to the dialog's base class stays valid for as long as any dialog needs it.
const tool::ToolResources& Resources() {
    static const tool::ToolResources resources = Make();
    return resources;
}

}  // namespace pcxtint
