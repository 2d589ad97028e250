#include "app/wait_dialog.h"

#include "services/app_state.h"
#include "core/wait.h"
#include "link/downloads.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kBlinkMs = 500;
// The instrument needs this long to take over written settings.
constexpr int kSettingsWriteSeconds = 13;
constexpr int kSecondMs = 1000;

const QString kCommunicating = QStringLiteral("通信中・・・");

QString jobText(int job)
{
    switch (job) {
    case WaitJobCode::ManualDownload:
        return QStringLiteral("手動収録データ読み込み中・・・");
    case WaitJobCode::LoggedDownload:
        return QStringLiteral("自動収録データ読み込み中・・・");
    case WaitJobCode::StatusRead:
        return QStringLiteral("ステータス情報読み込み中・・・");
    case WaitJobCode::TimedWait:
        return QStringLiteral("ステータス情報書き込み中・・・");
    default:
        return kCommunicating;
    }
}

} // namespace

frmWait::frmWait(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , lblMsg(new QLabel(kCommunicating, this))
    , prgBar(new QProgressBar(this))
    , cmdCancel(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this))
    , m_outerHooks(CurrentUiHooks())
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QString());
    setModal(true);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    prgBar->setObjectName(QStringLiteral("prgBar"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblMsg->setMinimumWidth(300);
    prgBar->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(prgBar);
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);

    App().Flags.JobAborted = false;
    m_blink.setInterval(kBlinkMs);
    // The label keeps its place while hidden, so the dialog does not jump.
    QSizePolicy keepPlace = lblMsg->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    lblMsg->setSizePolicy(keepPlace);
    connect(&m_blink, &QTimer::timeout, this, [this] { lblMsg->setVisible(!lblMsg->isVisible()); });
    m_blink.start();
    prgBar->setRange(0, 1);
    prgBar->setValue(0);
    SetMenuWatchEnabled(false);
    cmdCancel->setVisible(App().Flags.WaitJob != WaitJobCode::StatusRead);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWait::cmdCancel_Click);
    SetUiHooks(this);
}

frmWait::~frmWait()
{
    // Destroyed without running its job (never shown): undo what opening did.
    if (CurrentUiHooks() == this) {
        SetUiHooks(m_outerHooks);
        SetMenuWatchEnabled(true);
    }
}

bool frmWait::RunJob(int job, QWidget *parent)
{
    App().Flags.WaitJob = job;
    frmWait dialog(parent);
    dialog.exec();
    return !App().Flags.JobAborted;
}

void frmWait::cmdCancel_Click()
{
    App().Flags.JobAborted = true;
}

void frmWait::reject()
{
    // Only the job's end closes the dialog; until then Escape and the close
    // box mean Cancel where the job can be cancelled.
    if (m_running && !cmdCancel->isHidden())
        cmdCancel_Click();
}

void frmWait::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Runs inside exec(), once the dialog is on the screen.
        QTimer::singleShot(0, this, &frmWait::Form_Activate);
    }
}

void frmWait::closeEvent(QCloseEvent *event)
{
    // The job's waits run inside this dialog: it may not go away under them.
    event->ignore();
    reject();
}

void frmWait::Form_Activate()
{
    const int job = App().Flags.WaitJob;
    lblMsg->setText(jobText(job));
    m_running = true;
    bool succeeded = false;
    try {
        succeeded = runSelectedJob();
    } catch (const std::exception &) {
        // Unexpected: the job is over and nothing it did can be trusted.
        succeeded = false;
    }
    App().Flags.JobAborted = !succeeded;
    m_running = false;
    finish();
}

bool frmWait::runSelectedJob()
{
    switch (App().Flags.WaitJob) {
    case WaitJobCode::ManualDownload:
        return fnc_ManualDataRead();
    case WaitJobCode::LoggedDownload:
        return fnc_LoggerDataRead();
    case WaitJobCode::StatusRead:
        return fnc_StatusDataRead();
    case WaitJobCode::TimedWait:
        waitAfterSettingsWrite();
        return true;
    default:
        return true;
    }
}

void frmWait::waitAfterSettingsWrite()
{
    cmdCancel->hide();
    prgBar->setMaximum(kSettingsWriteSeconds);
    for (int second = 1; second <= kSettingsWriteSeconds; ++second) {
        WaitMilliseconds(kSecondMs);
        prgBar->setValue(second);
    }
}

void frmWait::finish()
{
    m_blink.stop();
    SetUiHooks(m_outerHooks);
    SetMenuWatchEnabled(true);
    lblMsg->show();
    // The status job's settings window may have closed this dialog already.
    if (isVisible())
        done(QDialog::Accepted);
}

void frmWait::setProgressMax(int n)
{
    prgBar->setMaximum(n);
}

void frmWait::setProgressValue(int n)
{
    if (n <= prgBar->maximum())
        prgBar->setValue(n);
}

void frmWait::applyMenuMode(int mode)
{
    if (m_outerHooks)
        m_outerHooks->applyMenuMode(mode);
}

void frmWait::notifyNotBuilt(const QString &function)
{
    if (m_outerHooks)
        m_outerHooks->notifyNotBuilt(function);
}

void frmWait::setMenuWatchEnabled(bool enabled)
{
    if (m_outerHooks)
        m_outerHooks->setMenuWatchEnabled(enabled);
}
