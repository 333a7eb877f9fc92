/*
 * Runs the palette check on one good file and on copies with a single property spoiled, then on a
 * name with no file. Each case goes through the dialog, so both the returned verdict and the
 * content line are compared.
 */
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "pcxtint/TintDlg.h"

namespace pcxtint {
namespace {

using namespace testing_support;

TEST(PaletteCheck, AcceptsOnlyA256ColourRiffPalette) {
    TempDir dir;
    Session<CTintDlg> s;
    EXPECT_EQ(s.Text(IDC_PALINFO), "File name is empty") << "at start";
    EXPECT_EQ(s.Text(IDC_RANGE), "") << "the range line stays empty until a range edit is left";

    // Each bad file starts as a fresh good palette, so a refusal can only come from the bytes
    // changed here.
    auto edited = [](auto change) { Bytes p = MakePalette(); change(p); return p; };
    struct Case { const char* what; Bytes file; const char* info; };
    // Sizes are little-endian. Sixteen entries need a data chunk of 4 + 16 * 4 = 68 bytes, so that
    // header agrees with itself and only its entry count is wrong. Cut to 100 bytes, the file gets
    // the RIFF size 100 - 8 = 92.
    const Case cases[] = {
        {"the 1048-byte palette", MakePalette(), "256 colors"},
        {"one byte appended", edited([](Bytes& p) { p.push_back(0); }), "Not supported file format"},
        {"16 entries", edited([](Bytes& p) { p[22] = 16; p[23] = 0; p[16] = 68; p[17] = 0; }), "Not supported file format"},
        {"not RIFF", edited([](Bytes& p) { p[0] = 'X'; }), "Not supported file format"},
        {"form without its space", edited([](Bytes& p) { p[11] = 0; }), "Not supported file format"},
        {"chunk not data", edited([](Bytes& p) { p[12] = 'D'; }), "Not supported file format"},
        {"version 0x0301", edited([](Bytes& p) { p[20] = 1; }), "Not supported file format"},
        {"23 bytes", Bytes(23, 'R'), "Invalid file length"},
        // The RIFF size made to match a file that ends before its entries.
        {"header right, entries cut", edited([](Bytes& p) { p.resize(100); p[4] = 92; p[5] = 0; }), "Invalid file length"},
    };
    for (const auto& c : cases) {
        WriteFile("p.pal", c.file);
        s.dlg.m_strPalName = "p.pal";
        // The expected result follows from the expected text: only "256 colors" goes with true.
        EXPECT_EQ(s.dlg.CheckPaletteFile(), std::string(c.info) == "256 colors") << c.what;
        EXPECT_EQ(s.Text(IDC_PALINFO), c.info) << c.what;
    }
    s.dlg.m_strPalName = "missing.pal";
    EXPECT_FALSE(s.dlg.CheckPaletteFile());
    EXPECT_EQ(s.Text(IDC_PALINFO), "File not found");
}

}  // namespace
}  // namespace pcxtint
