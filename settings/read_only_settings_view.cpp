/*
 * Builds a modal dialog around a read-only settings panel with one closing button below it. The
 * constructor creates the controls once; load() then turns a status into a form for viewing and
 * hands it to the panel, so it can be called again to show newer values.
 */
#include "settings/read_only_settings_view.h"

#include "settings/settings_form.h"
#include "settings/settings_panel.h"
#include "settings/settings_texts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ReadOnlySettingsView::ReadOnlySettingsView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReadOnlySetting"));
    setWindowTitle(SettingsText::ViewCaption);
    setModal(true);
    // The button comes first in the focus chain, before the panel's fields.
    auto *close = new QPushButton(SettingsText::Close, this);
    close->setObjectName(QStringLiteral("cmdClose"));
    m_panel = new SettingsPanel(SettingsText::ViewEndNote, this);
    m_panel->makeReadOnly();

    // The stretch before the button pushes it to the right edge.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void ReadOnlySettingsView::load(const InstrumentStatus &status, DateTime now)
{
    m_panel->showForm(SettingsForm::forViewing(status, now));
}
