#pragma once

// The about dialog: the program's version and, when an instrument answers, the
// connected model and its version.

#include "core/records.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLayout;

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // Asks the instrument for its identity and shows the answer once it came
    // (loaded()); starts once the dialog is on the screen, since an absent
    // instrument takes seconds.
    void readIdentity();

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showIdentity(const std::optional<InstrumentIdentity> &identity);
    QLayout *buildHeading();
    void centreOnScreen();

    QLabel *m_model;
    QLabel *m_serialNumber;
    QLabel *m_version; // the instrument's
    bool m_loaded = false;
};
