#include "app/wait_dialog.h"

#include "link/job_labels.h"
#include "services/message_catalog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {
constexpr int kBlinkMs = 500;
} // namespace

WaitDialog::WaitDialog(QWidget *parent, const QString &label, bool cancellable, Job job)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_message(new QLabel(JobLabel::Communicating, this))
    , m_progress(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this))
    , m_label(label)
    , m_job(std::move(job))
    , m_outerHooks(CurrentUiHooks())
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QString());
    setModal(true);
    m_message->setObjectName(QStringLiteral("lblMsg"));
    m_progress->setObjectName(QStringLiteral("prgBar"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_message->setMinimumWidth(300);
    m_progress->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);

    m_blink.setInterval(kBlinkMs);
    // The label keeps its place while hidden, so the dialog does not jump.
    QSizePolicy keepPlace = m_message->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_message->setSizePolicy(keepPlace);
    connect(&m_blink, &QTimer::timeout, this, [this] { m_message->setVisible(!m_message->isVisible()); });
    m_blink.start();
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_cancel->setVisible(cancellable);
    connect(m_cancel, &QPushButton::clicked, this, &WaitDialog::onCancelClicked);
    SetUiHooks(this);
}

WaitDialog::WaitDialog(QWidget *parent, const QString &label, bool cancellable, LinkJob &job)
    : WaitDialog(parent, label, cancellable, Job())
{
    m_linkJob = &job;
    connect(&job, &LinkJob::progressMaximumChanged, this, &WaitDialog::showProgressMax);
    connect(&job, &LinkJob::progressValueChanged, this, &WaitDialog::showProgressValue);
    connect(&job, &LinkJob::finished, this, &WaitDialog::onLinkJobFinished);
}

WaitDialog::~WaitDialog()
{
    // Destroyed without running its job (never shown): undo what opening did.
    if (CurrentUiHooks() == this) {
        SetUiHooks(m_outerHooks);
    }
}

bool WaitDialog::Run(QWidget *parent, const QString &label, bool cancellable, Job job)
{
    WaitDialog dialog(parent, label, cancellable, std::move(job));
    dialog.exec();
    return dialog.m_succeeded;
}

bool WaitDialog::Run(QWidget *parent, const QString &label, bool cancellable, LinkJob &job)
{
    WaitDialog dialog(parent, label, cancellable, job);
    dialog.exec();
    return dialog.m_succeeded;
}

void WaitDialog::onCancelClicked()
{
    m_cancelPressed = true;
    if (m_linkJob)
        m_linkJob->cancel();
}

void WaitDialog::reject()
{
    // Only the job's end closes the dialog; until then Escape and the close
    // box mean Cancel where the job can be cancelled.
    if (m_running && !m_cancel->isHidden())
        onCancelClicked();
}

void WaitDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Runs inside exec(), once the dialog is on the screen.
        QTimer::singleShot(0, this, &WaitDialog::runJob);
    }
}

void WaitDialog::closeEvent(QCloseEvent *event)
{
    // The job runs under this dialog: it may not go away before the job ends.
    event->ignore();
    reject();
}

void WaitDialog::runJob()
{
    m_message->setText(m_label);
    m_running = true;
    if (m_linkJob) {
        m_linkJob->start();
        return;
    }
    try {
        // A job that raises its failure instead of reporting it gets its message here.
        bool jobSucceeded = false;
        m_succeeded = RunShowingErrors([&] { jobSucceeded = !m_job || m_job(); }) && jobSucceeded;
    } catch (const std::exception &) {
        // Unexpected: the job is over and nothing it did can be trusted.
        m_succeeded = false;
    }
    m_running = false;
    finish();
}

void WaitDialog::onLinkJobFinished(int result)
{
    m_running = false;
    m_succeeded = result == JobResult::Success;
    ShowMessage(result);
    finish();
}

void WaitDialog::finish()
{
    m_blink.stop();
    SetUiHooks(m_outerHooks);
    m_message->show();
    done(QDialog::Accepted);
}

void WaitDialog::showProgressMax(int n)
{
    m_progress->setMaximum(n);
}

void WaitDialog::showProgressValue(int n)
{
    if (n <= m_progress->maximum())
        m_progress->setValue(n);
}

void WaitDialog::setMenuMode(MenuMode mode)
{
    if (m_outerHooks)
        m_outerHooks->setMenuMode(mode);
}
