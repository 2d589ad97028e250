#pragma once

// The graph window frmGraph: the graph of a logged data set with its
// header fields, the statistics grid of the shown range and the controls of
// each curve (shown, colour, note), the difference direction and the range
// mode; zoom by a dragged rectangle, pages, tooltips, page set-up and the
// image of the graph. Modal; it works on its own copy of the data set, which
// the opener takes back afterwards when the operator changed something.

#include "graph/graph_session.h"
#include "services/ui_hooks.h"

#include <QDialog>

#include <array>
#include <optional>

class ByteLimitedField;
class DateTimeField;
class GraphPicture;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QToolBar;

class GraphWindow : public QDialog, private UiHooks
{
    Q_OBJECT

public:
    explicit GraphWindow(LoggedDataSet data, QWidget *parent = nullptr);
    ~GraphWindow() override;

    // The data set with the operator's changes; nothing when nothing changed.
    std::optional<LoggedDataSet> edits() const;

    GraphSession &session() { return m_session; }
    GraphPicture *picture() const { return m_picture; }
    // The grid font size the window's width gives (points), which the print scales.
    double gridFontSize() const;

    // The logged data file the graph shows: its print and image are never saved onto it.
    void setDataFile(const QString &path) { m_dataFile = path; }

    // Saves the graph as PNG or SVG at the picture's size; the operator chooses the file.
    void saveImage();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct ChannelRow {
        QCheckBox *shown;
        QPushButton *color;
        ByteLimitedField *note;
    };

    void buildMenus();
    QWidget *buildHeader();
    QTableWidget *buildGrid();
    void createRowControls(int channel);
    void fillHeader();
    void setControlsFromSettings();
    void bindControls();
    void showRowColor(int channel);
    void fillGrid();
    // After a change of the shown range, a mode or the data.
    void recompute();
    void chooseColor(int channel);
    void changePage(bool next);
    void pageSetup();
    void print();

    void setMenuMode(MenuMode mode) override;

    GraphSession m_session;
    QString m_dataFile;
    UiHooks *m_outerHooks;
    bool m_firstActivation = true;
    QMenuBar *m_menuBar;
    QToolBar *m_toolBar;
    QMenu *m_popup;
    ByteLimitedField *m_fileName;
    DateTimeField *m_dateTime;
    ByteLimitedField *m_worker;
    ByteLimitedField *m_comment;
    QLabel *m_startDate;
    QLabel *m_endDate;
    QLabel *m_interval;
    QLabel *m_dataNum;
    GraphPicture *m_picture;
    QTableWidget *m_grid;
    std::array<ChannelRow, 4> m_rows {};
    QButtonGroup *m_diffOptions;
    QButtonGroup *m_rangeOptions;
    QStatusBar *m_statusBar;
};
