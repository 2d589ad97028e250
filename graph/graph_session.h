#pragma once

// The graph window's work on a logged data set, without the window: it reads
// one sample, computes the shown range with its statistics and axes whenever
// the range, a mode or the data change, scales them to a plot area, and
// applies the operator's changes to the graph settings, the header and the
// window state. Drawing only reads it. The window binds controls to it; the
// image export and the headless verbs drive it alone.

#include "core/records.h"
#include "graph/graph_page_setup.h"
#include "graph/graph_state.h"

#include <QSizeF>
#include <QString>

#include <algorithm>

class GraphSession
{
public:
    // Works on its own copy of the data; edited() tells the opener to take it back.
    explicit GraphSession(LoggedDataSet data);

    // The set-up of an opening: the data's extent, the shown range, the
    // channels' choices and the page from the graph settings; clears edited().
    void open();
    // Closing stores the page into the graph settings.
    void close();

    const GraphState &state() const { return m_state; }
    GraphState &state() { return m_state; }
    const LoggedDataSet &data() const { return m_data; }
    LoggedDataSet &data() { return m_data; }
    const GraphSettings &settings() const { return m_data.Graph; }

    // The value of sample n (clamped to the samples there are) of a channel in
    // tenths of a degree, or kNoSampleValue when it has none.
    int32_t GetSampleTenths(int32_t n, int channel) const;
    // Fills the statistics fields of the graph settings for samples first..last.
    void ComputeRangeStatistics(int32_t first, int32_t last);

    // The frame step's computations: the shown range, the time step, the
    // statistics of the range and each channel's axis.
    void prepareFrame();
    // The range step: a range of at least two samples, axes of some height, the page arrows.
    void settleRange();
    // The scale of each axis and of the time axis on a plot area of plotSize
    // twips, for the pointer's tooltips; the window state alone changes.
    void scaleTo(QSizeF plotSize);
    // The range step, then the scales.
    void prepareCurves(QSizeF plotSize);
    // The grid step's record: the shown range for the next opening.
    void storeShownRange();
    // After the range, a mode or the data changed: the frame and range steps,
    // and the shown range recorded with its statistics in the graph settings,
    // as a save writes them.
    void recompute();
    // The number of shown samples that exist, as the data count label shows it
    // (the time axis of an empty or one-sample set still spans two).
    int32_t shownCount() const
    {
        return std::max(0, std::min(m_state.LastShown, m_state.TotalSamples) - m_state.FirstShown + 1);
    }

    // The operator's changes. Each marks the graph edited; the window redraws.
    void setShown(int channel, bool shown);
    void setColor(int channel, int32_t bgr);
    void setNote(int channel, const QString &note);
    void setDiffDirection(int direction);
    void setRangeMode(int mode);
    void setLogName(const QString &text);
    void setWorker(const QString &text);
    void setComment(const QString &text);
    void setReadTime(DateTime value);
    // The page set-up, confirmed or cancelled, stores the page it ends with.
    void setPageSetup(const GraphPageSetup &page);
    const GraphPageSetup &pageSetup() const { return m_page; }
    // True once the operator changed something since the opening or since
    // the changes were taken (clearEdited).
    bool edited() const { return m_edited; }
    void clearEdited() { m_edited = false; }

    // Back to the whole data set: the next frame step shows every sample.
    void showWholeData();

private:
    void computeAxes();

    LoggedDataSet m_data;
    bool m_edited = false;
    GraphState m_state;
    GraphPageSetup m_page;
};

// The channel's show field, colour field and note field of the graph settings.
int32_t &ShowField(GraphSettings &settings, int channel);
int32_t &ColorField(GraphSettings &settings, int channel);
QString &NoteField(GraphSettings &settings, int channel);
int32_t ShowField(const GraphSettings &settings, int channel);
int32_t ColorField(const GraphSettings &settings, int channel);
QString NoteField(const GraphSettings &settings, int channel);
