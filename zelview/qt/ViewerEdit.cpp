// The viewer's editing on the Qt window: the state of the menus and title after a step, Repair,
// Delete, and saves.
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

// Runs editing steps and saves through the core viewer and brings the window into line with the
// result. A step that succeeds is followed by AfterEdit, which refreshes the grid, status, menus
// and title; one that fails or is cancelled returns before it. Repair first looks for broken
// images on the job's thread, and the viewer being busy blocks both Repair and SaveAs. Save finds
// a path, asking for one if the bank has none, and leaves the writing to SaveAs.
CEditDocument* CViewerWindow::EditDoc() const { return m_viewer.EditDoc(); }

// RunJob calls this on both sides of a job, so that the actions follow the viewer's busy state, as
// do edits, saves and closing.
void CViewerWindow::UpdateEditState() {
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(m_viewer.CanRun(id));
        // The check marks are the core's.
        if (action->isCheckable()) action->setChecked(m_viewer.Checked(id));
        if (id == CommandId::kUndo || id == CommandId::kRedo || id == CommandId::kPlay)
            action->setText(QString::fromStdString(m_viewer.TextOf(id)));
    }
    auto* doc = EditDoc();
    const QString name = Doc() ? (Doc()->Path().empty() ? QString("Untitled") : QFileInfo(QString::fromStdString(Doc()->Path())).fileName())
                               : QString();
    // The menus the table does not make: recent files, and the colours of PCX files.
    if (m_recentMenu) m_recentMenu->setEnabled(!m_viewer.Busy() && !m_recentMenu->isEmpty());
    // Actions also held in m_actions got their state from CanRun above; without the none_of test
    // this loop would overwrite it with the plain busy test.
    if (m_paletteMenu)
        for (QAction* a : m_paletteMenu->actions())
            if (!a->isSeparator() && std::none_of(m_actions.begin(), m_actions.end(), [a](const auto& e) { return e.second == a; }))
                a->setEnabled(!m_viewer.Busy());
    // Qt shows the [*] as an asterisk while the window is marked modified and hides it otherwise.
    setWindowTitle(Doc() ? name + "[*] - zelview" : QString("zelview"));
    setWindowModified((doc && doc->Model().Modified()) || m_viewer.PaletteModified());
}

// Needs an open document, since Doc() is used without a test: call it only after a step that
// succeeded.
void CViewerWindow::AfterEdit() {
    StopPlayback();
    SyncPaletteFromViewer();
    m_grid->Refresh();
    m_status->setText(QString::fromStdString(Doc()->Status()));
    UpdateEditState();
}

bool CViewerWindow::Repair(bool blank) {
    auto* doc = EditDoc();
    if (!doc || m_viewer.Busy()) return false;
    const bank::CEditModel& model = doc->Model();
    std::vector<std::uint64_t> broken;
    // The lambda can fill a local by reference because RunJob returns only once the job has ended.
    // A cancel gives false, and the list is then not used.
    if (!RunJob({"Checking", "images"}, [&](const tool::WorkControl& control) { broken = model.BrokenImages(control); }))
        return false;
    if (broken.empty()) {
        m_status->setText("No image is broken: nothing to repair.");
        return false;
    }
    if (!m_viewer.Repair(broken, blank)) return false;
    AfterEdit();
    return true;
}

void CViewerWindow::RepairDialog() {
    auto* doc = EditDoc();
    if (!doc) return;
    const std::size_t answer = Ask(RepairQuestion());
    // Only kKeepPlacesEmpty passes blank as true; the other answer that is not a cancel repairs
    // with false.
    if (answer != kRepairCancel) Repair(answer == kKeepPlacesEmpty);
}

void CViewerWindow::DeleteSelected() {
    if (m_viewer.Run(CommandId::kDelete)) AfterEdit();
}

bool CViewerWindow::SaveAs(const QString& path) {
    auto* doc = EditDoc();
    if (!doc || m_viewer.Busy()) return false;
    std::string error;
    // The watcher would take our own rename for another program's.
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    // The core's save: written on the job's thread, put in place here, and opened again from a
    // new place.
    bool moved = false;
    // While this runs the document may be replaced by the one opened from the new place, so the
    // lines below ask EditDoc() again instead of using doc.
    const CViewer::Saved saved =
        m_viewer.SaveTo(path.toStdString(), Runner(), [this](const Question& q) { return Ask(q); }, error, &moved);
    if (moved) {
        RememberRecent(path);
        Shown(m_viewer.Selection().Current());
    }
    // Puts back the watch dropped above when the document stayed where it was, after a refused or
    // cancelled save too. A bank never saved has no path to watch.
    if (!moved && EditDoc() && !EditDoc()->Model().Path().empty()) m_watcher.addPath(QString::fromStdString(EditDoc()->Model().Path()));
    // A cancel is the user's own: no box tells it back.
    if (saved == CViewer::Saved::kRefused && !m_closeAfterJob) QMessageBox::warning(this, "zelview", QString::fromStdString(error));
    UpdateEditState();
    return saved == CViewer::Saved::kWritten;
}

bool CViewerWindow::Save() {
    auto* doc = EditDoc();
    if (!doc) return false;
    if (doc->Model().Path().empty()) {
        // Closing the file dialog gives an empty path, and Save then returns false without
        // writing.
        const QString path = QFileDialog::getSaveFileName(this, "Save Bank", QString::fromStdString(OfferedName("", "zel")),
                                                          FilterOf(FileDialog::kSaveBank));
        return !path.isEmpty() && SaveAs(QString::fromStdString(tool::WithExtension(path.toStdString(), "zel")));
    }
    return SaveAs(QString::fromStdString(doc->Model().Path()));
}

}  // namespace zelview
