#pragma once

// The monitor's options dialog "オプション", opened beside 画面設定: one group
// per option set, stacked, the first sending each sample to an MQTT broker.
// OK checks the fields (publishing turned on must be usable) and writes them
// to the settings file; Cancel leaves the file as it was.

#include "monitor/mqtt_settings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

class MonitorOptionsDialog : public QDialog
{
public:
    // defaultInstrument: what an empty instrument name stands for; devicePath:
    // the device the run opens, which a run waiting for it must find again.
    MonitorOptionsDialog(const IniFile &settings, const QString &defaultInstrument,
        const QString &devicePath, QWidget *parent = nullptr);

    MqttSettings mqttSettings() const;

private:
    QGroupBox *buildMqttGroup(const QString &defaultInstrument);
    QGroupBox *buildDeviceWaitGroup(const QString &devicePath);
    QWidget *fileField(QLineEdit *field, const QString &title);
    void showMqtt(const MqttSettings &s);
    void onOkClicked();

    const IniFile &m_settings;
    QVBoxLayout *m_groups; // one group box per option set, in order
    QCheckBox *m_mqttEnabled;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_prefix;
    QLineEdit *m_instrument;
    QLineEdit *m_clientId;
    QCheckBox *m_tls;
    QLineEdit *m_caFile;
    QLineEdit *m_user;
    QLineEdit *m_passwordFile;
    QSpinBox *m_queueLimit;
    QCheckBox *m_waitForDevice;
};
