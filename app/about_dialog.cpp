/*
 * Builds the version window at once and fills in the instrument's details after it has appeared.
 * The constructor lays out the heading, a group of value labels holding placeholders, and the OK
 * button. The first show event queues readIdentity(), which runs one ExchangesJob; its finished
 * signal leads to showIdentity(), which puts either the answer or the not-connected text into the
 * labels and then emits loaded().
 */
#include "app/about_dialog.h"

#include "link/commands.h"
#include "link/status_jobs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kNotSet = QStringLiteral("-");
// The model name shown for any instrument that answers.
const QString kModelName = QStringLiteral("TDL6810");
const QString kNotConnected = QStringLiteral("未接続");
constexpr int kIdentityRetries = 6;

QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(kNotSet, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(120);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , m_model(valueLabel("Label7", this))
    , m_serialNumber(valueLabel("Label8", this))
    , m_version(valueLabel("Label9", this))
{
    setObjectName(QStringLiteral("Ver_Dialog"));
    setWindowTitle(QStringLiteral("バージョン情報"));

    auto *instrument = new QGroupBox(QStringLiteral("接続機器情報"), this);
    auto *facts = new QGridLayout(instrument);
    // The layout belongs to the group box, so adding a widget makes the box its parent: captions
    // created without a parent get an owner, and the value labels move there from the dialog.
    facts->addWidget(new QLabel(QStringLiteral("機種形式")), 0, 0);
    facts->addWidget(m_model, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("ｼﾘｱﾙNo.")), 1, 0);
    facts->addWidget(m_serialNumber, 1, 1);
    facts->addWidget(new QLabel(QStringLiteral("ﾊﾞｰｼﾞｮﾝ")), 2, 0);
    facts->addWidget(m_version, 2, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setToolTip(QStringLiteral("ﾎｰﾑ画面に戻ります"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildHeading());
    layout->addWidget(instrument);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

// The returned layout has no parent yet; the constructor's addLayout() call takes it over.
QLayout *AboutDialog::buildHeading()
{
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(windowIcon().pixmap(48, 48));
    auto *title = new QLabel(QStringLiteral("TEMPVISTA"), this);
    title->setObjectName(QStringLiteral("Label10"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *programVersion = new QLabel(QStringLiteral("Ver " TDL_VERSION), this);
    programVersion->setObjectName(QStringLiteral("Label1"));

    auto *heading = new QGridLayout;
    heading->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    heading->addWidget(title, 0, 1);
    heading->addWidget(programVersion, 1, 1);
    heading->setColumnStretch(1, 1);
    return heading;
}

void AboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again gets another show event; the flag limits this
    // handler to one query.
    if (!m_loaded) {
        m_loaded = true;
        QTimer::singleShot(0, this, &AboutDialog::readIdentity);
    }
}

void AboutDialog::readIdentity()
{
    // A child of the dialog: closing the dialog ends the job and frees the port.
    auto *identity = new ExchangesJob({ { Command::ReadIdentity, kNoParameter, kIdentityRetries } }, this);
    // Connected before start(), so that a job ending at once is still noticed.
    connect(identity, &LinkJob::finished, this, [this, identity](int result) {
        showIdentity(result == JobResult::Success ? std::optional(identity->records().Identity) : std::nullopt);
        // The job is still emitting its signal here, so its deletion waits for the event loop.
        identity->deleteLater();
    });
    identity->start();
}

void AboutDialog::showIdentity(const std::optional<InstrumentIdentity> &identity)
{
    if (identity) {
        m_model->setText(kModelName);
        m_version->setText(identity->VersionText);
        centreOnScreen();
    } else {
        m_model->setText(kNotConnected);
        m_serialNumber->clear();
        m_version->clear();
    }
    // Emitted with or without an answer, so a listener also learns that no instrument replied.
    Q_EMIT loaded();
}

// Adding the screen's origin keeps the dialog on its own screen: 400 pixels wide on a 1920-pixel
// screen that starts at x = 1920, it moves to 1920 + 760 = 2680.
void AboutDialog::centreOnScreen()
{
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}
