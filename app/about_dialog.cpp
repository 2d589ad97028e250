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

Ver_Dialog::Ver_Dialog(QWidget *parent)
    : QDialog(parent)
    , Picture1(new QLabel(this))
    , Label10(new QLabel(QStringLiteral("TEMPVISTA"), this))
    , Label1(new QLabel(this))
    , Label7(valueLabel("Label7", this))
    , Label8(valueLabel("Label8", this))
    , Label9(valueLabel("Label9", this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("Ver_Dialog"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Label10->setObjectName(QStringLiteral("Label10"));
    Label1->setObjectName(QStringLiteral("Label1"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setToolTip(QStringLiteral("ﾎｰﾑ画面に戻ります"));
    OKButton->setDefault(true);
    Picture1->setPixmap(windowIcon().pixmap(48, 48));
    QFont title = Label10->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    Label10->setFont(title);

    auto *instrument = new QGroupBox(QStringLiteral("接続機器情報"), this);
    auto *facts = new QGridLayout(instrument);
    facts->addWidget(new QLabel(QStringLiteral("機種形式")), 0, 0);
    facts->addWidget(Label7, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("ｼﾘｱﾙNo.")), 1, 0);
    facts->addWidget(Label8, 1, 1);
    facts->addWidget(new QLabel(QStringLiteral("ﾊﾞｰｼﾞｮﾝ")), 2, 0);
    facts->addWidget(Label9, 2, 1);

    auto *heading = new QGridLayout;
    heading->addWidget(Picture1, 0, 0, 2, 1, Qt::AlignTop);
    heading->addWidget(Label10, 0, 1);
    heading->addWidget(Label1, 1, 1);
    heading->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(instrument);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    Label1->setText(QStringLiteral("Ver " TDL_VERSION));
}

void Ver_Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        QTimer::singleShot(0, this, &Ver_Dialog::Form_Load);
    }
}

void Ver_Dialog::Form_Load()
{
    // A child of the dialog: closing the dialog ends the job and frees the port.
    auto *identity = new ExchangesJob({ { Command::ReadIdentity, kNoParameter, kIdentityRetries } }, this);
    connect(identity, &LinkJob::finished, this, [this, identity](int result) {
        showIdentity(result == JobResult::Success ? std::optional(identity->records().Identity) : std::nullopt);
        identity->deleteLater();
    });
    identity->start();
}

void Ver_Dialog::showIdentity(const std::optional<InstrumentIdentity> &identity)
{
    if (identity) {
        Label7->setText(kModelName);
        Label9->setText(identity->VersionText);
        centreOnScreen();
    } else {
        Label7->setText(kNotConnected);
        Label8->clear();
        Label9->clear();
    }
    Q_EMIT loaded();
}

void Ver_Dialog::centreOnScreen()
{
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}
