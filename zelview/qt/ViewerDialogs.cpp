// The Qt window's dialogs of New Bank, Help, About, Properties and Preferences.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QDesktopServices>
#include <QDir>
#include <QInputDialog>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "zelview/core/Outside.h"
#include "zelview/core/StatusWords.h"
#include "convert/PngFile.h"
#include "io/FileIo.h"
#include "picture/ColourRules.h"
#include "zelview/core/ExportReport.h"
#include "zelview/qt/FileFilters.h"
#include "zelview/core/PaintCommand.h"
#include "zelview/qt/ViewerWindow.h"

#include "zelview/qt/RemapDialog.h"
#include "zel/ZelLayout.h"

namespace zelview {

// Runs the window's dialogs and turns what is entered in them into calls on the viewer and the
// settings. New Bank and Preferences live on the stack, run with exec, and act on their fields
// once it returns Accepted. Help is the exception: it is a child of the window, made once, then
// hidden and shown again. A paint command set in Preferences is what LaunchPaintProgram later
// runs, and its Test button goes through the same call. DocumentClosed is the way back to an empty
// window: it undoes the watches, playback and paint edits that hang on a document.
void CViewerWindow::NewBankDialog() {
    QDialog dialog(this);
    dialog.setWindowTitle("New Bank");
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* s : {width, height}) {
        // The spin boxes hold the value within 1 ... kMaxImageSide, so the casts to unsigned below
        // never meet zero or a negative number.
        s->setRange(1, static_cast<int>(zel::kMaxImageSide));
        s->setValue(32);
    }
    form->addRow("Width:", width);
    form->addRow("Height:", height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    std::string error;
    auto doc = CEditDocument::New(static_cast<std::uint32_t>(width->value()), static_cast<std::uint32_t>(height->value()), error);
    if (!doc) return Refuse("New Bank", QString::fromStdString(error));
    // Reached only with a new document in hand: a failure above returns first and leaves what the
    // window shows as it was.
    m_raw.reset();
    ShowDocument(std::move(doc), std::nullopt);
}

// The text is read on the first call only; later calls bring the same dialog back and ignore
// helpText.
void CViewerWindow::ShowHelp(const std::string& helpText) {
    // A window of its own beside the main one, made from the command table.
    if (!m_help) {
        m_help = new QDialog(this);
        m_help->setObjectName("help");
        m_help->setWindowTitle("zelview Help");
        auto* layout = new QVBoxLayout(m_help);
        auto* text = new QPlainTextEdit(QString::fromStdString(helpText), m_help);
        text->setObjectName("helpText");
        text->setReadOnly(true);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_help);
        // A Close button has the reject role, so it emits rejected. Hiding rather than deleting
        // keeps m_help valid for the next call.
        connect(buttons, &QDialogButtonBox::rejected, m_help, &QDialog::hide);
        layout->addWidget(buttons);
        m_help->resize(640, 560);
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void CViewerWindow::PreferencesDialog() {
    QDialog dialog(this);
    dialog.setObjectName("preferences");
    dialog.setWindowTitle("Preferences");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Edit in Paint Program opens the image in:", &dialog));
    auto* desktop = new QRadioButton("The desktop's program for PNG files", &dialog);
    desktop->setObjectName("desktopProgram");
    auto* own = new QRadioButton("This command:", &dialog);
    own->setObjectName("ownCommand");
    auto* command = new QLineEdit(QString::fromStdString(m_settings.PaintCommandText()), &dialog);
    command->setObjectName("command");
    auto* browse = new QPushButton("Browse...", &dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(own);
    row->addWidget(command, 1);
    row->addWidget(browse);
    layout->addWidget(desktop);
    layout->addLayout(row);
    auto* meaning = new QLabel("%f stands for the image's file, as one word whatever it holds; double quotes keep words "
                               "together. No shell runs the command. Without %f the file comes last.",
                               &dialog);
    meaning->setWordWrap(true);
    layout->addWidget(meaning);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* test = buttons->addButton("Test", QDialogButtonBox::ActionRole);
    test->setObjectName("test");
    layout->addWidget(buttons);
    (m_settings.PaintCommand().empty() ? desktop : own)->setChecked(true);
    // An empty result stands for the desktop's program, and an own command left blank gives the
    // same. Test and OK both read the choice through here, so what is tested is what would be
    // stored.
    const auto chosen = [=] { return own->isChecked() ? command->text().trimmed() : QString(); };
    connect(browse, &QPushButton::clicked, &dialog, [=, &dialog] {
        const QString program = QFileDialog::getOpenFileName(&dialog, "Paint Program");
        if (program.isEmpty()) return;
        // The quotes keep a path with spaces as one word: "/opt/my paint/run" %f is two words, not
        // three. The radio button is set as well, because chosen() ignores the text without it.
        command->setText("\"" + QDir::toNativeSeparators(program) + "\" %f");
        own->setChecked(true);
    });
    // A sample image, opened the way chosen: the palette shown, each index once.
    connect(test, &QPushButton::clicked, &dialog, [this, chosen] {
        // The folder is a member, not a local, because the program started reads the sample after
        // this handler, and perhaps the dialog, has ended.
        if (!m_sampleDir) m_sampleDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelview-test-XXXXXX");
        const QString path = m_sampleDir->filePath("zelview-sample.png");
        std::vector<std::uint8_t> indices(256);
        // Pixel i holds index i, so in a picture 16 wide index 37 lies in row 2, column 5.
        for (unsigned i = 0; i < 256; ++i) indices[i] = static_cast<std::uint8_t>(i);
        if (!m_sampleDir->isValid() || !convert::ReplaceWithPng(path.toStdString(), indices, 16, 16, m_viewer.Palette(), false))
            return Refuse("Test", "the sample image cannot be written");
        LaunchPaintProgram(path, chosen());
    });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    // Two values are kept: the command in force, empty for the desktop's program, and the text
    // typed, so that a command survives a change to the desktop's program and is offered again.
    m_settings.SetPaintCommand(chosen().toStdString());
    m_settings.SetPaintCommandText(command->text().trimmed().toStdString());
}

void CViewerWindow::PropertiesDialog() {
    if (!Doc()) return;
    QStringList lines;
    lines << QString::fromStdString(Doc()->Path()) << QString::fromStdString(Doc()->Status());
    for (const auto& line : Doc()->Properties()) lines << QString::fromStdString(line);
    QMessageBox::information(this, "Properties", lines.join('\n'));
}

void CViewerWindow::ShowAbout(const std::string& text) { QMessageBox::about(this, "About zelview", QString::fromStdString(text)); }

void CViewerWindow::DocumentClosed() {
    // Qt prints a warning when removePaths gets an empty list, hence the test.
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    StopPlayback();
    // The grid lets go of the document before the viewer does, and UpdateEditState comes last
    // because it reads the viewer's state for the menus and title.
    m_grid->SetDocument(nullptr);
    m_viewer.Show(nullptr);
    EndPaintEdits();
    m_status->clear();
    UpdateEditState();
}

}  // namespace zelview
