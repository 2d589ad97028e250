/*
 * Turns a monitor row, and the state of a run, into the topics and bytes that go to the broker.
 * MqttSamplePayload nests one object per channel in the sample, and each channel's number passes
 * through the temperature text first, so rounding happens in one place. The functions keep no
 * state between calls.
 */
#include "monitor/mqtt_payload.h"

#include "core/temperature.h"
#include "monitor/monitor_session.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The channel's value as the grid shows it (an R sensor in whole degrees), or null.
QJsonValue ChannelValue(const MonitorDataRow &row, int channel, double resolution)
{
    if (!HasValue(row, channel))
        return QJsonValue::Null;
    const double value = channel == 1 ? row.Ch1Value : row.Ch2Value;
    const QString sensor = channel == 1 ? row.Ch1Sensor : row.Ch2Sensor;
    bool ok = false;
    // The text is parsed back to a number: if it reads 23.5, the JSON carries 23.5 and not the
    // unrounded value. Text that is no number becomes null.
    const double shown = FormatTemperature(value, resolution, sensor).toDouble(&ok);
    return ok ? QJsonValue(shown) : QJsonValue::Null;
}

QJsonObject Channel(const MonitorDataRow &row, int channel, double resolution)
{
    return { { QStringLiteral("value"), ChannelValue(row, channel, resolution) },
        { QStringLiteral("sensor"), channel == 1 ? row.Ch1Sensor : row.Ch2Sensor },
        { QStringLiteral("invalid"), channel == 1 ? row.Ch1Invalid : row.Ch2Invalid } };
}

} // namespace

QString MqttSampleTopic(const QString &prefix, const QString &instrument)
{
    return prefix + QLatin1Char('/') + instrument + QStringLiteral("/sample");
}

QString MqttStatusTopic(const QString &prefix, const QString &instrument)
{
    return prefix + QLatin1Char('/') + instrument + QStringLiteral("/status");
}

QByteArray MqttStatusPayload(MqttRunState state)
{
    // Offline and a value outside the enum both end at the last return.
    switch (state) {
    case MqttRunState::Running:
        return "running";
    case MqttRunState::Stopped:
        return "stopped";
    case MqttRunState::NotAnswering:
        return "not answering";
    case MqttRunState::Offline:
        break;
    }
    return "offline";
}

QByteArray MqttSamplePayload(const MonitorDataRow &row, const MqttSampleContext &context)
{
    // The local time with its offset: a dashboard elsewhere places it right.
    QDateTime time = row.Time.toQDateTime();
    // Qt writes an offset only for a time that carries one, so 12:00 local becomes, for example,
    // 12:00:00+09:00.
    time.setOffsetFromUtc(time.offsetFromUtc());
    const QJsonObject sample { { QStringLiteral("time"), time.toString(Qt::ISODate) },
        { QStringLiteral("sample"), row.No }, { QStringLiteral("ch1"), Channel(row, 1, context.resolution) },
        { QStringLiteral("ch2"), Channel(row, 2, context.resolution) },
        { QStringLiteral("failed"), row.Failed }, { QStringLiteral("model"), context.model },
        { QStringLiteral("run"), context.runId } };
    // Compact output holds no line break, which the queue file needs, as it stores one record per
    // line.
    return QJsonDocument(sample).toJson(QJsonDocument::Compact);
}
