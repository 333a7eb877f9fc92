// Takes zelview's screenshots in docs/: the sample bank in the sample palette's colours, one
// of its images large, an edit in progress with the Edit menu open, and the sample
// animation paused with the onion skin, the View menu open. Usage: zelview_screenshots SAMPLES_DIR OUTPUT_DIR (on an X server:
// scripts/screenshots).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

#include "tools/SaveScreenshot.h"
#include "zelview/qt/CyclingDialog.h"
#include "zelview/qt/ViewerWindow.h"

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);  // leaves the user's own settings alone
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelview_screenshots SAMPLES_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QString samples = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
    zelview::CManualClock clock;
    zelview::CViewerWindow window;
    window.SetClock(clock);
    window.resize(760, 420);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    if (!window.LoadPalette(samples + "/game.pal", true) || !window.OpenFile(samples + "/sprites.zel", true)) return 1;
    window.Grid()->SetZoom(4);
    bool ok = tools::SaveScreenshot(window, out + "/zelview.png");
    window.Grid()->SetCurrent(3);
    window.Grid()->SetSingle(true);
    ok = tools::SaveScreenshot(window, out + "/zelview-large.png") && ok;

    // An edit in a copy of the bank: images 1 and 2 copied and pasted after image 5, then
    // the Edit menu, which names the step to undo.
    window.Grid()->SetSingle(false);
    const QString copy = QDir::temp().filePath("zelview-screenshot.zel");
    QFile::remove(copy);
    QFile::copy(samples + "/sprites.zel", copy);
    ok = window.OpenFile(copy, true) && ok;
    window.Grid()->SetCurrent(1);
    window.Grid()->SetCurrent(2, zelview::CGridView::Select::Extend);
    window.Copy();
    window.Grid()->SetCurrent(5);
    ok = window.Paste(false) && ok;
    window.Grid()->setFocus();
    ok = tools::SaveScreenshot(window, out + "/zelview-editing.png") && ok;
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        if (menu->title() == "&Edit") {
            menu->popup(window.mapToGlobal(window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft()));
        }
    ok = tools::SaveScreenshot(window, out + "/zelview-edit-menu.png", true) && ok;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // Drawing: image 4 large, a pencil stroke and a filled ellipse drawn by the pointer, and
    // the Tools menu.
    window.Grid()->SetCurrent(4);
    window.Grid()->SetSingle(true);
    {
        const auto layout = window.Viewer().View().Layout();
        const auto at = [&](int x, int y) {
            return QPoint(static_cast<int>(layout.at.x) + x * layout.zoom + layout.zoom / 2,
                          static_cast<int>(layout.at.y) + y * layout.zoom + layout.zoom / 2);
        };
        QWidget* view = window.Grid()->viewport();
        const auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
            QTest::mousePress(view, Qt::LeftButton, mods, from);
            QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
            QApplication::sendEvent(view, &move);
            QTest::mouseRelease(view, Qt::LeftButton, mods, to);
        };
        auto& drawing = const_cast<zelview::CViewer&>(window.Viewer()).Drawing();
        drawing.SetColour(zelview::MouseButton::kLeft, 40);
        drawing.SetTool(zelview::ToolId::kEllipse);
        drag(at(2, 10), at(6, 14), Qt::ShiftModifier);
        drawing.SetColour(zelview::MouseButton::kLeft, 12);
        drawing.SetBrush({2, zelview::BrushShape::kSquare});
        drawing.SetTool(zelview::ToolId::kPencil);
        drag(at(1, 1), at(14, 3), Qt::NoModifier);
    }
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        if (menu->title() == "&Tools") {
            menu->popup(window.mapToGlobal(window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft()));
        }
    ok = tools::SaveScreenshot(window, out + "/zelview-drawing.png", true) && ok;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    window.Grid()->SetSingle(false);
    while (window.EditDoc()->Model().CanUndo()) window.EditDoc()->Model().Undo();  // nothing to ask on the way out
    QFile::remove(copy);

    // The coin paused at its third frame, the second faintly under it.
    ok = window.OpenFile(samples + "/coin.zel", true) && ok;
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == "&Onion Skin") a->setChecked(true);
    window.TogglePlay();
    window.TogglePlay();
    while (window.Playback().Current() != 2) QTest::keyClick(window.Grid(), Qt::Key_Right);
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        if (menu->title() == "&View") {
            menu->popup(window.mapToGlobal(window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft()));
        }
    ok = tools::SaveScreenshot(window, out + "/zelview-play.png", true) && ok;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // Colour Cycling: the sprites with two ranges of the game's palette cycling, and the panel
    // that sets them.
    ok = window.OpenFile(samples + "/sprites.zel", true) && ok;
    window.SetCycling({{16, 31, 8}, {32, 47, -4}}, true);
    clock.Advance(370);
    window.Tick();
    zelview::CCyclingDialog cycling(&window, window.Viewer().Cycling().Ranges(), true);
    cycling.resize(460, 300);
    cycling.show();
    ok = QTest::qWaitForWindowExposed(&cycling) && tools::SaveScreenshot(cycling, out + "/zelview-cycling.png") && ok;
    cycling.close();
    window.SetCycling({}, false);
    QSettings settings;  // the palette and recent file the window remembered
    settings.clear();
    settings.sync();
    QFile::remove(settings.fileName());
    return ok ? 0 : 1;
}
