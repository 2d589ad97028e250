#pragma once

// ReadOnlySettingsView, the modal view of the instrument's settings while the
// instrument takes none from the computer. It shows what the status records
// hold (the settings command has read them) and sends nothing.

#include "core/records.h"

#include <QDialog>

class SettingsPanel;

class ReadOnlySettingsView : public QDialog
{
    Q_OBJECT
public:
    explicit ReadOnlySettingsView(QWidget *parent = nullptr);

    // Fills the controls from status at time now (the memory-full end is
    // computed from now while no plan was validated in this run).
    void load(const InstrumentStatus &status, DateTime now);

private:
    SettingsPanel *m_panel = nullptr;
};
