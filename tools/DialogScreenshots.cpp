// Takes the screenshots in docs/: the three dialogs, each filled in with the sample data,
// and zelsplit's About box, grabbed from the real windows.
// Usage: zel_screenshots SAMPLES_DIR OUTPUT_DIR (run it on an X server: scripts/screenshots).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "tool/Resources.h"
#include "pcxtint/TintDlg.h"
#include "platform/qt/QtDialogWindow.h"
#include "tools/SaveScreenshot.h"
#include "zelmerge/MergeDlg.h"
#include "zelsplit/SplitDlg.h"

namespace {

using platform::qt::QtDialogWindow;
using tools::SaveScreenshot;

// Types into an edit as a user would and leaves it with Tab.
void Enter(QtDialogWindow& w, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(w.Control(id));
    edit->setFocus(Qt::MouseFocusReason);
    // With everything selected, the typed text replaces the edit's old content instead of joining
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
    // Handles events still queued, so that the next step starts from their result.
    QApplication::processEvents();
}


// Returns false when the window does not become active in time or the picture cannot be saved. The
// dialog is declared before the window, so it outlives the window that refers to it.
template <class Dlg, class Fill>
bool Shoot(const QString& path, Fill fill) {
    Dlg dlg;
    QtDialogWindow window(dlg.Resources().mainDialog, dlg);
    window.show();
    // Keyboard focus takes effect in the active window, so filling has to wait for this.
    if (!QTest::qWaitForWindowActive(&window)) return false;
    fill(window);
    // Gives each picture the same focus, wherever the last Tab left it.
    window.Control(platform::IDOK)->setFocus();
    return SaveScreenshot(window, path);
}

// Ignores what the window reports: the About box is shown here just to be grabbed.
class NoEvents : public platform::IDialogEvents {
public:
    void OnInitDialog(platform::IDialogWindow&) override {}
    void OnKillFocus(int) override {}
    int OnDeltaPos(int, int, int) override { return 0; }
    void OnCommand(int) override {}
    void OnSysCommand(unsigned) override {}
    void OnHelp() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: zel_screenshots SAMPLES_DIR OUTPUT_DIR\n", stderr);
        return 2;
    }
    // Made absolute before the directory changes below; a relative OUTPUT_DIR would otherwise be
    // looked up inside SAMPLES_DIR.
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    // The dialogs are given bare names such as sprites.zel, which resolve against the current
    // directory.
    std::filesystem::current_path(argv[1]);
    bool ok = Shoot<zelsplit::CSplitDlg>(out + "/zelsplit.png", [](QtDialogWindow& w) {
        Enter(w, zelsplit::IDC_ZELNAME, "sprites.zel");
        Enter(w, zelsplit::IDC_RAWNAME, "spr");
        Enter(w, zelsplit::IDC_TO, "7");
    });
    // Shoot stands to the left of && so that this dialog is still tried after an earlier failure,
    // while ok remembers that failure.
    ok = Shoot<zelmerge::CMergeDlg>(out + "/zelmerge.png", [](QtDialogWindow& w) {
        Enter(w, zelmerge::IDC_RAWNAME, "spr");
        Enter(w, zelmerge::IDC_TO, "7");
        Enter(w, zelmerge::IDC_ZELNAME, "again.zel");
        Enter(w, zelmerge::IDC_WIDTH, "16");
        Enter(w, zelmerge::IDC_HEIGHT, "16");
    }) && ok;
    ok = Shoot<pcxtint::CTintDlg>(out + "/pcxtint.png", [](QtDialogWindow& w) {
        Enter(w, pcxtint::IDC_PALNAME, "game.pal");
        Enter(w, pcxtint::IDC_PCXNAME, "pic");
        Enter(w, pcxtint::IDC_TO, "2");
    }) && ok;
    {
        zelsplit::CSplitDlg dlg;
        QtDialogWindow owner(dlg.Resources().mainDialog, dlg);
        owner.show();
        NoEvents none;
        QtDialogWindow about(tool::MakeAboutTemplate(dlg.Resources()), none, &owner);
        // show() returns at once, unlike a modal run, so the code can go on to grab the box.
        about.show();
        ok = QTest::qWaitForWindowActive(&about) && SaveScreenshot(about, out + "/about.png") && ok;
    }
    return ok ? 0 : 1;
}
