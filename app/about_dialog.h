#pragma once

// The about dialog: the program's version and, when an instrument answers, the
// connected model and its version.

#include "core/records.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

class Ver_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Ver_Dialog(QWidget *parent = nullptr);

    QLabel *Picture1;
    QLabel *Label10;
    QLabel *Label1;
    QLabel *Label7; // model
    QLabel *Label8; // serial number
    QLabel *Label9; // instrument version
    QPushButton *OKButton;

    // Asks the instrument for its identity and shows the answer once it came
    // (loaded()); starts once the dialog is on the screen, since an absent
    // instrument takes seconds.
    void Form_Load();

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showIdentity(const std::optional<InstrumentIdentity> &identity);
    void centreOnScreen();

    bool m_loaded = false;
};
