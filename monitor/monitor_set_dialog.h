#pragma once

// The monitor graph's settings dialog "画面設定": auto or fixed range, the
// fixed ranges, the two curve colours and fitting to the width at stop. OK
// stores the settings it was given; Cancel leaves them as they were.

#include "core/graph_settings.h"
#include "monitor/monitor_set_rules.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

class MonitorSetDialog : public QDialog
{
public:
    MonitorSetDialog(MonitorGraphSettings &settings, QWidget *parent = nullptr);

    // The colours being edited, as 0x00BBGGRR.
    int32_t SetColorCH1 = 0;
    int32_t SetColorCH2 = 0;

private:
    QSpinBox *addRangeField(const QString &name, int minimum, int maximum, RangeField field);
    void showFields(const FixedRangeFields &fields);
    FixedRangeFields shownFields() const;
    void onAutoDrawToggled(bool autoRange);
    void onRangeFieldChanged(RangeField field);
    void onColorClicked(int channel);
    void paintColorButtons();
    void onOkClicked();

    MonitorGraphSettings &m_settings;
    QCheckBox *m_autoDraw;
    QCheckBox *m_fitOnStop;
    QSpinBox *m_xStart, *m_xEnd, *m_yTop, *m_yBottom;
    QPushButton *m_ch1Color, *m_ch2Color;
};
