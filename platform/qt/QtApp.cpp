/*
 * Runs a dialog from construction to result, under an existing or temporary QApplication.
 */
#include "platform/qt/QtApp.h"

#include <QApplication>
#include <memory>

#include "platform/qt/QtDialogWindow.h"

namespace platform::qt {

int RunModal(int& argc, char** argv, const DialogTemplate& tmpl, IDialogEvents& events) {
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    QtDialogWindow window(tmpl, events);
    // OnInitDialog, run by the constructor, may already have ended the dialog.
    if (window.Ended()) return window.result();
    return window.exec();
}

}  // namespace platform::qt
