#include "settings/read_only_settings_view.h"

#include "settings/settings_form.h"
#include "settings/settings_panel.h"
#include "settings/settings_texts.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReadOnlySettingsView::ReadOnlySettingsView(QWidget *parent)
    : QDialog(parent)
    , cmdClose(new QPushButton(SettingsText::Close, this))
    , m_panel(new SettingsPanel(SettingsText::ViewEndNote, this))
{
    setObjectName(QStringLiteral("frmReadOnlySetting"));
    setWindowTitle(SettingsText::ViewCaption);
    setModal(true);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    // The general settings and every choice are disabled; the remaining
    // fields can be read and copied, never changed.
    m_panel->fraGeneral->setEnabled(false);
    for (QButtonGroup *group : m_panel->findChildren<QButtonGroup *>()) {
        for (QAbstractButton *button : group->buttons())
            button->setEnabled(false);
    }
    m_panel->cboRec->setEnabled(false);
    for (QAbstractSpinBox *field : m_panel->fraLogging->findChildren<QAbstractSpinBox *>())
        field->setReadOnly(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void ReadOnlySettingsView::load(const InstrumentStatus &status, DateTime now)
{
    m_panel->showForm(SettingsForm::forViewing(status, now));
}
