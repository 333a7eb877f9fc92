#pragma once
// The dialog window on screen: a QDialog whose controls are made from the template, placed
// in dialog units converted through the dialog font, and which delivers the notifications a
// dialog expects in the order it expects them.
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "platform/UpDown.h"
#include "platform/Window.h"

class QToolButton;

namespace platform::qt {

class QtDialogWindow;

// A compact up/down arrow control. Its own window text is not shown; stepping reads and
// writes the buddy edit.
class QtUpDown : public QWidget {
    Q_OBJECT
public:
    QtUpDown(QtDialogWindow& dialog, int id, int buddy, QWidget* parent);
    UpDownState& State() { return m_state; }
    QString Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    void Step(int delta);
    void Click(int delta);  // a click on an arrow
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QtDialogWindow& m_dialog;
    int m_id;
    int m_buddy;
    UpDownState m_state;
    QString m_text;
    QToolButton* m_up;
    QToolButton* m_down;
};

class QtDialogWindow : public QDialog, public IDialogWindow {
    Q_OBJECT
public:
    QtDialogWindow(const DialogTemplate& tmpl, IDialogEvents& events, QWidget* parent = nullptr);
    ~QtDialogWindow() override;

    QWidget* Control(int id) const { return m_controls.value(id); }
    IDialogEvents& Events() { return m_events; }
    // Shows the system menu (right click on the dialog, or Alt+Space) at a point of the dialog.
    void ShowSystemMenu(const QPoint& at);
    bool Ended() const { return m_ended; }
    // Dialog units to pixels, through the dialog font's average character width and height.
    QRect ToPixels(int x, int y, int cx, int cy) const;

    // --- IDialogWindow ---
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    void SetLimitText(int id, std::size_t limit) override;
    int GetFocus() const override;
    void SetFocus(int id) override;
    void SelectAll(int id) override;
    void SetUpDownRange(int id, int lower, int upper) override;
    int MessageBox(const MessageBoxSpec& spec) override;
    std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
    int RunModal(const DialogTemplate& tmpl, IDialogEvents& events) override;
    void AppendSystemMenu(unsigned command, const std::string& text) override;
    void DefaultSysCommand(unsigned command) override;
    void SetIcon(const IconSet& icon) override;
    void EndDialog(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    // While a box or child dialog is shown the dialog is inactive; afterwards it asks to be
    // active again, since a bare X server without a window manager would not do it.
    void Reactivate();
    // The kill-focus held back while the system menu was open, delivered as a box or a
    // dialog opens.
    void DeliverMenuKillFocus();

    DialogTemplate m_template;
    IDialogEvents& m_events;
    QHash<int, QWidget*> m_controls;
    QHash<QObject*, int> m_ids;
    std::vector<std::pair<unsigned, QString>> m_systemItems;
    int m_baseX = 6;
    int m_baseY = 13;
    bool m_ended = false;
    bool m_inSystemMenu = false;
    int m_menuLostFocus = kNoControl;
};

}  // namespace platform::qt
