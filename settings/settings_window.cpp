#include "settings/settings_window.h"

#include "link/job_labels.h"
#include "link/status_jobs.h"
#include "services/ui_hooks.h"
#include "settings/date_field.h"
#include "settings/settings_panel.h"
#include "settings/settings_texts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kClockTickMs = 1000;
// The editor's waits, the memory-clearing one shown in the progress dialog.
SettingsWaits WithMemoryClearDialog(SettingsWaits waits, ProgressRunner runProgress, QWidget *window)
{
    if (waits.memoryClear || !runProgress)
        return waits;
    waits.memoryClear = [runProgress = std::move(runProgress), window] {
        (void)runProgress(window, JobLabel::SettingsWrite, false, [] {
            WaitForSettingsTakeover();
            return true;
        });
    };
    return waits;
}

QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent, ProgressRunner runProgress, SettingsWaits waits)
    : QDialog(parent)
    , m_panel(new SettingsPanel(SettingsText::EditorEndNote, this))
    , m_editor(WithMemoryClearDialog(std::move(waits), std::move(runProgress), this))
{
    using namespace SettingsText;
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(EditorCaption);
    setModal(true);

    chkSync = new QCheckBox(Sync, this);
    chkSync->setObjectName(QStringLiteral("chkSync"));
    m_panel->clockRow->insertWidget(1, chkSync);
    for (int i = 0; i < int(cmdSet.size()); ++i)
        cmdSet[size_t(i)] = Button(QStringLiteral("cmdSet(%1)").arg(i), i == 2 ? SetAll : Set, this);
    m_panel->generalHeading->addWidget(cmdSet[0]);
    m_panel->loggingHeading->addWidget(cmdSet[1]);
    cmdClose = Button(QStringLiteral("cmdClose"), Close, this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSet[2]);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addStretch();
    layout->addLayout(buttons);

    m_clockTimer.setObjectName(QStringLiteral("tmrSec"));
    m_clockTimer.setInterval(kClockTickMs);
    connectControls();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::load(const InstrumentStatus &opening)
{
    m_editor.takeOpening(opening);
    m_panel->showForm(m_editor.form());
    m_panel->EnableByTag(kStartTimeTag, m_editor.form().startOption == StartOption::Reserved);
    // The clock field advances from the instrument's clock until the operator types a time.
    m_clockTimer.start();
}

void SettingsWindow::connectControls()
{
    SettingsPanel *p = m_panel;
    SettingsForm &form = m_editor.form();
    connect(
        p->immTime, &QLineEdit::textEdited, this, [p, &form] { form.typeClock(p->immTime->displayText()); });
    connect(chkSync, &QCheckBox::clicked, this, &SettingsWindow::onSyncClicked);
    connect(p->optRes, &QButtonGroup::idClicked, this, [&form](int id) { form.resolutionOption = id; });
    connect(p->optMem, &QButtonGroup::idClicked, this, [&form](int id) { form.memoryOption = id; });
    for (int channel = 0; channel < kChannelCount; ++channel) {
        connect(p->optSensor[size_t(channel)], &QButtonGroup::idClicked, this,
            [this, channel](int id) { onSensorClicked(channel, id); });
        for (int index = 0; index < AlarmIndex::Count; ++index) {
            connect(p->alarmField(channel, index), &QDoubleSpinBox::valueChanged, this,
                [&form, channel, index](
                    double value) { form.alarms[size_t(channel)][size_t(index)].value = value; });
        }
    }
    connect(p->cboRec, &QComboBox::activated, this, [this, &form](int index) {
        form.selectInterval(index, CurrentDateTime());
        refresh();
    });
    connect(p->optRec, &QButtonGroup::idClicked, this, &SettingsWindow::onStartOptionClicked);
    connect(p->imdDate[0], &QDateEdit::dateChanged, this, &SettingsWindow::onStartChanged);
    connect(p->imnStartHour, &QSpinBox::valueChanged, this, &SettingsWindow::onStartChanged);
    connect(p->imnStartMin, &QSpinBox::valueChanged, this, &SettingsWindow::onStartChanged);
    const auto takeEnd = [p, &form] {
        form.endDateText = p->imdDate[1]->dateText();
        form.endHour = p->imnEndHour->value();
        form.endMinute = p->imnEndMin->value();
    };
    connect(p->imdDate[1], &QDateEdit::dateChanged, this, takeEnd);
    connect(p->imnEndHour, &QSpinBox::valueChanged, this, takeEnd);
    connect(p->imnEndMin, &QSpinBox::valueChanged, this, takeEnd);

    connect(&m_clockTimer, &QTimer::timeout, this, &SettingsWindow::onClockTick);
    for (int i = 0; i < int(cmdSet.size()); ++i)
        connect(cmdSet[size_t(i)], &QPushButton::clicked, this, [this, i] { onSetClicked(SetCommand(i)); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsWindow::onSensorClicked(int channel, int option)
{
    m_editor.form().selectSensor(channel, option);
    m_panel->showForm(m_editor.form());
}

void SettingsWindow::onStartOptionClicked(int option)
{
    m_editor.form().selectStartOption(option, CurrentDateTime());
    const bool reserved = option == StartOption::Reserved;
    m_panel->EnableByTag(kStartTimeTag, reserved);
    refresh();
}

void SettingsWindow::onStartChanged()
{
    m_editor.form().setStart(m_panel->imdDate[0]->dateText(), m_panel->imnStartHour->value(),
        m_panel->imnStartMin->value(), CurrentDateTime());
    refresh();
}

void SettingsWindow::onClockTick()
{
    SettingsForm &form = m_editor.form();
    form.tick(CurrentDateTime());
    // Only the clock and the start and end of logging move with the clock;
    // every other field keeps what the operator may be typing into it.
    m_panel->showClock(form.clockText);
    m_panel->showTimes(form);
}

void SettingsWindow::onSyncClicked(bool checked)
{
    // Switching it off keeps the clock field as it is.
    if (!checked)
        return;
    m_editor.form().syncClock(CurrentDateTime());
    m_panel->showClock(m_editor.form().clockText);
}

void SettingsWindow::refresh()
{
    m_panel->showForm(m_editor.form());
}

void SettingsWindow::onSetClicked(SetCommand command)
{
    SetButtonsEnabled(false);
    m_commandRunning = true;
    bool busyCursor = false;
    const SettingsEditor::Outcome outcome = m_editor.runCommand(command, [&busyCursor] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busyCursor = true;
    });
    if (busyCursor)
        QApplication::restoreOverrideCursor();
    m_commandRunning = false;
    m_panel->showForm(m_editor.form());
    if (outcome.written && command != SetCommand::General) {
        accept();
        return;
    }
    SetButtonsEnabled(true);
    focusField(outcome.focus);
}

void SettingsWindow::SetButtonsEnabled(bool enabled)
{
    for (QPushButton *button : cmdSet)
        button->setEnabled(enabled);
    cmdClose->setEnabled(enabled);
}

void SettingsWindow::focusField(const FocusField &focus)
{
    switch (focus.kind) {
    case FocusField::Kind::Clock:
        m_panel->immTime->setCursorPosition(0);
        m_panel->immTime->setFocus();
        break;
    case FocusField::Kind::Alarm:
        m_panel->alarmField(focus.channel, focus.index)->setFocus();
        break;
    case FocusField::Kind::None:
        break;
    }
}

void SettingsWindow::hideEvent(QHideEvent *event)
{
    m_clockTimer.stop();
    QDialog::hideEvent(event);
}

void SettingsWindow::reject()
{
    // A running command waits inside this window; it may not go away under it.
    if (m_commandRunning)
        return;
    QDialog::reject();
}
