#pragma once

// What the monitor publishes: one JSON object per sample on
// <prefix>/<instrument>/sample, and the run's state, retained, on
// <prefix>/<instrument>/status. Dashboards read the numbers as the grid
// shows them: a channel without a reading is null.

#include "core/records.h"

#include <QByteArray>
#include <QString>

enum class MqttRunState { Running, Stopped, NotAnswering, Offline };

QString MqttSampleTopic(const QString &prefix, const QString &instrument);
QString MqttStatusTopic(const QString &prefix, const QString &instrument);
QByteArray MqttStatusPayload(MqttRunState state);

struct MqttSampleContext {
    QString model; // the instrument's model text
    QString runId; // made at Start, the same for every sample of a run
    double resolution = 0.1; // the data set's
};

QByteArray MqttSamplePayload(const MonitorDataRow &row, const MqttSampleContext &context);
