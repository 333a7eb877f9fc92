// The same user sessions driven on the headless window and on the real Qt widgets: both
// must deliver the same notifications in the same order, show the same boxes and end with
// the same texts. The Qt side runs on the offscreen platform, or on an X server when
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
#include <functional>

#include "common/TestSupport.h"
#include "platform/qt/QtDialogWindow.h"
#include "zelsplit/SplitDlg.h"

namespace {

using namespace testing_support;
using namespace zelsplit;

struct Box {
    std::string text, caption;
    platform::BoxIcon icon;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) { return os << '"' << b.text << "\" (" << b.caption << ")"; }

// A user at the dialog: what both windows are driven with.
class Driver {
public:
    virtual ~Driver() = default;
    virtual void Focus(int id) = 0;
    virtual void Type(int id, const std::string& text) = 0;  // "\b" is backspace
    virtual void Tab() = 0;
    virtual void Click(int id) = 0;
    virtual void Enter() = 0;
    virtual void Escape() = 0;
    virtual void Step(int updown, int delta) = 0;
    virtual void About() = 0;
    virtual void AnswerFile(std::optional<std::string> path) = 0;
    virtual std::vector<Box> Boxes() const = 0;
    virtual std::vector<std::string> Dialogs() const = 0;
    virtual std::string Text(int id) const = 0;
    virtual int FocusId() const = 0;
    virtual bool Ended() const = 0;
    virtual CSplitDlg& Dlg() = 0;
};

class HeadlessDriver : public Driver {
public:
    void Focus(int id) override { s.wnd.Focus(id); }
    void Type(int id, const std::string& text) override { s.wnd.Type(id, text); }
    void Tab() override { s.wnd.Tab(); }
    void Click(int id) override { s.wnd.Click(id); }
    void Enter() override { s.wnd.PressEnter(); }
    void Escape() override { s.wnd.PressEscape(); }
    void Step(int updown, int delta) override { s.wnd.Step(updown, delta); }
    void About() override { s.wnd.SysCommand(platform::kSysCommandAbout); }
    void AnswerFile(std::optional<std::string> path) override { s.wnd.AnswerFileDialog(std::move(path)); }
    std::vector<Box> Boxes() const override {
        std::vector<Box> boxes;
        for (const auto& b : s.wnd.Boxes()) boxes.push_back({b.spec.text, b.spec.caption, b.spec.icon});
        return boxes;
    }
    std::vector<std::string> Dialogs() const override {
        std::vector<std::string> d;
        for (const auto& x : s.wnd.Dialogs()) d.push_back(x.caption);
        return d;
    }
    std::string Text(int id) const override { return s.wnd.GetText(id); }
    int FocusId() const override { return s.wnd.GetFocus(); }
    bool Ended() const override { return s.wnd.Ended(); }
    CSplitDlg& Dlg() override { return s.dlg; }

private:
    Session<CSplitDlg> s;
};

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
        for (char c : text) {
            if (c == '\b') QTest::keyClick(Widget(id), Qt::Key_Backspace);
            else QTest::keyClicks(Widget(id), QString(QChar(c)));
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

struct Outcome {
    std::vector<std::string> trace;
    std::vector<Box> boxes;
    std::vector<std::string> dialogs;
    std::vector<std::string> texts;
    int focus;
    bool ended;
};

using Script = std::function<void(Driver&)>;

Outcome Play(Driver& d, const Script& script) {
    script(d);
    Outcome o{d.Dlg().Trace(), d.Boxes(), d.Dialogs(), {}, d.FocusId(), d.Ended()};
    for (int id = 1000; id <= 1008; ++id) o.texts.push_back(d.Text(id));
    return o;
}

// Runs a script on both windows in fresh scratch folders and compares what they did.
Outcome PlayOnBoth(const Script& script) {
    Outcome headless, qt;
    {
        TempDir dir;
        HeadlessDriver d;
        headless = Play(d, script);
    }
    {
        TempDir dir;
        QtDriver d;
        qt = Play(d, script);
    }
    EXPECT_EQ(qt.trace, headless.trace);
    EXPECT_EQ(qt.boxes, headless.boxes);
    EXPECT_EQ(qt.dialogs, headless.dialogs);
    EXPECT_EQ(qt.texts, headless.texts);
    if (!headless.ended) {
        EXPECT_EQ(qt.focus, headless.focus);
    }
    EXPECT_EQ(qt.ended, headless.ended);
    return qt;
}

void MakeTenImageBank() {
    std::vector<Bytes> images;
    for (std::uint8_t j = 0; j < 10; ++j) images.push_back({0, static_cast<std::uint8_t>(j + 1)});
    WriteFile("ten.zel", MakeBank(2, 1, images));
}

void OpenBank(Driver& d) {
    MakeTenImageBank();
    d.Type(IDC_ZELNAME, "ten.zel");
    d.Tab();
}

void Replace(Driver& d, int id, const std::string& text) {
    d.Focus(id);
    d.Type(id, std::string(d.Text(id).size(), '\b') + text);
}

TEST(QtSessions, EnterAtStartShowsInvalidData) {
    const Outcome o = PlayOnBoth([](Driver& d) { d.Enter(); });
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_EQ(o.boxes[0], (Box{"Invalid data", "zelsplit", platform::BoxIcon::None}));
    EXPECT_EQ(o.texts[IDC_ZELINFO - 1000], "File name is empty");
    EXPECT_EQ(o.focus, platform::IDOK);
}

TEST(QtSessions, BoundAboveTheBankAndClearedFrom) {
    const Outcome o = PlayOnBoth([](Driver& d) {
        OpenBank(d);
        Replace(d, IDC_TO, "25");
        d.Tab();
        Replace(d, IDC_FROM, "3");
        d.Tab();
        Replace(d, IDC_FROM, "");
        d.Tab();
    });
    ASSERT_EQ(o.boxes.size(), 2u);
    EXPECT_EQ(o.boxes[0].text, "Please enter an integer between 0 and 9.");
    EXPECT_EQ(o.boxes[0].icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(o.boxes[1].text, "Please enter a positive integer.");
    EXPECT_EQ(o.texts[IDC_TO - 1000], "9");
    EXPECT_EQ(o.texts[IDC_FROM - 1000], "3");
    EXPECT_EQ(o.focus, IDC_FROM);
}

TEST(QtSessions, EnterInAnEditAndDoWithTheMouse) {
    const Outcome o = PlayOnBoth([](Driver& d) {
        OpenBank(d);
        Replace(d, IDC_TO, "9");
        d.Tab();
        Replace(d, IDC_FROM, "5");
        d.Enter();  // runs Do with From 0: the typed 5 is not taken
        Replace(d, IDC_FROM, "5");
        d.Click(platform::IDOK);  // the click commits 5 first
    });
    ASSERT_EQ(o.boxes.size(), 2u);
    EXPECT_EQ(o.boxes[0].text, "10 raw files from 10 dumped.");
    EXPECT_EQ(o.boxes[1].text, "5 raw files from 5 dumped.");
}

TEST(QtSessions, StepBrowseAboutAndEscape) {
    TempDir outer;
    MakeTenImageBank();
    const std::string bank = (outer.Path() / "ten.zel").string();
    const Outcome o = PlayOnBoth([&](Driver& d) {
        d.AnswerFile(bank);
        d.Click(IDC_BROWSE);
        Replace(d, IDC_FROM, "3");
        d.Tab();
        d.Step(IDC_SPINFROM, +1);
        d.About();
        d.Escape();
    });
    EXPECT_EQ(o.texts[IDC_ZELNAME - 1000], bank);
    EXPECT_EQ(o.texts[IDC_ZELINFO - 1000], "10 images (2 x 1)");
    EXPECT_EQ(o.texts[IDC_FROM - 1000], "4");
    EXPECT_EQ(o.dialogs, std::vector<std::string>{"About zelsplit"});
    EXPECT_TRUE(o.ended);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop's platform theme could pick a native file dialog that is not drawn here.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
