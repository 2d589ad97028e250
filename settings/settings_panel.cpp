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

const QString kClockMask = QStringLiteral("9999/99/99 99:99;_");
const char *const kTagProperty = "tag";
constexpr int kAlarmDecimals = 1;
constexpr int kColumnGap = 16;
// Captions, alarm labels, upper and lower limits, and the free width.
constexpr int kGeneralColumns = 5;

template <typename W> W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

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
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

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
    group->setExclusive(true);
}

SettingsPanel::SettingsPanel(const QString &endNote, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildGeneral());
    layout->addWidget(buildLogging(endNote));
}

QWidget *SettingsPanel::buildGeneral()
{
    using namespace SettingsText;
    fraGeneral = Frame(QStringLiteral("fraGeneral"), this);
    auto *grid = new QGridLayout(fraGeneral);
    generalHeading = HeadingRow(Heading(QStringLiteral("lblSetting"), General, fraGeneral));
    grid->addLayout(generalHeading, 0, 0, 1, kGeneralColumns);

    grid->addWidget(Label(QStringLiteral("lblClock"), Clock, fraGeneral), 1, 0);
    immTime = Named(new QLineEdit(fraGeneral), QStringLiteral("immTime"));
    immTime->setInputMask(kClockMask);
    // As wide as its date and time, with or without the check box beside it.
    immTime->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clockRow = new QHBoxLayout;
    clockRow->addWidget(immTime);
    clockRow->addStretch();
    grid->addLayout(clockRow, 1, 1, 1, 3);

    grid->addWidget(Label(QStringLiteral("lblResolution"), Resolution, fraGeneral), 2, 0);
    auto *resolutionRow = new QHBoxLayout;
    optRes = OptionGroup("optRes", ResolutionOptions, resolutionRow, fraGeneral);
    grid->addLayout(resolutionRow, 2, 1, 1, 3);

    grid->addWidget(Label(QStringLiteral("lblClear"), Clear, fraGeneral), 3, 0);
    auto *memoryRow = new QHBoxLayout;
    optMem = OptionGroup("optMem", MemoryOptions, memoryRow, fraGeneral);
    grid->addLayout(memoryRow, 3, 1, 1, 3);

    // Sensors on the left, the alarm limits of both sensor families on the right.
    grid->addWidget(Label(QStringLiteral("lblSensor"), Thermocouple, fraGeneral), 4, 0);
    const char *sensorNames[kChannelCount] = { "optSensor1", "optSensor2" };
    const char *channelLabels[kChannelCount] = { "lbl1ch", "lbl2ch" };
    for (int channel = 0; channel < kChannelCount; ++channel) {
        auto *row = new QHBoxLayout;
        row->addWidget(Label(QLatin1String(channelLabels[channel]), Channels[size_t(channel)], fraGeneral));
        row->addSpacing(kColumnGap / 2);
        optSensor[size_t(channel)] = OptionGroup(sensorNames[channel], SensorOptions, row, fraGeneral);
        grid->addLayout(row, 5 + channel, 0);
    }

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
            auto &fields = channel == 0 ? imnWarnch1 : imnWarnch2;
            for (int offset = 0; offset < 2; ++offset) {
                const int index = block.firstIndex + offset;
                auto *field = Named(new QDoubleSpinBox(fraGeneral),
                    Indexed(channel == 0 ? "imnWarnch1" : "imnWarnch2", index));
                field->setDecimals(kAlarmDecimals);
                field->setRange(kUnsetRange.minimum, kUnsetRange.maximum);
                field->setAlignment(Qt::AlignRight);
                fields[size_t(index)] = field;
                grid->addWidget(field, row + 1 + channel, 2 + offset);
            }
        }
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
    fraLogging = Frame(QStringLiteral("fraLogging"), this);
    auto *grid = new QGridLayout(fraLogging);
    loggingHeading = HeadingRow(Heading(QStringLiteral("lblIntervalSetting"), Logging, fraLogging));
    grid->addLayout(loggingHeading, 0, 0, 1, 8);

    grid->addWidget(Label(QStringLiteral("lblInterval"), Interval, fraLogging), 1, 0);
    cboRec = Named(new QComboBox(fraLogging), QStringLiteral("cboRec"));
    for (int code = 0; code < kIntervalChoices; ++code)
        cboRec->addItem(IntervalText(code));
    grid->addWidget(cboRec, 1, 1);

    auto *startRow = new QHBoxLayout;
    optRec = OptionGroup("optRec", StartOptions, startRow, fraLogging);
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
    std::array<QSpinBox *, 4> timeFields {};
    for (int i = 0; i < 2; ++i) {
        const TimeRow &r = rows[i];
        const int gridRow = 3 + i;
        imdDate[size_t(i)] = Named(new DateField(fraLogging), Indexed("imdDate", i));
        QSpinBox *hour = TimeField(QLatin1String(r.hourName), kHourRange, fraLogging);
        QSpinBox *minute = TimeField(QLatin1String(r.minuteName), kMinuteRange, fraLogging);
        QLabel *hourLabel = Label(Indexed("lblHour", i), Hour, fraLogging);
        QLabel *minuteLabel = Label(Indexed("lblMin", i), Minute, fraLogging);
        QLabel *after = Label(QLatin1String(r.afterName), r.after, fraLogging);
        grid->addWidget(Label(QLatin1String(r.label), r.caption, fraLogging), gridRow, 0);
        grid->addWidget(imdDate[size_t(i)], gridRow, 1);
        grid->addWidget(hour, gridRow, 2);
        grid->addWidget(hourLabel, gridRow, 3);
        grid->addWidget(minute, gridRow, 4);
        grid->addWidget(minuteLabel, gridRow, 5);
        grid->addWidget(after, gridRow, 6);
        timeFields[size_t(2 * i)] = hour;
        timeFields[size_t(2 * i + 1)] = minute;
        if (i == 0) {
            for (QWidget *widget :
                std::initializer_list<QWidget *> { imdDate[0], hour, hourLabel, minute, minuteLabel, after })
                SetTag(widget, kStartTimeTag);
        }
    }
    imnStartHour = timeFields[0];
    imnStartMin = timeFields[1];
    imnEndHour = timeFields[2];
    imnEndMin = timeFields[3];
    lblExp = Label(QStringLiteral("lblExp"), endNote, fraLogging);
    grid->addWidget(lblExp, 5, 1, 1, 6);
    grid->setColumnStretch(7, 1);
    return fraLogging;
}

QDoubleSpinBox *SettingsPanel::alarmField(int channel, int index) const
{
    return (channel == 0 ? imnWarnch1 : imnWarnch2)[size_t(index)];
}

void SettingsPanel::showForm(const SettingsForm &form)
{
    const QList<QObject *> controls = findChildren<QObject *>();
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QObject *control : controls)
        quiet.push_back(std::make_unique<QSignalBlocker>(control));

    showClock(form.clockText);
    CheckOption(optRes, form.resolutionOption);
    CheckOption(optMem, form.memoryOption);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        CheckOption(optSensor[size_t(channel)], form.sensorOption[size_t(channel)]);
        for (int index = 0; index < AlarmIndex::Count; ++index) {
            const AlarmField &limit = form.alarms[size_t(channel)][size_t(index)];
            QDoubleSpinBox *field = alarmField(channel, index);
            field->setRange(limit.range.minimum, limit.range.maximum);
            field->setValue(limit.value);
        }
    }
    cboRec->setCurrentIndex(form.intervalIndex);
    CheckOption(optRec, form.startOption);
    showTimes(form);
}

void SettingsPanel::showTimes(const SettingsForm &form)
{
    const auto unlessEditing = [](QWidget *field, auto show) {
        const QSignalBlocker quiet(field);
        if (!field->hasFocus())
            show();
    };
    const std::array<QString, 2> dates { form.startDateText, form.endDateText };
    for (size_t i = 0; i < dates.size(); ++i)
        unlessEditing(imdDate[i], [&] { imdDate[i]->setDateText(dates[i]); });
    const std::pair<QSpinBox *, int> times[] = { { imnStartHour, form.startHour },
        { imnStartMin, form.startMinute }, { imnEndHour, form.endHour }, { imnEndMin, form.endMinute } };
    for (const auto &time : times)
        unlessEditing(time.first, [&time] { time.first->setValue(time.second); });
}

void SettingsPanel::showClock(const QString &text)
{
    if (immTime->displayText() == text)
        return;
    const int caret = immTime->cursorPosition();
    const int selectionStart = immTime->selectionStart();
    const int selectionLength = immTime->selectionLength();
    immTime->setText(text);
    if (selectionStart >= 0)
        immTime->setSelection(selectionStart, selectionLength);
    else
        immTime->setCursorPosition(caret);
}

void SettingsPanel::EnableByTag(const QString &tag, bool enabled)
{
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (widget->property(kTagProperty).toString() == tag)
            widget->setEnabled(enabled);
    }
}
