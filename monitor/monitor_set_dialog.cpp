/*
 * Edits the graph settings in the widgets and in SetColorCH1 and SetColorCH2, and writes them to
 * the caller's object only on OK. The constructor builds the controls, fills them from the
 * settings and connects the handlers. After that a completed range edit passes through
 * KeepRangesOrdered and back into the four boxes, and a chosen colour repaints the buttons. The
 * settings are held by reference, so they must outlive the dialog.
 */
#include "monitor/monitor_set_dialog.h"

#include "services/bgr_color.h"
#include "services/color_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kColorButtonWidth = 72;

// The style sheet takes the colour as #rrggbb, which name() returns; 0x000000FF, red in the
// 0x00BBGGRR order, becomes #ff0000.
void paintButton(QPushButton *button, int32_t bgr)
{
    // A flat face, so the colour shows as it is drawn.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(dark); }")
            .arg(ColorFromBgr(bgr).name()));
}

} // namespace

MonitorSetDialog::MonitorSetDialog(MonitorGraphSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_autoDraw(new QCheckBox(QStringLiteral("グラフをオートレンジで表示する"), this))
    , m_fitOnStop(new QCheckBox(QStringLiteral("停止時にグラフを画面幅に合わせる"), this))
    , m_xStart(addRangeField(
          QStringLiteral("imNumLiteX1"), RangeLimit::SampleMin, RangeLimit::SampleMax, RangeField::XStart))
    , m_xEnd(addRangeField(
          QStringLiteral("imNumLiteX2"), RangeLimit::SampleMin, RangeLimit::SampleMax, RangeField::XEnd))
    , m_yTop(addRangeField(
          QStringLiteral("imNumLiteY1"), RangeLimit::TopMin, RangeLimit::TopMax, RangeField::YTop))
    , m_yBottom(addRangeField(
          QStringLiteral("imNumLiteY2"), RangeLimit::BottomMin, RangeLimit::BottomMax, RangeField::YBottom))
    , m_ch1Color(new QPushButton(this))
    , m_ch2Color(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmMonitorSet"));
    setWindowTitle(QStringLiteral("画面設定"));
    m_autoDraw->setObjectName(QStringLiteral("chkAutoDraw"));
    m_fitOnStop->setObjectName(QStringLiteral("chkHabaawase"));
    m_ch1Color->setObjectName(QStringLiteral("cmdCH1ColorSet"));
    m_ch2Color->setObjectName(QStringLiteral("cmdCH2ColorSet"));

    auto *range = new QGroupBox(this);
    auto *fields = new QGridLayout(range);
    const auto addRow = [fields](int row, const QString &label, QSpinBox *field, const QString &unit) {
        fields->addWidget(new QLabel(label), row, 0);
        fields->addWidget(field, row, 1);
        if (!unit.isEmpty())
            fields->addWidget(new QLabel(unit), row, 2);
    };
    addRow(0, QStringLiteral("開始データNo"), m_xStart, QString());
    addRow(1, QStringLiteral("終了データNo"), m_xEnd, QString());
    addRow(2, QStringLiteral("上辺温度"), m_yTop, QStringLiteral("℃"));
    addRow(3, QStringLiteral("底辺温度"), m_yBottom, QStringLiteral("℃"));

    auto *colors = new QGridLayout;
    colors->addWidget(new QLabel(QStringLiteral("CH1色設定")), 0, 0);
    colors->addWidget(m_ch1Color, 0, 1);
    colors->addWidget(new QLabel(QStringLiteral("CH2色設定")), 1, 0);
    colors->addWidget(m_ch2Color, 1, 1);
    colors->setColumnStretch(2, 1);
    for (QPushButton *button : { m_ch1Color, m_ch2Color })
        button->setFixedWidth(kColorButtonWidth);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("設定する"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("cmdOk"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_autoDraw);
    layout->addWidget(range);
    layout->addWidget(m_fitOnStop);
    layout->addLayout(colors);
    layout->addWidget(buttons);

    showFields(FieldsShownFor(settings));
    m_fitOnStop->setChecked(settings.FitOnStop);
    SetColorCH1 = settings.ColorCh1;
    SetColorCH2 = settings.ColorCh2;
    paintColorButtons();
    connect(m_autoDraw, &QCheckBox::toggled, this, &MonitorSetDialog::onAutoDrawToggled);
    m_autoDraw->setChecked(settings.AutoRange);
    // toggled fires only on a change, and a new check box is unchecked: with AutoRange false
    // setChecked sends nothing, so this call sets which controls are enabled. With true it repeats
    // the same result.
    onAutoDrawToggled(settings.AutoRange);
    connect(m_ch1Color, &QPushButton::clicked, this, [this] { onColorClicked(1); });
    connect(m_ch2Color, &QPushButton::clicked, this, [this] { onColorClicked(2); });
    connect(ok, &QPushButton::clicked, this, &MonitorSetDialog::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QSpinBox *MonitorSetDialog::addRangeField(const QString &name, int minimum, int maximum, RangeField field)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    // Set before the signal is connected: this runs in the constructor's initializer list, where
    // the other boxes may not exist yet, and onRangeFieldChanged reads all four.
    box->setValue(1);
    // The order is kept once a value is complete, not at every keystroke.
    box->setKeyboardTracking(false);
    connect(box, &QSpinBox::valueChanged, this, [this, field] { onRangeFieldChanged(field); });
    return box;
}

// The blockers silence all four boxes while they are written. Otherwise the first setValue that
// changes a box would call onRangeFieldChanged with new and old values mixed, and that handler
// would call back here. setValue also limits a value to the box's range, so a stored top of 2000
// shows as 1800.
void MonitorSetDialog::showFields(const FixedRangeFields &fields)
{
    const QSignalBlocker blockStart(m_xStart), blockEnd(m_xEnd), blockTop(m_yTop), blockBottom(m_yBottom);
    m_xStart->setValue(fields.xStart);
    m_xEnd->setValue(fields.xEnd);
    m_yTop->setValue(fields.yTop);
    m_yBottom->setValue(fields.yBottom);
}

// The values stand in the order in which FixedRangeFields declares its members; changing one order
// alone would swap fields silently.
FixedRangeFields MonitorSetDialog::shownFields() const
{
    return { m_xStart->value(), m_xEnd->value(), m_yTop->value(), m_yBottom->value() };
}

// The range fields serve the fixed range and fitting at stop serves auto range, so one side is
// enabled at a time. Disabled controls keep their values.
void MonitorSetDialog::onAutoDrawToggled(bool autoRange)
{
    for (QSpinBox *field : { m_xStart, m_xEnd, m_yTop, m_yBottom })
        field->setEnabled(!autoRange);
    m_fitOnStop->setEnabled(autoRange);
}

// With the end at 200, a start of 300 gives {300, 200}; KeepRangesOrdered raises the end to 300
// and all four boxes are written back.
void MonitorSetDialog::onRangeFieldChanged(RangeField field)
{
    showFields(KeepRangesOrdered(shownFields(), field));
}

void MonitorSetDialog::onColorClicked(int channel)
{
    // A reference, so the assignment below reaches the member of the channel asked for.
    int32_t &color = channel == 1 ? SetColorCH1 : SetColorCH2;
    const int32_t chosen = ShowColorDialog(color);
    // A cancelled chooser keeps the colour shown.
    if (chosen < 0)
        return;
    color = chosen;
    paintColorButtons();
}

void MonitorSetDialog::paintColorButtons()
{
    paintButton(m_ch1Color, SetColorCH1);
    paintButton(m_ch2Color, SetColorCH2);
}

// The ranges and the fitting choice are stored even while disabled, so they are there again when
// the mode is switched back.
void MonitorSetDialog::onOkClicked()
{
    const FixedRangeFields fields = shownFields();
    m_settings.AutoRange = m_autoDraw->isChecked();
    m_settings.XStartNo = fields.xStart;
    m_settings.XEndNo = fields.xEnd;
    m_settings.YTop = fields.yTop;
    m_settings.YBottom = fields.yBottom;
    m_settings.FitOnStop = m_fitOnStop->isChecked();
    m_settings.ColorCh1 = SetColorCH1;
    m_settings.ColorCh2 = SetColorCH2;
    accept();
}
