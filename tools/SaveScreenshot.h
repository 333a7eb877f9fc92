#pragma once
// Saves what a window shows as a PNG file, once its events have been handled and it has had a
// moment to paint; says which file it wrote, or could not write. Shared by the screenshot
// programs, which link Qt Test.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace tools {

// `fromScreen`: what the screen shows over the window, popups such as an open menu included
// (an X server without a window manager puts the window at the screen's corner).
inline bool SaveScreenshot(QWidget& w, const QString& path, bool fromScreen = false) {
    QApplication::processEvents();
    QTest::qWait(200);
    const QPixmap shot = fromScreen ? w.screen()->grabWindow(0, w.x(), w.y(), w.width(), w.height()) : w.grab();
    const bool ok = shot.save(path);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", path.toLocal8Bit().constData());
    return ok;
}

}  // namespace tools
