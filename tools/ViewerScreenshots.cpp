// Takes zelview's screenshots in docs/: the sample bank in the sample palette's colours, and
// one of its images large. Usage: zelview_screenshots SAMPLES_DIR OUTPUT_DIR (on an X server:
// scripts/screenshots).
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

#include "tools/SaveScreenshot.h"
#include "zelview/ViewerWindow.h"

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);  // leaves the user's own settings alone
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelview_screenshots SAMPLES_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QString samples = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
    zelview::CViewerWindow window;
    window.resize(760, 420);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    if (!window.LoadPalette(samples + "/game.pal", true) || !window.OpenFile(samples + "/sprites.zel", true)) return 1;
    window.Grid()->SetZoom(4);
    bool ok = tools::SaveScreenshot(window, out + "/zelview.png");
    window.Grid()->SetCurrent(3);
    window.Grid()->SetSingle(true);
    ok = tools::SaveScreenshot(window, out + "/zelview-large.png") && ok;
    QSettings settings;  // the palette and recent file the window remembered
    settings.clear();
    settings.sync();
    QFile::remove(settings.fileName());
    return ok ? 0 : 1;
}
