// The viewer's long work on its job thread: the window waits for it in an event loop of its
// own, so that it paints, scrolls and answers meanwhile, and shows the job's progress, with
// Cancel, once it has taken a moment.
#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>
#include <vector>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "zelview/qt/ViewerWindow.h"

namespace zelview {

namespace {
// How often an open progress dialog reads the job's count.
constexpr int kProgressTick = 100;
}  // namespace


bool CViewerWindow::RunJob(CJob::Words words, CJob::Work work) {
    StopPlayback();
    CJob& job = m_viewer.Job();
    QEventLoop loop;
    // The job's thread wakes this one; a wake that comes after the loop is gone is dropped
    // with it.
    const bool started = m_viewer.StartJob(std::move(words), std::move(work),
                                   [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    if (!started) return false;
    UpdateEditState();
    QTimer tick;
    tick.setInterval(kProgressTick);
    connect(&tick, &QTimer::timeout, this, [this, &job] {
        if (!m_progress && m_viewer.ProgressDue()) ShowProgress();
        if (!m_progress) return;
        m_progress->setMaximum(static_cast<int>(std::min<std::uint64_t>(job.Total(), INT_MAX)));
        m_progress->setValue(static_cast<int>(std::min<std::uint64_t>(job.Done(), INT_MAX)));
        if (!job.CancelAsked()) m_progress->setLabelText(QString::fromStdString(job.ProgressText()));
    });
    tick.start();
    if (!job.Ended()) loop.exec();
    job.Wait();
    if (m_progress) {
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    UpdateEditState();
    if (m_closeAfterJob) QTimer::singleShot(0, this, &QWidget::close);
    return !job.CancelAsked();
}

void CViewerWindow::ShowProgress() {
    CJob& job = m_viewer.Job();
    if (m_progress || !job.Running() || job.Ended()) return;
    m_progress = new QProgressDialog(QString::fromStdString(job.ProgressText()), "Cancel", 0,
                                     static_cast<int>(std::min<std::uint64_t>(job.Total(), INT_MAX)), this);
    m_progress->setObjectName("progress");
    m_progress->setWindowTitle("zelview");
    // The window stays usable for looking; the viewer holds its steps back meanwhile.
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->setValue(static_cast<int>(std::min<std::uint64_t>(job.Done(), INT_MAX)));
    connect(m_progress, &QProgressDialog::canceled, this, [this, &job] {
        job.Cancel();
        if (m_progress) m_progress->setLabelText("Cancelling\u2026");
    });
    m_progress->show();
}

std::size_t CViewerWindow::Ask(const Question& question) {
    QMessageBox box(QMessageBox::Question, "zelview", QString::fromStdString(question.text), QMessageBox::NoButton, this);
    box.setObjectName("question");
    std::vector<QPushButton*> buttons;
    for (const std::string& answer : question.answers) buttons.push_back(box.addButton(QString::fromStdString(answer), QMessageBox::AcceptRole));
    box.setDefaultButton(buttons[question.byDefault]);
    box.setEscapeButton(buttons[question.cancel]);
    box.exec();
    const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return AnswerOf(question, static_cast<std::size_t>(it - buttons.begin()));
}

void CViewerWindow::Inform(const QString& text) {
    if (!m_closeAfterJob) QMessageBox::information(this, "zelview", text);
}

void CViewerWindow::closeEvent(QCloseEvent* event) {
    CJob& job = m_viewer.Job();
    if (job.Running()) {
        // The window closes once the job has ended: at once when it is cancelled, else when done.
        event->ignore();
        if (m_closeAfterJob) return;
        const std::size_t answer = Ask(m_viewer.CloseQuestion());
        if (answer == kCancelAndClose && job.Running()) {
            job.Cancel();
            m_closeAfterJob = true;
        }
        return;
    }
    m_closeAfterJob = false;
    if (MayClose()) event->accept();
    else event->ignore();
}

}  // namespace zelview
