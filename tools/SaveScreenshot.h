#pragma once
// Saves what a window shows as a PNG file, once its events have been handled and it has had a
// moment to paint; says which file it wrote, or could not write. Shared by the screenshot
// programs, which link Qt Test.
#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace tools {

inline bool SaveScreenshot(QWidget& w, const QString& path) {
    QApplication::processEvents();
    QTest::qWait(200);
    const bool ok = w.grab().save(path);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", path.toLocal8Bit().constData());
    return ok;
}

}  // namespace tools
