// The user sessions of zelsplit's dialog played on the headless window and on the real Qt
// widgets. The Qt side runs on the offscreen platform, or on an X server when
// QT_QPA_PLATFORM says xcb.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

#include "platform/qt/QtDialogWindow.h"
#include "tests/DialogSessions.h"

namespace {

using namespace zelsplit;
using namespace zelsplit::sessions;

class QtDriver : public Driver {
public:
    QtDriver() : m_window(Resources().mainDialog, m_dlg) {
        // Whatever box, file dialog, child dialog or menu opens, it is recorded and answered.
        QObject::connect(&m_answerer, &QTimer::timeout, [this] { AnswerModal(); });
        m_answerer.start(5);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    ~QtDriver() override { m_answerer.stop(); }

    void Focus(int id) override {
        // A click into an edit gives it the focus (QTest's click alone does not move it) and,
        // as on the headless window, leaves the caret at the end of the text.
        Widget(id)->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(Widget(id), Qt::LeftButton);
        QTest::keyClick(Widget(id), Qt::Key_End);
        Settle();
    }
    void Type(int id, const std::string& text) override {
        if (m_window.GetFocus() != id) Focus(id);
        for (QChar c : QString::fromUtf8(text)) {
            if (c == u'\b') QTest::keyClick(Widget(id), Qt::Key_Backspace);
            else QTest::keyClicks(Widget(id), QString(c));
        }
        Settle();
    }
    void Tab() override { Key(Qt::Key_Tab); }
    void Click(int id) override {
        QTest::mouseClick(Widget(id), Qt::LeftButton);
        Settle();
    }
    void Enter() override { Key(Qt::Key_Return); }
    void Escape() override { Key(Qt::Key_Escape); }
    void Step(int updown, int delta) override {
        auto* u = qobject_cast<platform::qt::QtUpDown*>(Widget(updown));
        QTest::mouseClick(delta > 0 ? u->UpButton() : u->DownButton(), Qt::LeftButton);
        Settle();
    }
    void About() override {
        m_menuChoice = "&About zelsplit...";
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), m_window.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&m_window, &event);
        Settle();
    }
    void Help() override { Key(Qt::Key_F1); }
    void CloseBox() override {
        m_window.close();
        Settle();
    }
    void AnswerFile(std::optional<std::string> path) override { m_files.push_back(std::move(path)); }
    std::vector<Box> Boxes() const override { return m_boxes; }
    std::vector<std::string> Dialogs() const override { return m_dialogs; }
    std::string Text(int id) const override { return m_window.GetText(id); }
    int FocusId() const override { return m_window.GetFocus(); }
    bool Ended() const override { return m_window.Ended(); }
    CSplitDlg& Dlg() override { return m_dlg; }
    QWidget* Widget(int id) const { return m_window.Control(id); }

private:
    void Key(Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_window;
        QTest::keyClick(target, key);
        Settle();
    }
    // Lets queued activation and focus events arrive; on an X server the dialog's
    // re-activation after a box takes a round trip, and a user would wait for it too.
    void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        if (!m_window.Ended() && m_window.isVisible() && !QApplication::activeModalWidget()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window, 2000));
        }
    }
    void AnswerModal() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Chosen with the keyboard: the arrow keys to the entry, then Enter.
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) continue;
                QTest::keyClick(menu, Qt::Key_Down);
                if (a->text().toStdString() == m_menuChoice) break;
            }
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &m_window || !modal->isVisible()) return;
        // A user reads a box before answering it: by then it is the active window (on an X
        // server that takes a round trip), and the dialog's edit has lost the focus. A file
        // dialog is answered at once: the directory it loads meanwhile would take the typed name.
        if (modal != m_waitingFor && !qobject_cast<QFileDialog*>(modal)) {
            m_waitingFor = modal;
            m_waitStart.start();
        }
        if (m_waitingFor && !modal->isActiveWindow() && m_waitStart.elapsed() < 2000) return;
        m_waitingFor = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const auto icon = box->icon() == QMessageBox::Warning       ? platform::BoxIcon::Exclamation
                              : box->icon() == QMessageBox::Information ? platform::BoxIcon::Information
                                                                         : platform::BoxIcon::None;
            m_boxes.push_back({box->text().toStdString(), box->windowTitle().toStdString(), icon});
            box->button(QMessageBox::Ok)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            std::optional<std::string> answer;
            if (!m_files.empty()) {
                answer = m_files.front();
                m_files.pop_front();
            }
            if (answer) {
                files->selectFile(QString::fromStdString(*answer));
                static_cast<QDialog*>(files)->accept();  // accept() is public on QDialog
            } else {
                files->reject();
            }
        } else if (auto* child = qobject_cast<platform::qt::QtDialogWindow*>(modal)) {
            m_dialogs.push_back(child->windowTitle().toStdString());
            QTest::keyClick(child, Qt::Key_Return);
        }
    }

    CSplitDlg m_dlg;
    platform::qt::QtDialogWindow m_window;
    QTimer m_answerer;
    std::vector<Box> m_boxes;
    std::vector<std::string> m_dialogs;
    std::deque<std::optional<std::string>> m_files;
    std::string m_menuChoice;
    QPointer<QWidget> m_waitingFor;
    QElapsedTimer m_waitStart;
};

std::unique_ptr<Driver> MakeQtDriver() { return std::make_unique<QtDriver>(); }

TEST(QtSessions, EnterAtStartShowsInvalidData) { EnterAtStartShowsInvalidData(MakeQtDriver); }
TEST(QtSessions, BoundAboveTheBankAndClearedFrom) { BoundAboveTheBankAndClearedFrom(MakeQtDriver); }
TEST(QtSessions, EnterInAnEditAndDoWithTheMouse) { EnterInAnEditAndDoWithTheMouse(MakeQtDriver); }
TEST(QtSessions, StepBrowseAboutAndEscape) { StepBrowseAboutAndEscape(MakeQtDriver); }
TEST(QtSessions, HelpKeyNameBeyondAsciiAndCloseBox) { HelpKeyNameBeyondAsciiAndCloseBox(MakeQtDriver); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop's platform theme could pick a native file dialog that is not drawn here.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
