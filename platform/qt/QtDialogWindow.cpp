#include "platform/qt/QtDialogWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace platform::qt {

namespace {

QString Q(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }

// What an edit accepts from the keyboard: digits only where the style says so, and no more
// than its limit. A program may set a longer text; the user can then shorten it.
class EditValidator : public QValidator {
public:
    EditValidator(QLineEdit* edit, bool digitsOnly) : QValidator(edit), m_edit(edit), m_digitsOnly(digitsOnly) {}
    void SetLimit(int limit) { m_limit = limit; }
    State validate(QString& input, int&) const override {
        if (m_digitsOnly) {
            for (QChar c : input)
                if (c < u'0' || c > u'9') return Invalid;
        }
        if (input.size() > m_limit && input.size() > m_edit->text().size()) return Invalid;
        return Acceptable;
    }

private:
    QLineEdit* m_edit;
    bool m_digitsOnly;
    int m_limit = 30000;
};

// A push button takes the focus when it is pressed, however the press arrives.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
        QPushButton::mousePressEvent(event);
    }
};

// Boxes and file dialogs ask to be the active window when they appear.
template <class Base>
class Activating : public Base {
public:
    using Base::Base;

protected:
    void showEvent(QShowEvent* event) override {
        Base::showEvent(event);
        this->activateWindow();
    }
};

QIcon ToQIcon(const IconSet& icon) {
    QIcon q;
    for (const auto& img : icon.images) {
        QImage image(img.size, img.size, QImage::Format_ARGB32);
        for (int y = 0; y < img.size; ++y)
            for (int x = 0; x < img.size; ++x)
                image.setPixel(x, y, img.argb[static_cast<std::size_t>(y * img.size + x)]);
        q.addPixmap(QPixmap::fromImage(image));
    }
    return q;
}

// "ZEL Files (*.zel)|*.zel|All Files (*.*)|*.*||" as Qt's name filters. "*.*" means every
// file on the system the filter was written for, so it becomes "*".
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = Q(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString name = parts[i];
        QString pattern = parts[i + 1];
        if (pattern == u"*.*") {
            pattern = u"*"_qs;
            name.replace(u"(*.*)"_qs, u"(*)"_qs);
        }
        if (!name.contains(u'(')) name += QStringLiteral(" (") + pattern + QStringLiteral(")");
        filters << name;
    }
    return filters;
}

}  // namespace

QtUpDown::QtUpDown(QtDialogWindow& dialog, int id, int buddy, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_id(id), m_buddy(buddy), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(u"up"_qs);
    m_down->setObjectName(u"down"_qs);
    // A click on an arrow gives the focus to the buddy edit first, as the caret goes there.
    connect(m_up, &QToolButton::clicked, this, [this] { Click(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Click(-1); });
    setFocusPolicy(Qt::TabFocus);
}

void QtUpDown::Click(int delta) {
    if (auto* edit = qobject_cast<QLineEdit*>(m_dialog.Control(m_buddy))) edit->setFocus(Qt::MouseFocusReason);
    if (!m_dialog.Ended()) Step(delta);
}

void QtUpDown::Step(int delta) { StepUpDown(m_dialog, m_dialog.Events(), m_id, m_buddy, m_state, delta); }

void QtUpDown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) return Step(+1);
    if (event->key() == Qt::Key_Down) return Step(-1);
    QWidget::keyPressEvent(event);
}

QtDialogWindow::QtDialogWindow(const DialogTemplate& tmpl, IDialogEvents& events, QWidget* parent)
    : QDialog(parent), m_template(tmpl), m_events(events) {
    setWindowTitle(Q(tmpl.caption));
    setObjectName(QString::number(tmpl.id));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAcceptDrops(true);
    if (parent) setWindowIcon(parent->windowIcon());
    // The template's point size in the desktop's own family: dialog units follow this font.
    QFont dialogFont = font();
    dialogFont.setPointSize(tmpl.fontPoints);
    setFont(dialogFont);
    const QFontMetrics fm(font());
    const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_qs;
    m_baseX = (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;
    m_baseY = fm.height();
    Build();
    auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(systemMenuKey, &QShortcut::activated, this, [this] { ShowSystemMenu(QPoint(0, 0)); });
    m_events.OnInitDialog(*this);
    if (!m_ended && !QApplication::focusWidget()) {
        // The dialog leaves the focus to the window: the first tab stop gets it.
        for (const auto& c : m_template.controls) {
            if ((c.style & kTabStop) && m_controls.value(c.id)) {
                m_controls.value(c.id)->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

QtDialogWindow::~QtDialogWindow() { m_ended = true; }

QRect QtDialogWindow::ToPixels(int x, int y, int cx, int cy) const {
    return QRect(x * m_baseX / 4, y * m_baseY / 8, cx * m_baseX / 4, cy * m_baseY / 8);
}

void QtDialogWindow::Build() {
    setFixedSize(ToPixels(0, 0, m_template.cx, m_template.cy).size());
    for (const auto& c : m_template.controls) {
        QWidget* w = nullptr;
        switch (c.kind) {
            case ControlKind::DefPushButton:
            case ControlKind::PushButton: {
                auto* b = new PushButton(Q(c.text), this);
                b->setDefault(c.kind == ControlKind::DefPushButton);
                connect(b, &QPushButton::clicked, this, [this, id = c.id] {
                    if (!m_ended) m_events.OnCommand(id);
                });
                w = b;
                break;
            }
            case ControlKind::Edit: {
                auto* e = new QLineEdit(Q(c.text), this);
                e->setValidator(new EditValidator(e, (c.style & kDigitsOnly) != 0));
                e->setAlignment((c.style & kRightAlign) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
                e->setFrame((c.style & kBorder) != 0);
                e->installEventFilter(this);
                w = e;
                break;
            }
            case ControlKind::UpDown: w = new QtUpDown(*this, c.id, c.buddy, this); break;
            case ControlKind::Icon: {
                auto* l = new QLabel(this);
                l->setPixmap(windowIcon().pixmap(32, 32));
                w = l;
                break;
            }
            case ControlKind::Static: {
                auto* l = new QLabel(Q(c.text), this);
                l->setTextFormat(Qt::PlainText);  // a file name is shown as it is, never as markup
                w = l;
                break;
            }
        }
        QRect geometry = ToPixels(c.x, c.y, c.cx, c.cy);
        // A label is as wide as its text needs: the desktop's font is not the one the
        // template was measured with.
        if (c.kind == ControlKind::Static && c.id == kStaticId)
            geometry.setWidth(std::max(geometry.width(), w->sizeHint().width()));
        w->setGeometry(geometry);
        if (c.kind == ControlKind::Static || c.kind == ControlKind::Icon) w->setFocusPolicy(Qt::NoFocus);
        if (c.id != kStaticId) {
            w->setObjectName(QString::number(c.id));
            m_controls.insert(c.id, w);
            m_ids.insert(w, c.id);
        }
    }
}

bool QtDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    const int id = m_ids.value(watched, kNoControl);
    if (id != kNoControl && !m_ended) {
        if (event->type() == QEvent::FocusOut) {
            // A popup (the edit's own context menu) does not take the focus from it. While
            // the system menu is open, a platform may still take it away (the offscreen one
            // deactivates the dialog as the menu closes): the edit keeps it on Windows, so
            // the kill-focus waits for the box or dialog that the command may open, and is
            // dropped when the edit gets the focus back.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
            } else if (m_inSystemMenu) {
                m_menuLostFocus = id;
            } else {
                m_events.OnKillFocus(id);
            }
        } else if (event->type() == QEvent::FocusIn) {
            if (id == m_menuLostFocus) m_menuLostFocus = kNoControl;
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
                    auto* updown = qobject_cast<QtUpDown*>(it.value());
                    const auto* c = m_template.Find(it.key());
                    if (updown && c && c->buddy == id && (c->style & kArrowKeys)) {
                        updown->Step(key == Qt::Key_Up ? +1 : -1);
                        return true;
                    }
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_events.OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);  // Enter clicks the default button, Escape calls reject()
}

void QtDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A new dialog is the active window, with or without a window manager to make it so.
    activateWindow();
}

void QtDialogWindow::reject() {
    if (!m_ended) m_events.OnCommand(IDCANCEL);
}

// A file dropped from a file manager goes to the dialog, which opens it as a confirmed
// Browse would (or ignores it, if it takes no file).
void QtDialogWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile()) event->acceptProposedAction();
}

void QtDialogWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    m_events.OnDropFile(urls.first().toLocalFile().toStdString());
}

void QtDialogWindow::closeEvent(QCloseEvent* event) {
    // The close box is the system menu's Close: the dialog decides, through EndDialog.
    if (!m_ended) {
        event->ignore();
        m_events.OnSysCommand(kSysCommandClose);
    }
}

void QtDialogWindow::contextMenuEvent(QContextMenuEvent* event) { ShowSystemMenu(event->pos()); }

void QtDialogWindow::ShowSystemMenu(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(u"systemMenu"_qs);
    QHash<QAction*, unsigned> commands;
    commands.insert(menu.addAction(u"&Close\tAlt+F4"_qs), kSysCommandClose);
    for (const auto& [command, text] : m_systemItems) {
        if (text.isEmpty()) {
            menu.addSeparator();
        } else {
            commands.insert(menu.addAction(text), command);
        }
    }
    // The command runs once the menu has closed, as a system command does.
    m_inSystemMenu = true;
    QAction* chosen = menu.exec(mapToGlobal(at));
    m_inSystemMenu = false;
    if (chosen && !m_ended) m_events.OnSysCommand(commands.value(chosen));
    Reactivate();
}

std::string QtDialogWindow::GetText(int id) const {
    QWidget* w = m_controls.value(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return S(l->text());
    if (auto* b = qobject_cast<QPushButton*>(w)) return S(b->text());
    if (auto* u = qobject_cast<QtUpDown*>(w)) return S(u->Text());
    return {};
}

void QtDialogWindow::SetText(int id, const std::string& text) {
    QWidget* w = m_controls.value(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The focused edit whose whole text was selected keeps the whole new text selected.
        const bool wholeSelected = e->hasFocus() && e->selectedText() == e->text();
        e->setText(Q(text));
        if (wholeSelected) e->selectAll();
    } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Q(text));
    else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(Q(text));
    else if (auto* u = qobject_cast<QtUpDown*>(w)) u->SetText(Q(text));
}

void QtDialogWindow::SetLimitText(int id, std::size_t limit) {
    if (auto* e = qobject_cast<QLineEdit*>(m_controls.value(id))) {
        if (auto* v = dynamic_cast<EditValidator*>(const_cast<QValidator*>(e->validator())))
            v->SetLimit(static_cast<int>(std::min<std::size_t>(limit, 30000)));
    }
}

int QtDialogWindow::GetFocus() const { return m_ids.value(QApplication::focusWidget(), kNoControl); }

void QtDialogWindow::SetFocus(int id) {
    if (QWidget* w = m_controls.value(id)) w->setFocus(Qt::OtherFocusReason);
}

void QtDialogWindow::SelectAll(int id) {
    if (auto* e = qobject_cast<QLineEdit*>(m_controls.value(id))) e->selectAll();
}

void QtDialogWindow::SetUpDownRange(int id, int lower, int upper) {
    if (auto* u = qobject_cast<QtUpDown*>(m_controls.value(id))) {
        u->State().lower = lower;
        u->State().upper = upper;
    }
}

void QtDialogWindow::DeliverMenuKillFocus() {
    const int id = m_menuLostFocus;
    m_menuLostFocus = kNoControl;
    if (id != kNoControl && !m_ended) m_events.OnKillFocus(id);
}

int QtDialogWindow::MessageBox(const MessageBoxSpec& spec) {
    DeliverMenuKillFocus();
    Activating<QMessageBox> box(this);
    box.setWindowTitle(Q(spec.caption));
    box.setText(Q(spec.text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(spec.icon == BoxIcon::Exclamation ? QMessageBox::Warning
                : spec.icon == BoxIcon::Information ? QMessageBox::Information
                                                     : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    Reactivate();
    return IDOK;
}

std::optional<std::string> QtDialogWindow::OpenFile(const FileDialogSpec& spec) {
    DeliverMenuKillFocus();
    // Qt's own file dialog: a native one chosen by the desktop's theme may not be drawn here.
    Activating<QFileDialog> dlg(this, u"Open"_qs);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::AnyFile);  // a name that does not exist is accepted; the check says so
    dlg.setNameFilters(NameFilters(spec.filter));
    dlg.setDefaultSuffix(Q(spec.defaultExtension));
    const bool confirmed = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    Reactivate();
    if (!confirmed) return std::nullopt;
    return S(dlg.selectedFiles().front());
}

int QtDialogWindow::RunModal(const DialogTemplate& tmpl, IDialogEvents& events) {
    DeliverMenuKillFocus();
    QtDialogWindow child(tmpl, events, this);
    const int result = child.exec();
    Reactivate();
    return result;
}

void QtDialogWindow::Reactivate() {
    if (!m_ended && isVisible()) activateWindow();
}

void QtDialogWindow::AppendSystemMenu(unsigned command, const std::string& text) {
    m_systemItems.emplace_back(0u, QString());
    m_systemItems.emplace_back(command, Q(text));
}

void QtDialogWindow::DefaultSysCommand(unsigned command) {
    if (command == kSysCommandClose) m_events.OnCommand(IDCANCEL);
}

void QtDialogWindow::SetIcon(const IconSet& icon) { setWindowIcon(ToQIcon(icon)); }

void QtDialogWindow::EndDialog(int result) {
    m_ended = true;
    done(result);
}

}  // namespace platform::qt
