#pragma once

// What the settings suites share: the substitute instrument on a
// pseudo-terminal as the link's port, a catalog whose texts carry their
// numbers, scripted prompts, a fixed computer clock, and waits that are
// recorded in the instrument's request log instead of being sat through.

#include "core/date_time.h"
#include "instrument/demo_instrument.h"
#include "settings/settings_editor.h"
#include "support/scripted_prompts.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// 2024/05/01 was a Wednesday.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Runs the settings window's opening reads with waits; the records read, or
// none after the failure's message was shown.
std::optional<InstrumentStatus> ReadOpening(SettingsWaits waits);

// Runs a write command's job to its end in a loop of its own, as the verb does
// (a SettingsCommand::JobRunner).
void RunEachJobToEnd(LinkJob &job, const QString &progressLabel);

class SettingsBench
{
public:
    // Starts the scenario's instrument as the link's port and fixes the
    // computer's clock at now.
    explicit SettingsBench(
        const QString &scenario = QStringLiteral("normal"), DateTime now = At(2024, 5, 1, 10, 30));
    ~SettingsBench();

    template <typename F> auto model(F &&f) { return instrument.withModel(std::forward<F>(f)); }
    // The requests served so far ("RS1---", "WS2---"), with the recorded
    // waits in between ("pause 300", "memory clear").
    QStringList timeline();
    // The requests served alone.
    QStringList requests();
    // Pauses that are recorded in the timeline and last no time.
    SettingsWaits recordedWaits();
    // The message numbers shown so far, in order.
    QList<int> shownNumbers() const;

    ScriptedPrompts prompts;
    DemoInstrument instrument;
    DateTime now;

private:
    struct Wait {
        qsizetype afterRequests;
        QString text;
    };
    void record(const QString &text);
    QList<Wait> m_waits;
};
