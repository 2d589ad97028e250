#pragma once

// The controls the settings window and the read-only view have in common,
// with their names, captions, formats and ranges, laid out in the general
// settings frame and the logging plan frame. The windows add their own
// buttons to the frames' heading rows and bind the controls to a SettingsForm.

#include "settings/settings_form.h"

#include <QWidget>

#include <array>

class DateField;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QSpinBox;

// The tag of the controls the start-mode choice enables and disables.
inline const QString kStartTimeTag = QStringLiteral("開始時刻");

class SettingsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPanel(const QString &endNote, QWidget *parent = nullptr);

    // Shows every value of form; the controls send no change signals meanwhile.
    void showForm(const SettingsForm &form);
    // Shows the clock field's text, keeping the caret and the selection.
    void showClock(const QString &text);
    // Shows the start and end of logging, except in the field that has the
    // focus; the controls send no change signals meanwhile.
    void showTimes(const SettingsForm &form);
    // Enables or disables every control whose tag equals tag.
    void EnableByTag(const QString &tag, bool enabled);

    // Where the windows add their own controls: the heading rows of the two
    // frames, and the clock's row after the clock field.
    void addToGeneralHeading(QWidget *widget);
    void addToLoggingHeading(QWidget *widget);
    void addBesideClock(QWidget *widget);
    // The read-only view's: the general settings and every choice disabled,
    // the remaining fields can be read and copied, never changed.
    void makeReadOnly();

    // The caret at the start of the clock field.
    void focusClock();
    void focusAlarm(int channel, int index);

Q_SIGNALS:
    // What the operator changed; showForm and showTimes send none of these.
    void clockEdited(const QString &text);
    void resolutionChosen(int option);
    void memoryChosen(int option);
    void sensorChosen(int channel, int option);
    void alarmChanged(int channel, int index, double value);
    void intervalChosen(int index);
    void startOptionChosen(int option);
    // Any of the start's date, hour and minute, given together.
    void startChanged(const QString &dateText, int hour, int minute);
    void endChanged(const QString &dateText, int hour, int minute);

private:
    QWidget *buildGeneral();
    QWidget *buildLogging(const QString &endNote);
    void connectControls();
    // The field that shows one alarm limit.
    QDoubleSpinBox *alarmField(int channel, int index) const;

    QFrame *m_general = nullptr;
    QFrame *m_logging = nullptr;
    QHBoxLayout *m_generalHeading = nullptr;
    QHBoxLayout *m_loggingHeading = nullptr;
    QHBoxLayout *m_clockRow = nullptr;

    QLineEdit *m_clock = nullptr;
    QButtonGroup *m_resolution = nullptr;
    QButtonGroup *m_memory = nullptr;
    std::array<QButtonGroup *, kChannelCount> m_sensors {};
    std::array<std::array<QDoubleSpinBox *, AlarmIndex::Count>, kChannelCount> m_alarms {};
    QComboBox *m_interval = nullptr;
    QButtonGroup *m_startOption = nullptr;
    // The start's fields, then the end's.
    std::array<DateField *, 2> m_dates {};
    std::array<QSpinBox *, 2> m_hours {};
    std::array<QSpinBox *, 2> m_minutes {};
};

// Checks the button of option in group; kNoOption checks none.
void CheckOption(QButtonGroup *group, int option);
