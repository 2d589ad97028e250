/*
 * Builds the options dialog, fills it from the settings file and writes it back when OK is
 * pressed. The constructor has the two groups built first, because showing the stored values needs
 * their widgets and the connections that enable the fields. On OK the widgets are read into one
 * MqttSettings, which is checked only if publishing is on and then written together with the
 * device wait option. The first problem found is shown in a message and keeps the dialog open.
 */
#include "monitor/monitor_options_dialog.h"

#include "monitor/device_wait.h"
#include "services/prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("オプション");

QLineEdit *NewField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

// The range also limits what setValue() accepts: with a minimum of 1, setting 0 shows 1, and
// value() then returns 1.
QSpinBox *NewNumber(const char *name, int minimum, int maximum, QWidget *parent)
{
    auto *number = new QSpinBox(parent);
    number->setObjectName(QLatin1String(name));
    number->setRange(minimum, maximum);
    return number;
}

} // namespace

// settings is kept by reference and used again when OK is pressed, so it must outlive the dialog.
MonitorOptionsDialog::MonitorOptionsDialog(const IniFile &settings, const QString &defaultInstrument,
    const QString &devicePath, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_groups(new QVBoxLayout)
{
    setObjectName(QStringLiteral("frmMonitorOptions"));
    setWindowTitle(kCaption);
    m_groups->addWidget(buildMqttGroup(defaultInstrument));
    m_groups->addWidget(buildDeviceWaitGroup(devicePath));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // The button box's own accepted signal stays unconnected, so OK closes the dialog only through
    // onOkClicked(), which can refuse.
    connect(ok, &QPushButton::clicked, this, &MonitorOptionsDialog::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // m_groups was created without a parent; adding it here gives it to the dialog's layout, which
    // then owns it.
    layout->addLayout(m_groups);
    layout->addStretch();
    layout->addWidget(buttons);
    showMqtt(ReadMqttSettings(settings));
    m_waitForDevice->setChecked(ReadWaitForDevice(settings));
}

QGroupBox *MonitorOptionsDialog::buildMqttGroup(const QString &defaultInstrument)
{
    auto *group = new QGroupBox(QStringLiteral("MQTT送信"), this);
    group->setObjectName(QStringLiteral("grpMqtt"));
    m_mqttEnabled = new QCheckBox(QStringLiteral("測定値をMQTTブローカーへ送信する"), group);
    m_mqttEnabled->setObjectName(QStringLiteral("chkMqttEnabled"));
    m_host = NewField("txtMqttHost", group);
    m_port = NewNumber("imNumMqttPort", 1, 65535, group);
    m_prefix = NewField("txtMqttPrefix", group);
    m_instrument = NewField("txtMqttInstrument", group);
    // A placeholder is not part of text(): a field left empty is read back as an empty name, not
    // as defaultInstrument.
    m_instrument->setPlaceholderText(defaultInstrument);
    m_clientId = NewField("txtMqttClientId", group);
    m_clientId->setPlaceholderText(QStringLiteral("tdl6810app-") + defaultInstrument);
    m_tls = new QCheckBox(QStringLiteral("TLSで接続する"), group);
    m_tls->setObjectName(QStringLiteral("chkMqttTls"));
    m_caFile = NewField("txtMqttCaFile", group);
    m_caFile->setPlaceholderText(QStringLiteral("システムの証明書"));
    m_user = NewField("txtMqttUser", group);
    m_passwordFile = NewField("txtMqttPasswordFile", group);
    m_passwordFile->setPlaceholderText(QStringLiteral("所有者だけが読めるファイル"));
    m_queueLimit = NewNumber("imNumMqttQueueLimit", 1, kMqttQueueLimitMax, group);
    m_queueLimit->setSuffix(QStringLiteral(" 件"));

    auto *form = new QFormLayout(group);
    form->addRow(m_mqttEnabled);
    form->addRow(QStringLiteral("ホスト名"), m_host);
    form->addRow(QStringLiteral("ポート"), m_port);
    form->addRow(QStringLiteral("トピックの接頭辞"), m_prefix);
    form->addRow(QStringLiteral("測定器名"), m_instrument);
    form->addRow(QStringLiteral("クライアントID"), m_clientId);
    form->addRow(m_tls);
    form->addRow(QStringLiteral("CAファイル"), fileField(m_caFile, QStringLiteral("CAファイル")));
    form->addRow(QStringLiteral("ユーザー名"), m_user);
    form->addRow(QStringLiteral("パスワードファイル"),
        fileField(m_passwordFile, QStringLiteral("パスワードファイル")));
    form->addRow(QStringLiteral("送信待ちの上限"), m_queueLimit);

    // m_mqttEnabled is not in the list, since once disabled it could not be ticked again. Disabled
    // fields keep their contents, so mqttSettings() still returns them while publishing is off.
    const auto enableFields = [this] {
        const bool on = m_mqttEnabled->isChecked();
        // A file field's box holds its browse button too.
        for (QWidget *field :
            std::initializer_list<QWidget *> { m_host, m_port, m_prefix, m_instrument, m_clientId, m_tls,
                m_caFile->parentWidget(), m_user, m_passwordFile->parentWidget(), m_queueLimit })
            field->setEnabled(on);
    };
    connect(m_mqttEnabled, &QCheckBox::toggled, this, enableFields);
    // tls is the new state, so the port is compared with the usual one of the state just left.
    // Ticking TLS turns the default port into kMqttPortTls and unticking turns it back; any other
    // number stays as entered.
    connect(m_tls, &QCheckBox::toggled, this, [this](bool tls) {
        // The port follows TLS while it is one of the two usual ones.
        if (m_port->value() == (tls ? MqttSettings().port : kMqttPortTls))
            m_port->setValue(tls ? kMqttPortTls : MqttSettings().port);
    });
    return group;
}

QGroupBox *MonitorOptionsDialog::buildDeviceWaitGroup(const QString &devicePath)
{
    auto *group = new QGroupBox(QStringLiteral("再接続を待つ"), this);
    group->setObjectName(QStringLiteral("grpDeviceWait"));
    m_waitForDevice = new QCheckBox(
        QStringLiteral("通信ポートを開けない間も測定を続け、機器が戻ったら再開する"), group);
    m_waitForDevice->setObjectName(QStringLiteral("chkWaitForDevice"));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_waitForDevice);
    // Decided once, from the path given to the constructor. The label only informs: the check box
    // can be ticked either way.
    if (!SurvivesReplug(devicePath)) {
        auto *warning = new QLabel(QStringLiteral("%1 は抜き差しの後に別の名前で戻ることがあります。"
                                                  "通信設定で /dev/serial/by-id/ の名前を選んでください。")
                                       .arg(devicePath),
            group);
        warning->setObjectName(QStringLiteral("lblDeviceWaitWarning"));
        warning->setWordWrap(true);
        layout->addWidget(warning);
    }
    return group;
}

// The field with a button that picks its file.
QWidget *MonitorOptionsDialog::fileField(QLineEdit *field, const QString &title)
{
    // The box is created in the field's present parent before the field moves into it. Afterwards
    // the field's parentWidget() is this box, which is how the enabling code in buildMqttGroup()
    // reaches the browse button as well.
    auto *box = new QWidget(field->parentWidget());
    field->setParent(box);
    auto *browse = new QPushButton(QStringLiteral("参照..."), box);
    // The button's name follows its field's: txtMqttCaFile gives txtMqttCaFileBrowse.
    browse->setObjectName(field->objectName() + QStringLiteral("Browse"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, [field, title] {
        // The prompt is given the field's current text; when it returns no path, the field keeps
        // that text.
        if (const std::optional<QString> path
            = CurrentPrompts().openFileName({ title, {}, field->text(), {} }))
            field->setText(*path);
    });
    return box;
}

void MonitorOptionsDialog::showMqtt(const MqttSettings &s)
{
    m_host->setText(s.host);
    m_port->setValue(s.port);
    m_prefix->setText(s.prefix);
    m_instrument->setText(s.instrument);
    m_clientId->setText(s.clientId);
    m_tls->setChecked(s.tls);
    m_caFile->setText(s.caFile);
    m_user->setText(s.user);
    m_passwordFile->setText(s.passwordFile);
    m_queueLimit->setValue(s.queueLimit);
    // Toggled either way, so the fields' enabled state follows.
    m_mqttEnabled->setChecked(!s.enabled);
    // toggled is emitted only on a change. On a new, unticked box with s.enabled false, this call
    // alone would emit nothing and leave the fields enabled; the opposite value set before it
    // makes this one a change.
    m_mqttEnabled->setChecked(s.enabled);
}

MqttSettings MonitorOptionsDialog::mqttSettings() const
{
    MqttSettings s;
    s.enabled = m_mqttEnabled->isChecked();
    s.host = m_host->text().trimmed();
    s.port = m_port->value();
    s.prefix = m_prefix->text().trimmed();
    s.instrument = m_instrument->text().trimmed();
    s.clientId = m_clientId->text().trimmed();
    s.tls = m_tls->isChecked();
    s.caFile = m_caFile->text().trimmed();
    // The only text taken untrimmed: spaces around a user name are kept as part of it.
    s.user = m_user->text();
    s.passwordFile = m_passwordFile->text().trimmed();
    s.queueLimit = m_queueLimit->value();
    return s;
}

void MonitorOptionsDialog::onOkClicked()
{
    const MqttSettings s = mqttSettings();
    std::optional<QString> problem;
    // With publishing off the fields are not checked, so incomplete ones do not prevent switching
    // it off.
    if (s.enabled) {
        problem = MqttSettingsProblem(s);
        const MqttPasswordLookup password = MqttPasswordFor(s);
        // A problem in the settings themselves takes precedence over one with the password, so a
        // single message is shown.
        if (!problem && !password.problem.isEmpty())
            problem = password.problem;
    }
    // Nothing is written while a field is refused.
    if (!problem
        && !(WriteMqttSettings(m_settings, s) && WriteWaitForDevice(m_settings, m_waitForDevice->isChecked())))
        problem = QStringLiteral("設定ファイル %1 に書けません。").arg(m_settings.filePath());
    // Reached with a refused field or a failed write alike. Returning without accept() leaves the
    // dialog open with its entries, so they can be corrected and OK pressed again.
    if (problem) {
        CurrentPrompts().message(*problem, MessageStyle::Ok | MessageStyle::Exclamation, kCaption);
        return;
    }
    // Reached only after both writes reported success.
    accept();
}
