/*
 * Binds the controls of the settings dialog to one form and drives a write command through its
 * jobs. A control's signal changes the form in m_editor, and the panel is shown again from that
 * form where a choice can affect other fields. A write button creates m_command, runs its check
 * job, asks for confirmation and then takes one write step after another until none is left.
 * m_command is also the busy mark: while it is set, closing is refused. load has to come first, as
 * it fills the form and starts the clock timer.
 */
#include "settings/settings_window.h"

#include "link/link_job.h"
#include "settings/settings_panel.h"
#include "settings/settings_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kClockTickMs = 1000;

QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter typed in a field
    // could then press a write button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent, ProgressRunner runProgress, SettingsWaits waits)
    : QDialog(parent)
    , m_panel(new SettingsPanel(SettingsText::EditorEndNote, this))
    , m_editor(std::move(waits))
    , m_runProgress(std::move(runProgress))
{
    using namespace SettingsText;
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(EditorCaption);
    setModal(true);

    auto *sync = new QCheckBox(Sync, this);
    sync->setObjectName(QStringLiteral("chkSync"));
    connect(sync, &QCheckBox::clicked, this, &SettingsWindow::onSyncClicked);
    m_panel->addBesideClock(sync);
    // Buttons 0 and 1 go into the headings of the general and the logging part; button 2,
    // captioned SetAll, goes into the bottom row beside Close.
    for (int i = 0; i < int(m_setButtons.size()); ++i)
        m_setButtons[size_t(i)] = Button(QStringLiteral("cmdSet(%1)").arg(i), i == 2 ? SetAll : Set, this);
    m_panel->addToGeneralHeading(m_setButtons[0]);
    m_panel->addToLoggingHeading(m_setButtons[1]);
    m_closeButton = Button(QStringLiteral("cmdClose"), Close, this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_setButtons[2]);
    buttons->addWidget(m_closeButton);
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
    // The handlers below keep this reference as long as the window lives, so the editor has to go
    // on using the same form object. If it were replaced, they would write into the old one.
    SettingsForm &form = m_editor.form();
    connect(p, &SettingsPanel::clockEdited, this, [&form](const QString &text) { form.typeClock(text); });
    connect(
        p, &SettingsPanel::resolutionChosen, this, [&form](int option) { form.resolutionOption = option; });
    connect(p, &SettingsPanel::memoryChosen, this, [&form](int option) { form.memoryOption = option; });
    connect(p, &SettingsPanel::sensorChosen, this, &SettingsWindow::onSensorClicked);
    connect(p, &SettingsPanel::alarmChanged, this, [&form](int channel, int index, double value) {
        form.alarms[size_t(channel)][size_t(index)].value = value;
    });
    connect(p, &SettingsPanel::intervalChosen, this, [this, &form](int index) {
        form.selectInterval(index, CurrentDateTime());
        refresh();
    });
    connect(p, &SettingsPanel::startOptionChosen, this, &SettingsWindow::onStartOptionClicked);
    connect(p, &SettingsPanel::startChanged, this, &SettingsWindow::onStartChanged);
    connect(p, &SettingsPanel::endChanged, this, [&form](const QString &dateText, int hour, int minute) {
        form.endDateText = dateText;
        form.endHour = hour;
        form.endMinute = minute;
    });

    connect(&m_clockTimer, &QTimer::timeout, this, &SettingsWindow::onClockTick);
    // The index is cast to SetCommand, so the enum's values have to follow the order of the
    // buttons: cmdSet(2) runs SetCommand(2).
    for (int i = 0; i < int(m_setButtons.size()); ++i)
        connect(
            m_setButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { onSetClicked(SetCommand(i)); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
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

void SettingsWindow::onStartChanged(const QString &dateText, int hour, int minute)
{
    m_editor.form().setStart(dateText, hour, minute, CurrentDateTime());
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
    // The buttons go off before the command is made, so that no second click can replace m_command
    // while its jobs run.
    SetButtonsEnabled(false);
    m_command = m_editor.command(command);
    runJob(m_command->checkJob(), &SettingsWindow::onCheckEnded);
}

// The next step runs from a later pass of the event loop, never inside the
// job's own signal.
void SettingsWindow::runJob(LinkJob &job, void (SettingsWindow::*next)())
{
    // Each call adds a connection, so a job is passed here once; passing it again would call next
    // twice when it finishes.
    connect(&job, &LinkJob::finished, this, next, Qt::QueuedConnection);
    job.start();
}

void SettingsWindow::onCheckEnded()
{
    // After a refusal no busy cursor has been set, which endCommand sees from m_busyCursor.
    if (!m_command->confirm()) {
        endCommand();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
    runNextWrite();
}

void SettingsWindow::runNextWrite()
{
    // A step without a job marks the end of the writes, and the closing message is told before the
    // command is released.
    const SettingsCommand::Step step = m_command->nextWrite();
    if (!step.job) {
        m_command->tellEnd();
        endCommand();
        return;
    }
    // A step without a label, or a window without a runner, uses the job's finished signal to come
    // back here. The runner instead returns when the job has ended, so the next step is called
    // directly.
    if (step.progressLabel.isEmpty() || !m_runProgress) {
        runJob(*step.job, &SettingsWindow::runNextWrite);
        return;
    }
    // A job that fails in the dialog has its message told there; the command ends.
    if (m_runProgress(this, step.progressLabel, false, *step.job))
        runNextWrite();
    else
        endCommand();
}

void SettingsWindow::endCommand()
{
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
    m_busyCursor = false;
    // Both values are copied before reset destroys the command they come from.
    const SetCommand command = m_command->command();
    const SettingsCommand::Outcome outcome = m_command->outcome();
    m_command.reset();
    m_panel->showForm(m_editor.form());
    // A written plan closes the window. General settings leave it open, as does a command that
    // wrote nothing; the buttons then come back and the field named by the outcome, if there is
    // one, gets the focus.
    if (outcome.written && command != SetCommand::General) {
        accept();
        return;
    }
    SetButtonsEnabled(true);
    focusField(outcome.focus);
}

void SettingsWindow::SetButtonsEnabled(bool enabled)
{
    for (QPushButton *button : m_setButtons)
        button->setEnabled(enabled);
    m_closeButton->setEnabled(enabled);
}

void SettingsWindow::focusField(const FocusField &focus)
{
    switch (focus.kind) {
    case FocusField::Kind::Clock:
        m_panel->focusClock();
        break;
    case FocusField::Kind::Alarm:
        m_panel->focusAlarm(focus.channel, focus.index);
        break;
    case FocusField::Kind::None:
        break;
    }
}

void SettingsWindow::hideEvent(QHideEvent *event)
{
    // load starts the timer again, so a window that was hidden has to be loaded anew before its
    // clock moves.
    m_clockTimer.stop();
    QDialog::hideEvent(event);
}

// Escape, the Close button and the frame's close box all end up here, so this one test covers
// them.
void SettingsWindow::reject()
{
    // A running command writes what this window shows; it may not go away under it.
    if (m_command)
        return;
    QDialog::reject();
}
