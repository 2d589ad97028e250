#pragma once

// The preview "プレビュー" of a paged document: pages through it, prints it
// through the system's print dialog and saves it as PDF. Without a printer
// the print command saves a PDF file instead.

#include "canvas/paged_document.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // suggestedFileName: the name the PDF export proposes.
    PreviewWindow(const PagedDocument &document, const QString &suggestedFileName, QWidget *parent = nullptr);

    // The data file the document shows: a PDF is never saved onto it.
    void setDataFile(const QString &path);

    // The page shown, from 0.
    int currentPage() const { return m_page; }
    void showPage(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onPrintClicked();
    void onSavePdfClicked();
    void onPageNumberChanged(int number);
    void onZoomChanged();

private:
    QAction *addCommand(const QString &name, const QString &caption, const QIcon &icon,
        const QKeySequence &shortcut, const std::function<void()> &command);
    void buildToolBar();
    void printOnPrinter();
    void savePdf();
    void renderPage();
    double dotsPerInch() const;
    void updateNavigation();

    const PagedDocument &m_document;
    QString m_suggestedFileName;
    QString m_dataFile;
    int m_page = 0;
    QScrollArea *m_scrollArea;
    QLabel *m_pageImage;
    QSpinBox *m_pageNumber;
    QComboBox *m_zoom;
    QLabel *m_status;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
};
