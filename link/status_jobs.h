#pragma once

// The jobs the Settings and Monitor commands run before their windows open,
// a job of plain exchanges, and the wait after a settings write.

#include "link/link_job.h"

#include <QList>

// Exchanges the requests in order and ends with the result of the first that
// does not succeed (−1 for a probe that found nothing), else 0: the status
// verb's reading, the about box's identity, the port probe. Nothing is shown
// but a failed send's message.
class ExchangesJob : public LinkJob
{
    Q_OBJECT
public:
    explicit ExchangesJob(QList<ExchangeRequest> requests, QObject *parent = nullptr);

protected:
    LinkTask<> run() override;

private:
    QList<ExchangeRequest> m_requests;
};

// The only operating mode in which the instrument takes settings from the
// computer and can be monitored.
inline constexpr int kRemoteOperatingMode = 2;

// What the Settings command opens, by the instrument's state.
enum class SettingsAccess {
    Editable, // operating mode 2: the settings window
    ReadOnly, // any other operating mode: the read-only view
};

// The Settings command's reading: RS1, then in operating mode 2 the logging
// state (RS3; 1103 while the instrument refuses setting changes), else RS2
// and RS3. Gives which window opens, and the records for the read-only view.
class SettingsAccessJob : public LinkJob
{
    Q_OBJECT
public:
    using LinkJob::LinkJob;
    SettingsAccess access() const { return m_access; }

protected:
    LinkTask<> run() override;

private:
    SettingsAccess m_access = SettingsAccess::ReadOnly;
};

// The settings verb's reading: RS1, RS2 and RS3, whatever the operating mode.
class SettingsReadJob : public LinkJob
{
    Q_OBJECT
public:
    using LinkJob::LinkJob;

protected:
    LinkTask<> run() override;
};

// The Monitor command's check: RS1; 1102 unless the instrument is in
// operating mode 2, the only one in which it can be monitored.
class MonitorCheckJob : public LinkJob
{
    Q_OBJECT
public:
    using LinkJob::LinkJob;

protected:
    LinkTask<> run() override;
};

// The 13 s the instrument needs to take over written settings while it
// clears its manual memory, the progress advancing once a second (maximum 13).
// Sends nothing and cannot be cancelled; it holds the link all the same, as
// the instrument takes nothing meanwhile.
class SettingsTakeoverJob : public LinkJob
{
    Q_OBJECT
public:
    // secondMs: how long each of the 13 seconds lasts (1000 but in tests).
    explicit SettingsTakeoverJob(int secondMs, QObject *parent = nullptr);

protected:
    LinkTask<> run() override;

private:
    int m_secondMs;
};
