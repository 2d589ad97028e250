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
class QLabel;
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
    // The field that shows one alarm limit.
    QDoubleSpinBox *alarmField(int channel, int index) const;

    QFrame *fraGeneral;
    QFrame *fraLogging;
    // Rows the windows add to: the two frame headings and the clock's row.
    QHBoxLayout *generalHeading;
    QHBoxLayout *loggingHeading;
    QHBoxLayout *clockRow;

    QLineEdit *immTime;
    QButtonGroup *optRes;
    QButtonGroup *optMem;
    std::array<QButtonGroup *, kChannelCount> optSensor;
    std::array<QDoubleSpinBox *, AlarmIndex::Count> imnWarnch1;
    std::array<QDoubleSpinBox *, AlarmIndex::Count> imnWarnch2;
    QComboBox *cboRec;
    QButtonGroup *optRec;
    std::array<DateField *, 2> imdDate;
    QSpinBox *imnStartHour;
    QSpinBox *imnStartMin;
    QSpinBox *imnEndHour;
    QSpinBox *imnEndMin;
    QLabel *lblExp;

private:
    QWidget *buildGeneral();
    QWidget *buildLogging(const QString &endNote);
};

// Checks the button of option in group; kNoOption checks none.
void CheckOption(QButtonGroup *group, int option);
