/*
 * Shows one monitor data set, live or from a file, and ties the controls to the sampling run. The
 * session holds the data that the grid model and the graph show; m_run is given the session and
 * m_observers, through which samples, splits and the end of a run come back to the handlers here.
 * Name, comment and interval flow from the fields into the session's header by signals.
 * setControlState decides which controls work in each state. Saving, clearing and closing depend
 * on the unsaved flag and on the journal, which this window discards only after a save or an
 * agreed clear.
 */
#include "monitor/monitor_window.h"

#include "canvas/preview_window.h"
#include "core/error.h"
#include "documents/byte_limited_field.h"
#include "documents/list_report_preview.h"
#include "documents/reading_text.h"
#include "link/port_devices.h"
#include "link/serial_transport.h"
#include "monitor/device_wait.h"
#include "monitor/interval_list.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_graph_view.h"
#include "monitor/monitor_grid_model.h"
#include "monitor/monitor_grid_view.h"
#include "monitor/monitor_print.h"
#include "monitor/monitor_options_dialog.h"
#include "monitor/monitor_set_dialog.h"
#include "monitor/mqtt_publisher.h"
#include "link/link_state.h"
#include "services/app_state.h"
#include "services/bgr_color.h"
#include "services/message_catalog.h"
#include "services/prompts.h"
#include "services/ui_hooks.h"
#include "core/message_numbers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kCaption = QStringLiteral("PCモニタ");
const QSize kDesignSize(1000, 600);
constexpr int kListWidth = 360;
constexpr int kButtonWidth = 92;
constexpr int kValuePointSize = 24;
constexpr int kColorBoxSize = 14;

QPushButton *NewButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(kButtonWidth);
    return button;
}

QLabel *Caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// The window's frame inside the main window, when it has one.
QMdiSubWindow *FrameOf(QWidget *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

// The device the run opens: the link's own, else the one of its port number.
QString LinkDevicePath()
{
    // The cast yields null for a missing port or another kind of transport, and the settings then
    // supply the path by port number.
    if (const auto *serial = qobject_cast<const SerialTransport *>(Link().port()))
        return serial->devicePath();
    return DeviceForPort(App().Settings, Link().portNumber());
}

} // namespace

// The order matters: the intervals are loaded before openLive and openFileView, which use the
// list, and the field signals are connected last, so filling the fields does not write back into
// the header.
MonitorWindow::MonitorWindow(std::optional<MonitorFileContent> file, QWidget *parent)
    : QWidget(parent)
    , m_journal(App().autosaveDir())
    , m_graphSettings(file ? file->graph : MonitorGraphSettings {})
    , m_run({ m_session, m_observers, m_graphSettings, App().autosaveDir(), &m_journal })
    , m_fromFile(file.has_value())
    , m_interval(new QComboBox(this))
    , m_fileName(new ByteLimitedField(kHeaderTextMaxBytes, this, MonitorFileNameText))
    , m_comment(new ByteLimitedField(kHeaderTextMaxBytes, this, MonitorCommentText))
    , m_start(NewButton(QStringLiteral("cmdStartStop0"), QStringLiteral("スタート"), this))
    , m_stop(NewButton(QStringLiteral("cmdStartStop1"), QStringLiteral("ストップ"), this))
    , m_clear(NewButton(QStringLiteral("cmdClear"), QStringLiteral("データクリア"), this))
    , m_save(NewButton(QStringLiteral("cmdSave"), QStringLiteral("保存"), this))
    , m_print(NewButton(QStringLiteral("cmdPrint"), QStringLiteral("グラフ印刷"), this))
    , m_drawSet(NewButton(QStringLiteral("cmdDrawSet"), QStringLiteral("画面設定"), this))
    , m_options(NewButton(QStringLiteral("cmdOptions"), QStringLiteral("オプション"), this))
    , m_close(NewButton(QStringLiteral("cmdClose"), QStringLiteral("閉じる"), this))
    , m_answerStatus(new QLabel(this))
    , m_mqttStatus(new QLabel(this))
    , m_model(new MonitorGridModel(m_session.data(), this))
    , m_grid(new MonitorGridView(this))
    , m_graph(new MonitorGraphView(
          [this] {
              // Called when the graph wants its input, so it gets the settings and the running
              // state of that moment rather than those at construction.
              return MonitorGraphInput { m_session.data(), m_graphSettings, m_run.running() };
          },
          this))
{
    m_observers.add(this);
    setObjectName(QStringLiteral("frmMonitor"));
    setWindowTitle(kCaption);
    resize(kDesignSize);
    m_interval->setObjectName(QStringLiteral("cboInterval"));
    m_fileName->setObjectName(QStringLiteral("imtFileName"));
    m_comment->setObjectName(QStringLiteral("imtComment"));
    buildLayout();

    // Comes before the file is opened: FileView leaves the comment field alone, so a file's
    // comment keeps the enabled state set here.
    setControlState(ControlState::Idle);
    loadIntervals();
    if (file)
        openFileView(std::move(file->data));
    else
        openLive();
    m_fileName->setText(m_session.data().Header.FileName);
    m_comment->setText(m_session.data().Header.Comment);
    m_model->reload();
    if (m_fromFile)
        m_grid->showLastRow();
    paintColorBoxes();
    ApplyMenuMode(MenuMode::MonitorIdle);
    startPublishing();

    // textEdited comes from typing only, textChanged from setText as well. A name set by the
    // program therefore reaches the header without marking the data unsaved.
    connect(m_fileName, &QLineEdit::textEdited, this, [this] { m_session.setUnsaved(true); });
    connect(m_comment, &QLineEdit::textEdited, this, [this] { m_session.setUnsaved(true); });
    connect(m_fileName, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_session.header().FileName = text; });
    connect(m_comment, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_session.header().Comment = text; });
    connect(m_interval, &QComboBox::currentTextChanged, this,
        [this](const QString &text) { m_session.header().IntervalText = text; });
    connect(m_start, &QPushButton::clicked, this, &MonitorWindow::onStartClicked);
    connect(m_stop, &QPushButton::clicked, this, &MonitorWindow::onStopClicked);
    connect(m_clear, &QPushButton::clicked, this, &MonitorWindow::onClearClicked);
    connect(m_save, &QPushButton::clicked, this, [this] { onSaveClicked(); });
    connect(m_print, &QPushButton::clicked, this, &MonitorWindow::onPrintClicked);
    connect(m_drawSet, &QPushButton::clicked, this, &MonitorWindow::onDrawSetClicked);
    connect(m_options, &QPushButton::clicked, this, &MonitorWindow::onOptionsClicked);
    connect(m_close, &QPushButton::clicked, this, &MonitorWindow::onCloseClicked);
}

// Runs before any member is destroyed, so the status label and m_observers still exist while
// publishing is taken down.
MonitorWindow::~MonitorWindow()
{
    stopPublishing();
}

QSize MonitorWindow::sizeHint() const
{
    return kDesignSize;
}

void MonitorWindow::buildLayout()
{
    auto *fields = new QHBoxLayout;
    fields->addWidget(Caption(QStringLiteral("インターバル"), m_interval));
    fields->addWidget(m_interval);
    fields->addSpacing(12);
    fields->addWidget(Caption(QStringLiteral("ﾌｧｲﾙ名："), m_fileName));
    fields->addWidget(m_fileName, 2);
    fields->addSpacing(12);
    fields->addWidget(Caption(QStringLiteral("ｺﾒﾝﾄ："), m_comment));
    fields->addWidget(m_comment, 3);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : { m_start, m_stop, m_clear, m_save, m_print, m_drawSet, m_options })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto *channels = new QHBoxLayout;
    channels->addWidget(buildChannelFrame(1));
    channels->addWidget(buildChannelFrame(2));

    m_grid->setObjectName(QStringLiteral("sprMonitor"));
    // The model goes in before the column settings below; without it the header has no sections to
    // hide or resize.
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    // Fixed row heights keep 10000 rows cheap to lay out and scroll.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setHighlightSections(false);
    for (int column = MonitorGridModel::kVisibleColumns; column < MonitorGridModel::ColumnCount; ++column)
        m_grid->setColumnHidden(column, true);
    const QFontMetrics metrics = m_grid->fontMetrics();
    m_grid->setColumnWidth(MonitorGridModel::No, metrics.horizontalAdvance(QStringLiteral("000000")) + 10);
    m_grid->setColumnWidth(
        MonitorGridModel::Time, metrics.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 16);
    m_grid->horizontalHeader()->setSectionResizeMode(MonitorGridModel::Ch1, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(MonitorGridModel::Ch2, QHeaderView::Stretch);

    auto *list = new QVBoxLayout;
    list->addLayout(channels);
    list->addWidget(m_grid, 1);
    auto *listPanel = new QWidget(this);
    listPanel->setLayout(list);
    listPanel->setFixedWidth(kListWidth);
    list->setContentsMargins(0, 0, 0, 0);

    auto *body = new QHBoxLayout;
    body->addWidget(listPanel);
    body->addWidget(m_graph, 1);

    m_answerStatus->setObjectName(QStringLiteral("lblAnswerStatus"));
    m_answerStatus->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_answerStatus->setWordWrap(true);
    m_answerStatus->hide();
    m_mqttStatus->setObjectName(QStringLiteral("lblMqttStatus"));
    m_mqttStatus->setWordWrap(true);
    m_mqttStatus->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(m_answerStatus);
    layout->addWidget(m_mqttStatus);
}

QWidget *MonitorWindow::buildChannelFrame(int channel)
{
    const int i = channel - 1;
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    m_colorBox[i] = new QFrame(frame);
    m_colorBox[i]->setObjectName(QStringLiteral("pctColorCH%1").arg(channel));
    m_colorBox[i]->setFixedSize(kColorBoxSize, kColorBoxSize);
    m_colorBox[i]->setFrameShape(QFrame::Box);
    // Needed for the palette colour set in paintColorBoxes to be painted as the box's background.
    m_colorBox[i]->setAutoFillBackground(true);
    m_value[i] = new QLabel(frame);
    m_value[i]->setObjectName(QStringLiteral("lblTempch%1").arg(channel));
    QFont large = m_value[i]->font();
    large.setPointSize(kValuePointSize);
    large.setBold(true);
    m_value[i]->setFont(large);
    m_value[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sensor[i] = new QLabel(frame);
    m_sensor[i]->setObjectName(QStringLiteral("lblSensor%1").arg(channel));

    auto *title = new QHBoxLayout;
    title->addWidget(m_colorBox[i]);
    title->addWidget(new QLabel(QStringLiteral("CH%1").arg(channel), frame));
    title->addStretch();
    auto *layout = new QGridLayout(frame);
    layout->addLayout(title, 0, 0, 1, 2);
    // The value spans two rows, so the unit stands beside its upper half and the sensor beside its
    // lower half.
    layout->addWidget(m_value[i], 1, 0, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("℃"), frame), 1, 1, Qt::AlignBottom);
    layout->addWidget(m_sensor[i], 2, 1, Qt::AlignTop);
    layout->setColumnStretch(0, 1);
    return frame;
}

// The settings are settled before the list and its selection are read from them. An unreadable
// file is reported last, once the box holds what the list returned.
void MonitorWindow::loadIntervals()
{
    SettleMonitorSettings(App().Settings);
    const MonitorIntervalList list = ReadMonitorIntervalList(App().initDir(), App().Settings);
    m_interval->addItems(list.items);
    m_interval->setCurrentIndex(list.selected);
    if (list.fileUnreadable)
        ShowMessage(MessageNumber::IntervalListUnreadable);
}

void MonitorWindow::openLive()
{
    MonitorDataHeader &h = m_session.header();
    h.FileName = MonitorFileNameFor(CurrentDateTime());
    // Copied by hand, because currentTextChanged is not connected yet when the constructor gets
    // here.
    h.IntervalText = m_interval->currentText();
    h.IntervalSeconds = 0;
}

void MonitorWindow::openFileView(MonitorDataSet data)
{
    m_session.adopt(std::move(data), false);
    m_session.refreshStatistics();
    showFileInterval(m_session.data().Header.IntervalText);
    // With FirstNo 1 and 300 kept samples this is row 300. An empty set is skipped, since the
    // index would fall one before the first row.
    if (m_session.keptCount() > 0)
        showSensors(KeptRow(m_session.data(), m_session.keptCount()));
    setControlState(ControlState::FileView);
}

void MonitorWindow::showFileInterval(const QString &text)
{
    const int item = m_interval->findText(text);
    if (item >= 0) {
        m_interval->setCurrentIndex(item);
        return;
    }
    // An interval this machine's list lacks is still the file's: shown as it
    // stands, while the selection (stored at closing) stays this machine's.
    m_interval->setEditable(true);
    m_interval->setEditText(text);
}

// On success the data count as unsaved, so clearing or closing asks before the samples go. If the
// journal cannot adopt the path, the session is left as it was.
bool MonitorWindow::adoptRecoveredJournal(const QString &path)
{
    if (!m_journal.adopt(path))
        return false;
    m_session.findExtremePositions();
    m_session.setUnsaved(true);
    return true;
}

// Stopped differs from Idle by the data present: Save, Clear and Print become available and the
// interval stays locked. Start and Stop take turns in being visible; in a file view Start is shown
// but disabled.
void MonitorWindow::setControlState(ControlState state)
{
    const bool idle = state == ControlState::Idle;
    const bool stopped = state == ControlState::Stopped;
    const bool fileView = state == ControlState::FileView;
    const bool editable = idle || stopped;
    // Samples taken fix the interval they were taken at, until Clear.
    m_interval->setEnabled(idle);
    m_fileName->setEnabled(editable);
    if (!fileView)
        m_comment->setEnabled(editable);
    m_save->setEnabled(stopped || fileView);
    m_clear->setEnabled(stopped);
    m_start->setEnabled(editable);
    m_start->setVisible(state != ControlState::Running);
    m_stop->setEnabled(state == ControlState::Running);
    m_stop->setVisible(state == ControlState::Running);
    m_print->setEnabled(stopped || fileView);
    m_close->setEnabled(state != ControlState::Running);
    m_drawSet->setEnabled(editable);
    m_options->setEnabled(editable);
}

void MonitorWindow::setRunningLook(bool running)
{
    // While sampling the list follows the newest row by itself.
    m_grid->setEnabled(!running);
    m_grid->setVerticalScrollBarPolicy(running ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (QMdiSubWindow *frame = FrameOf(this)) {
        // Changing a window flag hides the window, so show() must follow.
        frame->setWindowFlag(Qt::WindowCloseButtonHint, !running);
        frame->show();
    }
}

void MonitorWindow::paintColorBoxes()
{
    const MonitorGraphSettings &s = m_graphSettings;
    for (int i = 0; i < 2; ++i) {
        QPalette palette = m_colorBox[i]->palette();
        palette.setColor(QPalette::Window, ColorFromBgr(i == 0 ? s.ColorCh1 : s.ColorCh2));
        m_colorBox[i]->setPalette(palette);
    }
}

void MonitorWindow::showSensors(const MonitorDataRow &row)
{
    m_sensor[0]->setText(QStringLiteral("(%1)").arg(row.Ch1Sensor));
    m_sensor[1]->setText(QStringLiteral("(%1)").arg(row.Ch2Sensor));
}

void MonitorWindow::showNewest(const MonitorDataRow &row)
{
    // Values are stored in the data set's units, 10 to a degree at resolution 0.1, so the text
    // needs the resolution. A sample without a usable value is passed on as such.
    const double resolution = m_session.data().Header.Resolution;
    m_value[0]->setText(ReadingCellText(row.Ch1Value, !HasValue(row, 1), resolution, row.Ch1Sensor));
    m_value[1]->setText(ReadingCellText(row.Ch2Value, !HasValue(row, 2), resolution, row.Ch2Sensor));
    showSensors(row);
    m_grid->showLastRow();
}

// The running state is set first, and startFailed undoes it if reading the setting or starting
// throws an AppError. The name is put into the field before start() is given it, and reaches the
// header through textChanged.
void MonitorWindow::onStartClicked()
{
    setControlState(ControlState::Running);
    setRunningLook(true);
    ApplyMenuMode(MenuMode::MonitorRunning);
    m_fileName->setText(MonitorFileNameOr(m_fileName->text(), CurrentDateTime()));
    try {
        m_run.setWaitForDevice(ReadWaitForDevice(App().Settings));
        m_run.start({ m_fileName->text(), m_comment->text(), m_interval->currentText() });
    } catch (const AppError &error) {
        startFailed(error.number());
    }
}

void MonitorWindow::startFailed(int number)
{
    setRunningLook(false);
    // Samples from an earlier run may still be there: with 120 kept the window returns to Stopped
    // and they can be saved, with none to Idle.
    setControlState(m_session.keptCount() > 0 ? ControlState::Stopped : ControlState::Idle);
    ApplyMenuMode(MenuMode::MonitorIdle);
    ShowMessage(number);
}

// Only asks the run to stop; the other controls change in runEnded. Disabling the button prevents
// a second request meanwhile.
void MonitorWindow::onStopClicked()
{
    m_stop->setEnabled(false);
    m_run.requestStop();
}

// The model learns of the row first, so that showNewest can scroll to it.
void MonitorWindow::sampleTaken(const MonitorDataRow &row)
{
    m_model->sampleAdded();
    showNewest(row);
    m_graph->plotNewest();
}

void MonitorWindow::runEnded()
{
    ApplyMenuMode(MenuMode::MonitorIdle);
    setRunningLook(false);
    const int kept = m_session.keptCount();
    if (kept > 0) {
        m_model->markRunEnd(kept);
        m_grid->showLastRow();
    }
    // A run that took no sample leaves nothing to save.
    setControlState(kept > 0 ? ControlState::Stopped : ControlState::Idle);
    // Fitting belongs to auto range. The settings dialog stores FitOnStop even with a fixed range,
    // so both are tested.
    const MonitorGraphSettings &s = m_graphSettings;
    if (s.AutoRange && s.FitOnStop)
        m_graph->redrawAll();

    // Failures noted during the run are shown now, with the controls already back. std::exchange
    // empties each note before its message, so the next run does not repeat it.
    if (m_splitFailure)
        ShowOutcome(*std::exchange(m_splitFailure, std::nullopt));
    if (std::exchange(m_journalFailed, false))
        ShowMessage(MessageNumber::MonitorJournalFailed);
    if (m_run.lastError() == MessageNumber::PortOpenFailed)
        ShowMessage(MessageNumber::PortOpenFailed);
}

// The run goes on in a new data set, so the list is read anew and the curves are cleared; setting
// the field also puts the new name into the header.
void MonitorWindow::dataSetSplit(const QString &, const QString &fileName)
{
    m_model->reload();
    m_graph->clearAll();
    m_fileName->setText(fileName);
}

void MonitorWindow::splitSaveFailed(const DataFileOutcome &outcome)
{
    m_splitFailure = outcome;
}

void MonitorWindow::journalFailed()
{
    m_journalFailed = true;
}

// An empty optional means there is no trouble to report: the text is emptied and the line hidden.
void MonitorWindow::answerTroubleChanged(const std::optional<AnswerTrouble> &trouble)
{
    m_answerStatus->setText(trouble ? AnswerTroubleText(*trouble) : QString());
    m_answerStatus->setVisible(trouble.has_value());
}

void MonitorWindow::onSaveClicked()
{
    const DataFileOutcome outcome
        = SaveMonitorData(m_session.data(), m_graphSettings, QString(), ExistingTarget::Ask);
    // A save that did not succeed leaves both the unsaved flag and the journal in place; clearData
    // also reads the flag to learn whether saving worked.
    if (!ShowOutcome(outcome))
        return;
    m_session.setUnsaved(false);
    m_journal.discard();
    // The written file may bear another name than the field; setText takes it into the header
    // without marking the data unsaved again.
    m_fileName->setText(DataSetNameOfPath(outcome.written));
}

bool MonitorWindow::saveEnabled() const
{
    return m_save->isEnabled();
}

void MonitorWindow::printData()
{
    if (m_session.keptCount() == 0)
        throw AppError(MessageNumber::NothingToPrint);
    PreviewListReport(MonitorFileContent { m_session.data(), m_graphSettings }, this);
}

// The graph as it stands, printed in the preview; the main window's commands
// wait meanwhile, and the window comes back stopped (or in file view).
void MonitorWindow::onPrintClicked()
{
    ApplyMenuMode(MenuMode::MonitorRunning);
    try {
        const MonitorPrintDocument document(m_session.data(), m_graphSettings, CurrentDateTime());
        PreviewWindow preview(document, m_session.data().Header.FileName + QStringLiteral(".pdf"), this);
        preview.exec();
    } catch (const AppError &error) {
        ShowMessage(error.number());
    }
    // Reached after a caught error too, so the menu does not stay in its running mode.
    ApplyMenuMode(MenuMode::MonitorIdle);
    setControlState(m_fromFile ? ControlState::FileView : ControlState::Stopped);
}

void MonitorWindow::onDrawSetClicked()
{
    // The dialog writes into m_graphSettings itself, which the graph's input callback reads, so
    // after OK a redraw is enough.
    MonitorSetDialog dialog(m_graphSettings, this);
    if (dialog.exec() == QDialog::Accepted)
        m_graph->redrawAll();
    paintColorBoxes();
}

void MonitorWindow::onOptionsClicked()
{
    MonitorOptionsDialog dialog(
        App().Settings, LocalMqttInstrument(Link().portNumber()), LinkDevicePath(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The publisher is given its setup when it is made, so new options take effect by replacing
    // it.
    stopPublishing();
    startPublishing();
}

// Call only while no publisher exists: m_observers is given a plain pointer, and replacing
// m_mqttObserver here would leave the old one in the list. A file view does not publish, whatever
// the settings say.
void MonitorWindow::startPublishing()
{
    const MqttSettings settings = ReadMqttSettings(App().Settings);
    if (m_fromFile || !settings.enabled)
        return;
    MqttSetupResult setup = MakeMqttSetup(settings, Link().portNumber(), App().autosaveDir());
    if (!setup.setup) {
        m_mqttProblem = setup.problem;
        showPublishingStatus();
        return;
    }
    m_mqtt = std::make_unique<MqttPublisher>(std::move(*setup.setup));
    m_mqttObserver = std::make_unique<MqttRunObserver>(m_session, *m_mqtt);
    m_observers.add(m_mqttObserver.get());
    // Connected before start(), so that its first state change is not missed. Once connected, the
    // last problem text no longer applies and is cleared.
    connect(m_mqtt.get(), &MqttPublisher::stateChanged, this, [this] {
        if (m_mqtt->connected())
            m_mqttProblem.clear();
        showPublishingStatus();
    });
    connect(m_mqtt.get(), &MqttPublisher::problem, this, [this](const QString &text) {
        m_mqttProblem = text;
        showPublishingStatus();
    });
    m_mqtt->start();
}

// The observer is taken off the list before it is deleted, and deleted before the publisher it was
// given.
void MonitorWindow::stopPublishing()
{
    m_observers.remove(m_mqttObserver.get());
    m_mqttObserver.reset();
    m_mqtt.reset();
    m_mqttProblem.clear();
    showPublishingStatus();
}

// State and last problem share one line; a failed setup has only a problem, as there is no
// publisher then. With neither, the label is hidden.
void MonitorWindow::showPublishingStatus()
{
    QStringList parts;
    if (m_mqtt)
        parts << m_mqtt->statusText();
    if (!m_mqttProblem.isEmpty())
        parts << m_mqttProblem;
    m_mqttStatus->setText(parts.join(QStringLiteral(" — ")));
    m_mqttStatus->setVisible(!parts.isEmpty());
}

// Returns false when the data stay, which closeEvent takes as a refusal. No question is asked
// about an empty set, even if its name or comment was edited. Answering No discards the journal as
// well.
bool MonitorWindow::clearData()
{
    if (m_session.unsaved() && m_session.keptCount() > 0) {
        switch (AskMessage(MessageNumber::MonitorUnsaved)) {
        case Answer::Yes:
            onSaveClicked();
            // The flag still being set shows that the save did not go through, so nothing is
            // cleared.
            if (m_session.unsaved())
                return false;
            break;
        case Answer::No:
            break;
        case Answer::Cancel:
        case Answer::NotAsked:
            return false; // the data stay
        }
    }
    m_journal.discard();
    m_session.clear();
    // Follows the clearing of the session, so that the model reads no old rows.
    m_model->reload();
    if (!m_fromFile)
        setControlState(ControlState::Idle);
    m_graph->clearAll();
    return true;
}

void MonitorWindow::onClearClicked()
{
    (void)clearData();
}

void MonitorWindow::onCloseClicked()
{
    // Inside the main window the frame closes, which asks this window first.
    if (QMdiSubWindow *frame = FrameOf(this))
        frame->close();
    else
        close();
}

void MonitorWindow::closeEvent(QCloseEvent *event)
{
    // Checked first, so that closing during a run neither stores the interval nor asks about the
    // data.
    if (m_run.running()) {
        event->ignore();
        return;
    }
    // Stored even if the close is then refused.
    StoreIntervalIndex(App().Settings, m_interval->currentIndex());
    if (!clearData()) {
        // The refusal also stops a running close-all.
        event->ignore();
        return;
    }
    // The menu leaves the monitor only once nothing here can refuse the close any more.
    ApplyMenuMode(MenuMode::NoChild);
    event->accept();
}
