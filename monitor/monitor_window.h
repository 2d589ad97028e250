#pragma once

// The monitor window "PCモニタ": samples both channels at the chosen interval
// (Start/Stop), lists the samples, shows the newest values large and draws
// them on the live graph. Opened live by the Monitor command, or in file view
// on the content of a monitor data file (then it cannot run), or on data
// recovered from an abandoned journal. Owns its data set and graph settings.

#include "monitor/monitor_journal.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_session.h"
#include "core/graph_settings.h"
#include "documents/data_text.h"
#include "monitor/mqtt_run_observer.h"
#include "services/child_window.h"

#include <QWidget>

#include <memory>
#include <optional>

class ByteLimitedField;
class MonitorGraphView;
class MonitorGridModel;
class MonitorGridView;
class MqttPublisher;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class MonitorWindow : public QWidget, public ChildWindow, private MonitorRunObserver
{
    Q_OBJECT
public:
    // Live mode without a file, else file view of the file's data set and graph settings.
    explicit MonitorWindow(std::optional<MonitorFileContent> file = std::nullopt, QWidget *parent = nullptr);
    ~MonitorWindow() override;

    // File view of recovered data: they stay unsaved, and the journal they
    // came from stays until they are saved or given up. False when another
    // program holds the journal.
    [[nodiscard]] bool adoptRecoveredJournal(const QString &path);

    Kind windowKind() const override { return Kind::Monitor; }
    void printData() override;
    void onSaveClicked() override;
    bool hasSaveButton() const override { return true; }
    bool saveEnabled() const override;

    bool running() const { return m_run.running(); }
    const MonitorSession &session() const { return m_session; }
    const MonitorGraphSettings &graphSettings() const { return m_graphSettings; }

protected:
    void closeEvent(QCloseEvent *event) override;
    QSize sizeHint() const override;

private:
    enum class ControlState { Idle, Running, Stopped, FileView };

    void buildLayout();
    QWidget *buildChannelFrame(int channel);
    void openLive();
    void openFileView(MonitorDataSet data);
    void showFileInterval(const QString &text);
    void loadIntervals();
    void setControlState(ControlState state);
    void setRunningLook(bool running);
    void showNewest(const MonitorDataRow &row);
    void showSensors(const MonitorDataRow &row);
    void paintColorBoxes();
    // Clear: asks about unsaved data first; false when the operator kept them.
    bool clearData();

    void onStartClicked();
    void onStopClicked();
    void onClearClicked();
    void onDrawSetClicked();
    void onOptionsClicked();
    // Publishes the samples when the settings say so (never in file view).
    void startPublishing();
    void stopPublishing();
    void showPublishingStatus();
    void onPrintClicked();
    void onCloseClicked();

    void sampleTaken(const MonitorDataRow &row) override;
    void runEnded() override;
    void startFailed(int number) override;
    void dataSetSplit(const QString &path, const QString &fileName) override;
    void splitSaveFailed(const DataFileOutcome &outcome) override;
    void journalFailed() override;
    void answerTroubleChanged(const std::optional<AnswerTrouble> &trouble) override;

    MonitorSession m_session;
    MonitorJournal m_journal;
    MonitorGraphSettings m_graphSettings;
    MonitorRunFanOut m_observers; // this window, and the publisher while there is one
    MonitorRun m_run;
    std::unique_ptr<MqttPublisher> m_mqtt;
    std::unique_ptr<MqttRunObserver> m_mqttObserver;
    QString m_mqttProblem; // the publisher's latest, until it connects
    bool m_fromFile;
    std::optional<DataFileOutcome> m_splitFailure; // shown once the run has ended
    bool m_journalFailed = false;

    QComboBox *m_interval;
    ByteLimitedField *m_fileName;
    ByteLimitedField *m_comment;
    QPushButton *m_start, *m_stop, *m_clear, *m_save, *m_print, *m_drawSet, *m_options, *m_close;
    QLabel *m_value[2];
    QLabel *m_sensor[2];
    QLabel *m_answerStatus; // since when samples fail, while they do
    QLabel *m_mqttStatus; // connected or not and how many samples wait, while publishing
    QFrame *m_colorBox[2];
    MonitorGridModel *m_model;
    MonitorGridView *m_grid;
    MonitorGraphView *m_graph;
};
