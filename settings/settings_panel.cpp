/*
 * Builds the two frames of setting controls and passes values between them and a SettingsForm,
 * without holding a form of its own. The constructor lays out both frames and then connects the
 * controls, so operator changes leave as the panel's signals carrying plain option numbers, texts
 * and values. In the other direction showForm, showTimes and showClock write a form's values into
 * the controls without sending those signals back. Option numbers double as button ids, and
 * interval codes as list positions, so neither direction needs a lookup table.
 */
#include "settings/settings_panel.h"

#include "settings/date_field.h"
#include "settings/settings_texts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Each 9 demands a digit and the part after the semicolon makes "_" the sign for a blank position,
// so the shown text is always 16 characters long, even when half typed.
const QString kClockMask = QStringLiteral("9999/99/99 99:99;_");
// The property name is the only link between SetTag, which writes it, and EnableByTag, which reads
// it.
const char *const kTagProperty = "tag";
constexpr int kAlarmDecimals = 1;
constexpr int kColumnGap = 16;
// Captions, alarm labels, upper and lower limits, and the free width.
constexpr int kGeneralColumns = 5;

// Hands the widget back in its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W> W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Gives names in the form of a control array: "optRes" with index 1 becomes "optRes(1)".
QString Indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QLabel *Label(const QString &name, const QString &caption, QWidget *parent)
{
    return Named(new QLabel(caption, parent), name);
}

QLabel *Heading(const QString &name, const QString &caption, QWidget *parent)
{
    QLabel *label = Label(name, caption, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// One option button per caption, numbered from 0, in a row.
QButtonGroup *OptionGroup(const char *name, const auto &captions, QHBoxLayout *row, QWidget *parent)
{
    auto *group = new QButtonGroup(parent);
    group->setObjectName(QLatin1String(name));
    for (int i = 0; i < int(captions.size()); ++i) {
        auto *button = Named(new QRadioButton(captions[size_t(i)], parent), Indexed(name, i));
        // The explicit id is the option's number. CheckOption finds the button by it and idClicked
        // reports it, so the order of the captions must match the option constants.
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

// The range arrives as doubles; the hour and minute ranges hold whole numbers, so the casts lose
// nothing.
QSpinBox *TimeField(const QString &name, FieldRange range, QWidget *parent)
{
    auto *field = Named(new QSpinBox(parent), name);
    field->setRange(int(range.minimum), int(range.maximum));
    field->setAlignment(Qt::AlignRight);
    return field;
}

QFrame *Frame(const QString &name, QWidget *parent)
{
    auto *frame = Named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QHBoxLayout *HeadingRow(QLabel *heading)
{
    auto *row = new QHBoxLayout;
    row->addWidget(heading);
    row->addStretch();
    return row;
}

void SetTag(QWidget *widget, const QString &tag)
{
    widget->setProperty(kTagProperty, tag);
}

} // namespace

// Ids start at 0, so kNoOption (-1) finds no button and falls through to the clearing part, as
// does any other number outside the group.
void CheckOption(QButtonGroup *group, int option)
{
    if (QAbstractButton *button = group->button(option)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button itself.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    // Restored so that the next click again leaves just one button checked.
    group->setExclusive(true);
}

// The controls are connected last because connectControls uses the member pointers that the two
// build methods fill in.
SettingsPanel::SettingsPanel(const QString &endNote, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildGeneral());
    layout->addWidget(buildLogging(endNote));
    connectControls();
}

// Grid rows: 0 heading, 1 clock, 2 resolution, 3 memory, 4 to 6 sensors beside the thermocouple
// limits, 7 to 9 the resistance limits. The alarm rows are computed from a start row, so moving
// the sensors means moving that start too.
QWidget *SettingsPanel::buildGeneral()
{
    using namespace SettingsText;
    QFrame *fraGeneral = m_general = Frame(QStringLiteral("fraGeneral"), this);
    auto *grid = new QGridLayout(fraGeneral);
    m_generalHeading = HeadingRow(Heading(QStringLiteral("lblSetting"), General, fraGeneral));
    grid->addLayout(m_generalHeading, 0, 0, 1, kGeneralColumns);

    grid->addWidget(Label(QStringLiteral("lblClock"), Clock, fraGeneral), 1, 0);
    m_clock = Named(new QLineEdit(fraGeneral), QStringLiteral("immTime"));
    m_clock->setInputMask(kClockMask);
    // As wide as its date and time, with or without the check box beside it.
    m_clock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Field first, stretch second: addBesideClock inserts at position 1 and relies on this order.
    m_clockRow = new QHBoxLayout;
    m_clockRow->addWidget(m_clock);
    m_clockRow->addStretch();
    grid->addLayout(m_clockRow, 1, 1, 1, 3);

    grid->addWidget(Label(QStringLiteral("lblResolution"), Resolution, fraGeneral), 2, 0);
    auto *resolutionRow = new QHBoxLayout;
    m_resolution = OptionGroup("optRes", ResolutionOptions, resolutionRow, fraGeneral);
    grid->addLayout(resolutionRow, 2, 1, 1, 3);

    grid->addWidget(Label(QStringLiteral("lblClear"), Clear, fraGeneral), 3, 0);
    auto *memoryRow = new QHBoxLayout;
    m_memory = OptionGroup("optMem", MemoryOptions, memoryRow, fraGeneral);
    grid->addLayout(memoryRow, 3, 1, 1, 3);

    // Sensors on the left, the alarm limits of both sensor families on the right.
    grid->addWidget(Label(QStringLiteral("lblSensor"), Thermocouple, fraGeneral), 4, 0);
    const char *sensorNames[kChannelCount] = { "optSensor1", "optSensor2" };
    const char *channelLabels[kChannelCount] = { "lbl1ch", "lbl2ch" };
    // Channel rows 5 and 6 are the ones the first alarm block uses below, which puts a channel's
    // sensor choice and its thermocouple limits on one line.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        auto *row = new QHBoxLayout;
        row->addWidget(Label(QLatin1String(channelLabels[channel]), Channels[size_t(channel)], fraGeneral));
        row->addSpacing(kColumnGap / 2);
        m_sensors[size_t(channel)] = OptionGroup(sensorNames[channel], SensorOptions, row, fraGeneral);
        grid->addLayout(row, 5 + channel, 0);
    }

    // One group of limits: the object names of its labels, an optional caption and the AlarmIndex
    // of its upper limit. The lower limit must follow directly after the upper one in AlarmIndex.
    struct AlarmBlock {
        const char *heading, *warn, *ch1, *ch2, *upper, *lower;
        QString caption;
        int firstIndex;
    };
    const AlarmBlock blocks[] = {
        { "lblSensor", "lblWarn", "lblWarnch1", "lblWarnch2", "lblUp", "lblDown", QString(),
            AlarmIndex::TcUpper },
        { "Label10", "Label5", "Label6", "Label7", "Label8", "Label9", Resistance, AlarmIndex::PtUpper },
    };
    int row = 4;
    for (const AlarmBlock &block : blocks) {
        // The thermocouple block has an empty caption because its place, row 4 in column 0,
        // already holds the sensor caption.
        if (!block.caption.isEmpty()) {
            auto *heading = new QHBoxLayout;
            heading->addWidget(Label(QLatin1String(block.heading), block.caption, fraGeneral));
            heading->addWidget(Label(QStringLiteral("Label11"), Pt100, fraGeneral));
            heading->addStretch();
            grid->addLayout(heading, row, 0);
        }
        grid->addWidget(Label(QLatin1String(block.warn), Warn, fraGeneral), row, 1);
        grid->addWidget(Label(QLatin1String(block.upper), Upper, fraGeneral), row, 2);
        grid->addWidget(Label(QLatin1String(block.lower), Lower, fraGeneral), row, 3);
        const char *channelNames[kChannelCount] = { block.ch1, block.ch2 };
        for (int channel = 0; channel < kChannelCount; ++channel) {
            grid->addWidget(
                Label(QLatin1String(channelNames[channel]), Channels[size_t(channel)], fraGeneral),
                row + 1 + channel, 1);
            for (int offset = 0; offset < 2; ++offset) {
                // Offset 0 is the upper limit in column 2, offset 1 the lower one in column 3. For
                // the resistance block, firstIndex 2 gives 2 (PtUpper) and 3 (PtLower).
                const int index = block.firstIndex + offset;
                auto *field = Named(new QDoubleSpinBox(fraGeneral),
                    Indexed(channel == 0 ? "imnWarnch1" : "imnWarnch2", index));
                field->setDecimals(kAlarmDecimals);
                // A wide starting range only; showForm replaces it with the range the form carries
                // for this limit.
                field->setRange(kUnsetRange.minimum, kUnsetRange.maximum);
                field->setAlignment(Qt::AlignRight);
                m_alarms[size_t(channel)][size_t(index)] = field;
                grid->addWidget(field, row + 1 + channel, 2 + offset);
            }
        }
        // A block takes one caption row and two channel rows, so the second block starts at row 7.
        row += 3;
    }
    // Captions and their controls stay together on the left; the free width goes to the right.
    grid->setColumnStretch(kGeneralColumns - 1, 1);
    grid->setHorizontalSpacing(kColumnGap);
    return fraGeneral;
}

QWidget *SettingsPanel::buildLogging(const QString &endNote)
{
    using namespace SettingsText;
    QFrame *fraLogging = m_logging = Frame(QStringLiteral("fraLogging"), this);
    auto *grid = new QGridLayout(fraLogging);
    m_loggingHeading = HeadingRow(Heading(QStringLiteral("lblIntervalSetting"), Logging, fraLogging));
    grid->addLayout(m_loggingHeading, 0, 0, 1, 8);

    grid->addWidget(Label(QStringLiteral("lblInterval"), Interval, fraLogging), 1, 0);
    m_interval = Named(new QComboBox(fraLogging), QStringLiteral("cboRec"));
    // Adding the codes in order from 0 makes a list position equal to its interval code, which
    // showForm and intervalChosen depend on.
    for (int code = 0; code < kIntervalChoices; ++code)
        m_interval->addItem(IntervalText(code));
    grid->addWidget(m_interval, 1, 1);

    auto *startRow = new QHBoxLayout;
    m_startOption = OptionGroup("optRec", StartOptions, startRow, fraLogging);
    grid->addLayout(startRow, 2, 0, 1, 8);

    struct TimeRow {
        const char *label;
        QString caption, after;
        const char *afterName, *hourName, *minuteName;
    };
    const TimeRow rows[] = {
        { "lblStart", Start, Kaishi, "lblKaishi", "imnStartHour", "imnStartMin" },
        { "lblEnd", End, Until, "lblUntil", "imnEndHour", "imnEndMin" },
    };
    // Index 0 is the start and 1 the end, in grid rows 3 and 4, and the same index is used in
    // m_dates, m_hours and m_minutes. The note follows in row 5.
    for (int i = 0; i < 2; ++i) {
        const TimeRow &r = rows[i];
        const int gridRow = 3 + i;
        DateField *date = m_dates[size_t(i)] = Named(new DateField(fraLogging), Indexed("imdDate", i));
        QSpinBox *hour = m_hours[size_t(i)] = TimeField(QLatin1String(r.hourName), kHourRange, fraLogging);
        QSpinBox *minute = m_minutes[size_t(i)]
            = TimeField(QLatin1String(r.minuteName), kMinuteRange, fraLogging);
        QLabel *hourLabel = Label(Indexed("lblHour", i), Hour, fraLogging);
        QLabel *minuteLabel = Label(Indexed("lblMin", i), Minute, fraLogging);
        QLabel *after = Label(QLatin1String(r.afterName), r.after, fraLogging);
        grid->addWidget(Label(QLatin1String(r.label), r.caption, fraLogging), gridRow, 0);
        grid->addWidget(date, gridRow, 1);
        grid->addWidget(hour, gridRow, 2);
        grid->addWidget(hourLabel, gridRow, 3);
        grid->addWidget(minute, gridRow, 4);
        grid->addWidget(minuteLabel, gridRow, 5);
        grid->addWidget(after, gridRow, 6);
        // Only the start row is tagged, so EnableByTag with kStartTimeTag leaves the end fields
        // alone. The row's caption in column 0 is not tagged and keeps its look.
        if (i == 0) {
            for (QWidget *widget :
                std::initializer_list<QWidget *> { date, hour, hourLabel, minute, minuteLabel, after })
                SetTag(widget, kStartTimeTag);
        }
    }
    grid->addWidget(Label(QStringLiteral("lblExp"), endNote, fraLogging), 5, 1, 1, 6);
    grid->setColumnStretch(7, 1);
    return fraLogging;
}

// textEdited, idClicked and activated come from the operator's actions alone. The valueChanged and
// dateChanged signals also fire when code sets a value, which is why the show methods have to
// block signals.
void SettingsPanel::connectControls()
{
    // displayText keeps the "_" of blank positions, so a half-typed time is reported with its
    // digits in place.
    connect(m_clock, &QLineEdit::textEdited, this, [this] { Q_EMIT clockEdited(m_clock->displayText()); });
    connect(m_resolution, &QButtonGroup::idClicked, this, &SettingsPanel::resolutionChosen);
    connect(m_memory, &QButtonGroup::idClicked, this, &SettingsPanel::memoryChosen);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        connect(m_sensors[size_t(channel)], &QButtonGroup::idClicked, this,
            [this, channel](int option) { Q_EMIT sensorChosen(channel, option); });
        for (int index = 0; index < AlarmIndex::Count; ++index) {
            connect(alarmField(channel, index), &QDoubleSpinBox::valueChanged, this,
                [this, channel, index](double value) { Q_EMIT alarmChanged(channel, index, value); });
        }
    }
    connect(m_interval, &QComboBox::activated, this, &SettingsPanel::intervalChosen);
    connect(m_startOption, &QButtonGroup::idClicked, this, &SettingsPanel::startOptionChosen);
    // The start's fields, then the end's: a change of any one gives all three.
    for (size_t i = 0; i < m_dates.size(); ++i) {
        // The index is captured by value because the lambda runs long after the loop has ended.
        const auto changed = [this, i] {
            const QString date = m_dates[i]->dateText();
            const int hour = m_hours[i]->value(), minute = m_minutes[i]->value();
            if (i == 0)
                Q_EMIT startChanged(date, hour, minute);
            else
                Q_EMIT endChanged(date, hour, minute);
        };
        connect(m_dates[i], &QDateEdit::dateChanged, this, changed);
        connect(m_hours[i], &QSpinBox::valueChanged, this, changed);
        connect(m_minutes[i], &QSpinBox::valueChanged, this, changed);
    }
}

QDoubleSpinBox *SettingsPanel::alarmField(int channel, int index) const
{
    return m_alarms[size_t(channel)][size_t(index)];
}

// Call this with a complete form: ranges, options and values are all replaced, though a date or
// time field being edited keeps its content through showTimes.
void SettingsPanel::showForm(const SettingsForm &form)
{
    // The search goes through all levels and takes in the button groups as well as the widgets.
    // The blockers live until the end of the method and then restore the earlier state.
    const QList<QObject *> controls = findChildren<QObject *>();
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QObject *control : controls)
        quiet.push_back(std::make_unique<QSignalBlocker>(control));

    showClock(form.clockText);
    CheckOption(m_resolution, form.resolutionOption);
    CheckOption(m_memory, form.memoryOption);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        CheckOption(m_sensors[size_t(channel)], form.sensorOption[size_t(channel)]);
        for (int index = 0; index < AlarmIndex::Count; ++index) {
            const AlarmField &limit = form.alarms[size_t(channel)][size_t(index)];
            QDoubleSpinBox *field = alarmField(channel, index);
            // The range must be set before the value, since setValue cuts to the current range: a
            // field still ending at 500 would turn a new limit of 900 into 500.
            field->setRange(limit.range.minimum, limit.range.maximum);
            field->setValue(limit.value);
        }
    }
    // kNoOption is -1, which a combo box takes as no selection.
    m_interval->setCurrentIndex(form.intervalIndex);
    CheckOption(m_startOption, form.startOption);
    showTimes(form);
}

void SettingsPanel::showTimes(const SettingsForm &form)
{
    // Blocks the one field and skips it while it has the focus, so a refresh does not overwrite a
    // number the operator is typing. Called from showForm, the inner blocker restores a state that
    // is already blocked, so the field stays quiet.
    const auto unlessEditing = [](QWidget *field, auto show) {
        const QSignalBlocker quiet(field);
        if (!field->hasFocus())
            show();
    };
    const std::array<QString, 2> dates { form.startDateText, form.endDateText };
    for (size_t i = 0; i < dates.size(); ++i)
        unlessEditing(m_dates[i], [&] { m_dates[i]->setDateText(dates[i]); });
    const std::pair<QSpinBox *, int> times[] = { { m_hours[0], form.startHour },
        { m_minutes[0], form.startMinute }, { m_hours[1], form.endHour }, { m_minutes[1], form.endMinute } };
    for (const auto &time : times)
        unlessEditing(time.first, [&time] { time.first->setValue(time.second); });
}

// Suits repeated calls from a running clock: an unchanged text is left alone, and setText does not
// emit textEdited, so no clockEdited results.
void SettingsPanel::showClock(const QString &text)
{
    if (m_clock->displayText() == text)
        return;
    // Read before setText, which moves the caret to the end and drops the selection. The mask
    // keeps the text length constant, so the old positions still fit the new text.
    const int caret = m_clock->cursorPosition();
    const int selectionStart = m_clock->selectionStart();
    const int selectionLength = m_clock->selectionLength();
    m_clock->setText(text);
    // selectionStart is -1 when nothing is selected; then only the caret needs restoring.
    if (selectionStart >= 0)
        m_clock->setSelection(selectionStart, selectionLength);
    else
        m_clock->setCursorPosition(caret);
}

// A widget without the property reads as an empty string, so pass a non-empty tag; an empty one
// would match the untagged widgets.
void SettingsPanel::EnableByTag(const QString &tag, bool enabled)
{
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (widget->property(kTagProperty).toString() == tag)
            widget->setEnabled(enabled);
    }
}

void SettingsPanel::addToGeneralHeading(QWidget *widget)
{
    m_generalHeading->addWidget(widget);
}

void SettingsPanel::addToLoggingHeading(QWidget *widget)
{
    m_loggingHeading->addWidget(widget);
}

// Goes between the clock field and the stretch. A second widget added this way would stand
// directly after the clock, before the first.
void SettingsPanel::addBesideClock(QWidget *widget)
{
    m_clockRow->insertWidget(1, widget);
}

// Disabling the general frame disables everything in it. The button loop is still needed for the
// start options, which lie in the logging frame.
void SettingsPanel::makeReadOnly()
{
    m_general->setEnabled(false);
    for (QButtonGroup *group : findChildren<QButtonGroup *>()) {
        for (QAbstractButton *button : group->buttons())
            button->setEnabled(false);
    }
    m_interval->setEnabled(false);
    // Date fields are spin boxes too, so this covers date, hour and minute of both rows. Read-only
    // rather than disabled keeps their text selectable, and showTimes can still set them.
    for (QAbstractSpinBox *field : m_logging->findChildren<QAbstractSpinBox *>())
        field->setReadOnly(true);
}

// Typing in a masked field replaces characters, so from position 0 the operator types over the
// year first.
void SettingsPanel::focusClock()
{
    m_clock->setCursorPosition(0);
    m_clock->setFocus();
}

// Channel must be 0 or 1 and index an AlarmIndex value below Count, as alarmField looks them up
// without a check.
void SettingsPanel::focusAlarm(int channel, int index)
{
    alarmField(channel, index)->setFocus();
}
