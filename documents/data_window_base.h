#pragma once

#include "services/child_window.h"
#include "documents/data_text.h"
#include "documents/list_reports.h"

#include <QWidget>

class ByteLimitedField;
class DateTimeField;
class QGridLayout;
class QPushButton;
class QTableView;

// What the manual and logged data windows share: the name, date-time, worker
// and comment fields, the Save and Close buttons, the unsaved-data state and
// the question asked before closing with unsaved data.
class DataWindowBase : public QWidget, public ChildWindow
{
public:
    bool unsaved() const { return m_unsaved; }

    bool hasSaveButton() const override { return true; }
    bool saveEnabled() const override;

    // The data file the window's data come from: its caption, and what a save proposes.
    void setSourceFile(const QString &path);
    const QString &sourceFile() const { return m_sourceFile; }

protected:
    // closeQuestion: the catalog message asking whether to save before closing.
    DataWindowBase(int closeQuestion, QSize designSize, QWidget *parent);

    void setUnsaved(bool unsaved) { m_unsaved = unsaved; }
    // The window's data as a save writes them and the list shows them.
    virtual AnyDataSet savedData() const = 0;
    // Saves the set as a data file of its kind or as CSV, proposing the file
    // the data came from, else the set's name; the name field takes the name
    // of the file written.
    void saveAs();
    // Shows the list of the set in the preview; AppError 1100 when it holds no rows.
    void printList(int dataCount);
    // Data read from a file keep their name and date-time.
    void lockNameAndDateTime();

    // The four header fields and the data count, in a form of label/field rows.
    QGridLayout *headerForm();
    // The two buttons, right-aligned.
    QLayout *buttonRow();
    // A list grid: rows of fixed height, whole-row selection, no editing.
    static void setUpGrid(QTableView *grid);
    // A grid showing all its rows without scroll bars.
    static void fitGridHeight(QTableView *grid);
    static void addLabeled(
        QGridLayout *form, int row, int column, const QString &label, QWidget *field, int fieldSpan = 1);

    QSize sizeHint() const override { return m_designSize; }
    void closeEvent(QCloseEvent *event) override;

    ByteLimitedField *m_fileName;
    DateTimeField *m_dateTime;
    ByteLimitedField *m_worker;
    ByteLimitedField *m_comment;
    QPushButton *m_save;
    QPushButton *m_close;

private:
    // Asks about unsaved data; true when the window may close.
    bool mayClose();
    void closeWindow();

    QString m_sourceFile;
    int m_closeQuestion;
    QSize m_designSize;
    bool m_unsaved = false;
};
